// The texts of Export and Import of the advanced definitions: their file dialogs' titles and
// filter, and their messages with the caption they share.
#pragma once

// Each enumerator's value is its position in exchange_texts, so the order here must match the
// table's order; a new text needs its entry in the same place in both.
enum class Exchange_Text {
    filter,
    export_title,
    import_title,
    error_caption,
    export_before_ok,
    export_folder_refused,
    import_own_file,
    import_other_kind,
    import_unreadable,
    import_incorrect,
};

// Only text is read by exchange_text; name repeats the enumerator's spelling so that each table
// entry can be matched to its enumerator by eye.
struct Named_Text {
    const char* name;
    const wchar_t* text;
};

// By Exchange_Text.
inline constexpr Named_Text exchange_texts[] = {
    {"filter", L"Advanced Definitions (korva4410.px_)|*.px_||"},
    {"export_title", L"Select Folder"},
    {"import_title", L"Select Advanced Definitions File to Import"},
    {"error_caption", L"Custom Properties Error"},
    {"export_before_ok",
     L"You cannot export until the Custom Properties settings have been set.\n\n"
     L"Push the OK button to close Custom Properties,\nthen re-open Custom Properties to export."},
    {"export_folder_refused", L"The selected folder cannot be used for export."},
    {"import_own_file", L"You cannot import the selected file."},
    {"import_other_kind", L"You cannot import this kind of file."},
    {"import_unreadable", L"The selected file cannot be read."},
    {"import_incorrect", L"Contents of the selected file are incorrect."},
};

// This keeps the table's length equal to the number of enumerators, as long as import_incorrect
// stays the last one.
static_assert(sizeof(exchange_texts) / sizeof(exchange_texts[0]) ==
              static_cast<int>(Exchange_Text::import_incorrect) + 1);

// The enumerator's value indexes the table directly: error_caption is 3, so entry 3 gives L"Custom
// Properties Error".
constexpr const wchar_t* exchange_text(Exchange_Text which) {
    return exchange_texts[static_cast<int>(which)].text;
}
