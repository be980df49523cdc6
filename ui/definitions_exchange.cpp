// Export and Import of the advanced definitions: the driver's file copied into a folder the user
// picks, and a definitions file the user picks checked, installed in place of the driver's file
// and loaded into the open dialog.
#include <afxdlgs.h>
#include <marlo9.h>

#include <memory>
#include <string>
#include <string_view>

#include "advanced_definitions.h"
#include "custom_settings_dialog.h"
#include "definitions_exchange.h"
#include "definitions_file.h"

namespace {

constexpr const wchar_t exchange_extension[] = L"px_";
constexpr const wchar_t exchange_initial_folder[] = L"c:\\";
constexpr const wchar_t import_proposed_name[] = L"*.px_";

// Both file dialogs start in the root of drive C.
void prepare_exchange_dialog(CFileDialog& chooser, const wchar_t* title) {
    chooser.m_ofn.lpstrTitle = title;
    chooser.m_ofn.lpstrInitialDir = exchange_initial_folder;
}

enum class Read_Result { read, unreadable, too_long };

// The text is taken from the host allocator, as the driver's buffers are, so that its failure
// can be tested.
struct Host_Storage_Delete {
    void operator()(char* storage) const noexcept { MX_Object::operator delete(storage); }
};
using Text_Storage = std::unique_ptr<char[], Host_Storage_Delete>;

// The whole file into a buffer of its own. A file longer than the opening's text could hold is
// not read: installed, it would be thrown away for the presets at the next opening.
Read_Result read_whole_file(const wchar_t* path, Text_Storage& text, std::size_t& length) {
    Open_File file(open_for_read(path));
    if (!file.is_open()) return Read_Result::unreadable;
    const std::uint64_t size = file_size(file.get());
    if (size == file_size_unknown) return Read_Result::unreadable;
    if (size >= definitions_text_capacity) return Read_Result::too_long;
    length = static_cast<std::size_t>(size);
    text.reset(static_cast<char*>(MX_Object::operator new(length + 1)));
    if (!text) return Read_Result::unreadable;
    // A short read gives a text that is not the file's: it is not taken.
    if (read_exact(file.get(), text.get(), static_cast<DWORD>(length)) != length)
        return Read_Result::unreadable;
    return Read_Result::read;
}

}  // namespace

void CDlgCustomSettings::show_exchange_error(const wchar_t* text) {
    MessageBox(text, exchange_text(Exchange_Text::error_caption), MB_ICONSTOP | MB_OK);
}

void CDlgCustomSettings::OnExportDefinitions() {
    if (settings_exported == 0) {
        show_exchange_error(exchange_text(Exchange_Text::export_before_ok));
        return;
    }
    CFileDialog chooser(FALSE, exchange_extension, definitions_file_name,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, exchange_text(Exchange_Text::filter));
    prepare_exchange_dialog(chooser, exchange_text(Exchange_Text::export_title));
    if (chooser.DoModal() != IDOK) return;

    wchar_t drive[_MAX_PATH] = {};
    wchar_t folder_part[_MAX_PATH] = {};
    if (_wsplitpath_s(chooser.GetPathName(), drive, _MAX_PATH, folder_part, _MAX_PATH, nullptr, 0, nullptr,
                      0) != 0)
        return;
    const CString folder = CString(drive) + folder_part;
    if (folder.CompareNoCase(module_directory) == 0) {
        show_exchange_error(exchange_text(Exchange_Text::export_folder_refused));
        return;
    }
    // Only the folder of the name typed counts: the copy always carries the driver's file name.
    // A copy that fails leaves the file that stood there.
    replace_file_with_copy(folder + definitions_file_name, definitions_path);
}

void CDlgCustomSettings::OnImportDefinitions() {
    CFileDialog chooser(TRUE, exchange_extension, import_proposed_name, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        exchange_text(Exchange_Text::filter));
    prepare_exchange_dialog(chooser, exchange_text(Exchange_Text::import_title));
    if (chooser.DoModal() != IDOK) return;

    const CString path = chooser.GetPathName();
    if (path.CompareNoCase(definitions_path) == 0) {
        show_exchange_error(exchange_text(Exchange_Text::import_own_file));
        return;
    }
    if (chooser.GetFileName().CompareNoCase(definitions_file_name) != 0) {
        show_exchange_error(exchange_text(Exchange_Text::import_other_kind));
        return;
    }
    Text_Storage buffer;
    std::size_t length = 0;
    const Read_Result read = read_whole_file(path, buffer, length);
    if (read == Read_Result::unreadable) {
        show_exchange_error(exchange_text(Exchange_Text::import_unreadable));
        return;
    }
    const std::string_view text =
        read == Read_Result::read ? std::string_view(buffer.get(), length) : std::string_view();
    if (read == Read_Result::too_long || validate_definitions(text) == 0) {
        show_exchange_error(exchange_text(Exchange_Text::import_incorrect));
        return;
    }

    // The text read and checked is installed as it is, before anything of it is loaded; an
    // installation that fails leaves the driver's file as it was.
    replace_file_contents(definitions_path, text.data(), static_cast<DWORD>(text.size()));
    cut_into_sections(text);

    // A block that is not found leaves the values as they were.
    load_current_values();
    show_gamma_and_bothway();
}
