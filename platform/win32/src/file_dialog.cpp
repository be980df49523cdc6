// The common file dialogs, answered by the scripted user: every request is logged, the answer
// is checked as the dialog would check it (a file that must exist, a folder to save into, a file
// to overwrite, the default extension) and handed back in the caller's buffers.
#include "scripted_user_internal.h"

#include <win32_platform.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>

namespace {

thread_local DWORD extended_error = 0;

std::vector<std::pair<std::wstring, std::wstring>> filters_of(LPCWSTR list) {
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    while (list && *list) {
        std::wstring description = list;
        list += description.size() + 1;
        std::wstring pattern = *list ? list : L"";
        list += pattern.size() + 1;
        filters.emplace_back(description, pattern);
    }
    return filters;
}

size_t name_start(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::wstring with_default_extension(const scripted_user::file_dialog_request& request, std::wstring path) {
    if (path.find(L'.', name_start(path)) == std::wstring::npos && !request.default_extension.empty())
        path += L"." + request.default_extension;
    return path;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    const std::wstring x = win32_platform::from_utf8(a), y = win32_platform::from_utf8(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](wchar_t p, wchar_t q) {
               return std::towlower(static_cast<wint_t>(p)) == std::towlower(static_cast<wint_t>(q));
           });
}

// Windows finds a file or folder whatever the letter case of its names, and so does its dialog;
// `folder`: only a folder counts.
bool found_in_any_case(const std::wstring& windows_path, bool folder) {
    const std::string path = win32_platform::map_path(windows_path.c_str());
    std::string found = !path.empty() && path[0] == '/' ? "/" : "";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const std::string joined = found.empty() || found.back() == '/' ? found + part : found + '/' + part;
        struct stat st {};
        if (stat(joined.c_str(), &st) == 0) {
            found = joined;
            continue;
        }
        DIR* dir = opendir(found.empty() ? "." : found.c_str());
        if (!dir) return false;
        std::string match;
        // The 64-bit entries: a 32-bit program's readdir fails on a file system of 64-bit offsets.
        while (const dirent64* entry = readdir64(dir))
            if (same_ignoring_case(entry->d_name, part)) {
                match = entry->d_name;
                break;
            }
        closedir(dir);
        if (match.empty()) return false;
        found = found.empty() || found.back() == '/' ? found + match : found + '/' + match;
    }
    struct stat st {};
    return stat(found.empty() ? "." : found.c_str(), &st) == 0 && (!folder || S_ISDIR(st.st_mode));
}

// The dialog's own refusal of a chosen path (it then stays open for another choice), or empty.
std::wstring refusal(const scripted_user::file_dialog_request& request, const std::wstring& path) {
    if (!request.save) {
        if ((request.flags & OFN_FILEMUSTEXIST) && !found_in_any_case(path, false))
            return L"there is no file " + path + L" to open";
        return L"";
    }
    // A save dialog shows a folder before it takes a name in it.
    std::wstring folder = path.substr(0, name_start(path));
    if (folder.empty() || folder.back() == L':' || found_in_any_case(folder, true)) return L"";
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') && folder[folder.size() - 2] != L':')
        folder.pop_back();
    return L"there is no folder " + folder + L" to save into";
}

bool copy_out(const std::wstring& text, LPWSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return false;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return true;
}

BOOL run(LPOPENFILENAMEW dialog, bool save) {
    extended_error = 0;
    if (!dialog || dialog->lStructSize != sizeof(OPENFILENAMEW)) {
        extended_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    scripted_user::file_dialog_request request;
    request.save = save;
    request.owner = dialog->hwndOwner;
    request.title = dialog->lpstrTitle ? dialog->lpstrTitle : L"";
    request.filters = filters_of(dialog->lpstrFilter);
    request.filter_index = dialog->nFilterIndex;
    request.initial_folder = dialog->lpstrInitialDir ? dialog->lpstrInitialDir : L"";
    request.file_name = dialog->lpstrFile ? dialog->lpstrFile : L"";
    request.default_extension = dialog->lpstrDefExt ? dialog->lpstrDefExt : L"";
    request.flags = dialog->Flags;
    scripted_user_internal::log_file_dialog(request);

    auto script = scripted_user::take<scripted_user_internal::file_dialog_script>();
    if (!script) return FALSE;
    const scripted_user::file_dialog_answer answer = script->answer(request);
    if (!answer.ok) return FALSE;

    const std::wstring path = with_default_extension(request, answer.path);
    const size_t name = name_start(path);
    const std::wstring refused = refusal(request, path);
    if (!refused.empty()) {
        scripted_user::add_problem(L"the file dialog \"" + request.title + L"\" refused the scripted answer: " + refused);
        return FALSE;
    }
    const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (save && (dialog->Flags & OFN_OVERWRITEPROMPT) && exists) {
        const std::wstring question = path.substr(name) + L" already exists.\nDo you want to replace it?";
        if (MessageBoxW(dialog->hwndOwner, question.c_str(), L"Confirm Save As",
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;  // the user would choose again; the scripted one gives up
    }
    if (!copy_out(path, dialog->lpstrFile, dialog->nMaxFile)) {
        // The first character tells the size that would have been needed.
        if (dialog->lpstrFile && dialog->nMaxFile >= 1)
            dialog->lpstrFile[0] = static_cast<wchar_t>(path.size() + 1);
        extended_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    const size_t dot = path.find_last_of(L'.');
    dialog->nFileOffset = static_cast<WORD>(name);
    dialog->nFileExtension =
        static_cast<WORD>(dot == std::wstring::npos || dot < name ? path.size() : dot + 1);
    copy_out(path.substr(name), dialog->lpstrFileTitle, dialog->nMaxFileTitle);
    return TRUE;
}

}  // namespace

std::wstring scripted_user::file_dialog_refusal(const file_dialog_request& request, const std::wstring& path) {
    return refusal(request, with_default_extension(request, path));
}

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, false); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, true); }

DWORD WINAPI CommDlgExtendedError() { return extended_error; }

}  // extern "C"
