// The common file dialogs, answered by the scripted user: every request is logged, the answer
// is checked as the dialog would check it (a file that must exist, a folder to save into, a file
// to overwrite, the default extension) and handed back in the caller's buffers.
#include "scripted_user_internal.h"

#include <win32_platform.h>

#include <sys/stat.h>

#include <algorithm>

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

// Found as the file functions find it, in any letter case; `folder`: only a folder counts.
bool found(const std::wstring& windows_path, bool folder) {
    struct stat st {};
    const std::string path = win32_platform::map_path(windows_path.c_str());
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && (!folder || S_ISDIR(st.st_mode));
}

std::wstring without_last_separator(std::wstring folder) {
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') &&
        folder[folder.size() - 2] != L':')
        folder.pop_back();
    return folder;
}

bool has_wildcard(const std::wstring& name) { return name.find_first_of(L"*?") != std::wstring::npos; }

// What the dialog makes of a typed path. A folder's name opens that folder: a save dialog then
// takes its proposed name there, an open dialog still wants a file. Otherwise the default
// extension is added and the dialog checks the path (a file that must exist, a folder to save
// into that exists).
scripted_user::file_dialog_choice choose(const scripted_user::file_dialog_request& request,
                                         const std::wstring& typed) {
    if (!typed.empty() && found(typed, true)) {
        const std::wstring folder = without_last_separator(typed);
        const std::wstring proposed = request.file_name.substr(name_start(request.file_name));
        if (!request.save || proposed.empty() || has_wildcard(proposed))
            return {L"",
                    folder + (request.save ? L" is a folder, and the dialog proposes no name to save in it"
                                           : L" is a folder, not a file to open")};
        const bool ends_in_separator = typed.back() == L'\\' || typed.back() == L'/';
        const wchar_t separator = typed.find(L'\\') == std::wstring::npos ? L'/' : L'\\';
        return {with_default_extension(request,
                                       ends_in_separator ? typed + proposed : typed + separator + proposed),
                L""};
    }
    const std::wstring path = with_default_extension(request, typed);
    if (!request.save) {
        if ((request.flags & OFN_FILEMUSTEXIST) && !found(path, false))
            return {L"", L"there is no file " + path + L" to open"};
        return {path, L""};
    }
    // A save dialog shows a folder before it takes a name in it.
    const std::wstring folder = path.substr(0, name_start(path));
    if (folder.empty() || folder.back() == L':' || found(folder, true)) return {path, L""};
    return {L"", L"there is no folder " + without_last_separator(folder) + L" to save into"};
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

    const scripted_user::file_dialog_choice choice = choose(request, answer.path);
    if (!choice.refusal.empty()) {
        scripted_user::add_problem(L"the file dialog \"" + request.title +
                                   L"\" refused the scripted answer: " + choice.refusal);
        return FALSE;
    }
    const std::wstring& path = choice.path;
    const size_t name = name_start(path);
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

scripted_user::file_dialog_choice scripted_user::file_dialog_choose(const file_dialog_request& request,
                                                                    const std::wstring& typed) {
    return choose(request, typed);
}

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, false); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, true); }

DWORD WINAPI CommDlgExtendedError() { return extended_error; }

}  // extern "C"
