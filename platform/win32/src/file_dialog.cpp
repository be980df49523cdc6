// The common file dialogs, answered by the scripted user: every request is logged, the answer
// is checked as the dialog would check it (a file that must exist, a file to overwrite, the
// default extension) and handed back in the caller's buffers.
#include "scripted_user_internal.h"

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

    std::wstring path = answer.path;
    const size_t name = name_start(path);
    if (path.find(L'.', name) == std::wstring::npos && !request.default_extension.empty())
        path += L"." + request.default_extension;
    const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!save && (dialog->Flags & OFN_FILEMUSTEXIST) && !exists) {
        scripted_user::add_problem(L"the open dialog requires an existing file: " + path);
        return FALSE;
    }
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

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, false); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW dialog) { return run(dialog, true); }

DWORD WINAPI CommDlgExtendedError() { return extended_error; }

}  // extern "C"
