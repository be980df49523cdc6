// The advanced definitions while the custom-properties dialog works on them: the process-wide
// text and its 24 sections (one per paper type and resolution), the flag that allows export, the
// file's place, reading the file into the text, cutting the text into sections, loading and
// storing a block, and the two writers. One dialog at a time uses this state, so nothing here is
// locked.
#pragma once

#include <cstddef>
#include <string_view>

#include <windows.h>

#include "advanced_values.h"
#include "definitions_text.h"

inline constexpr const wchar_t* definitions_file_name = L"korva4410.px_";
inline constexpr std::size_t definitions_path_capacity = 1024;  // characters, with the zero

using Definitions_Text = Text_Buffer<definitions_text_capacity>;
inline constexpr int section_count = static_cast<int>(paper_elements.size() * resolution_elements.size());

// The text being read or written, and the sections of paper p at 360 dpi (2p) and 720 dpi (2p+1).
extern Definitions_Text definitions_text;
extern Section_Buffer section_buffers[section_count];

// Set by the dialog's OK, cleared by Cancel and by the changes made after it: Export copies the
// file only while it is set, so that it never copies presets the user has not confirmed.
extern int settings_exported;

// The paper-configuration values of the resolution the dialog works at, as the dialog's opening
// read them from the items and as OK writes them back.
extern int current_cut_method;
extern int current_feed_offset;
extern int current_ink_density;
extern int current_delay_time;
extern int current_paper_thickness;
extern int current_vacuum;

// The preset row (a paper_config_key) that the paper-configuration dialog resets to; set by
// Paper Config before the dialog opens.
extern int detail_key;

// The driver module's folder, ending in a separator, and the file in it.
extern wchar_t module_directory[definitions_path_capacity];
extern wchar_t definitions_path[definitions_path_capacity];

// Sets both from the module's folder (drive and folder, with the trailing separator). A folder
// too long for the file's path leaves both empty and gives false: no file is read or written
// under a cut path.
bool set_definitions_folder(const wchar_t* folder);

// Reads the whole file into definitions_text. A file longer than the text can hold, or one that
// cannot be sized or read whole, leaves the text empty (and so invalid) and gives false.
bool read_definitions_text(HANDLE file);

// Cuts a text into all 24 sections, papers in position order, each 360 dpi before 720 dpi; true
// when every section was found. Apply only to a validated text.
bool cut_into_sections(std::string_view text);

// Block `option` of the section of `paper` at x resolution `resolution` (exactly 360.0: the
// 360 dpi section; any other value: 720 dpi): parse_ink_block's result. 0 when the paper lies
// outside 0 to 11, no value written.
int load_ink_values(int paper, float resolution, int option, AdvancedValues& values);

// Replaces block `option` of that section by `values` and writes the section anew as three
// blocks; an option outside 0 to 2 changes no value, a paper outside 0 to 11 stores nothing.
void store_ink_values(int paper, float resolution, int option, const AdvancedValues& values);

// The text of the presets into definitions_text.
void write_default_definitions();

// definitions_text in place of the file at definitions_path, as a whole (replace_file_contents):
// a write that fails leaves the file as it was. False then, and when the path is empty.
bool save_definitions_text();

// The text of the 24 sections into definitions_text and into the file at definitions_path
// (save_definitions_text). Whether the file could be written is not looked at.
void write_definitions();
