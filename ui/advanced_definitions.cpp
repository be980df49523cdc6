// The advanced definitions' process-wide state with its readers and writers.
#include "advanced_definitions.h"

#include <cwchar>
#include <string>

#include "definitions_file.h"

// Holds the whole definitions file. Sections are cut from it by cut_into_sections, and it is
// rebuilt by the write functions.
Definitions_Text definitions_text;
// One buffer for each paper and resolution, at the index section_index gives.
Section_Buffer section_buffers[section_count];
wchar_t module_directory[definitions_path_capacity];
wchar_t definitions_path[definitions_path_capacity];
int settings_exported = 0;
int current_cut_method = 0;
int current_feed_offset = 0;
int current_ink_density = 0;
int current_delay_time = 0;
int current_paper_thickness = 0;
int current_vacuum = 0;
int detail_key = 0;

namespace {

// Row-major by paper. With two resolutions, for example, paper 2 at position 1 is index 5.
int section_index(int paper, int resolution_position) {
    return paper * static_cast<int>(resolution_elements.size()) + resolution_position;
}

// None for a paper outside the paper types.
Section_Buffer* section_of(int paper, float resolution) {
    if (paper < 0 || paper >= static_cast<int>(paper_elements.size())) return nullptr;
    // Exactly 360 is position 0. Any other resolution, 720 among them, is position 1.
    return &section_buffers[section_index(paper, resolution == 360.0f ? 0 : 1)];
}

// A block that a section lacks comes back as zeros.
AdvancedValues block_or_zeros(const Section_Buffer& section, int option) {
    // Zeroed first, so a block parse_ink_block does not find leaves zeros.
    AdvancedValues values{};
    parse_ink_block(section.text(), option, values);
    return values;
}

}  // namespace

bool set_definitions_folder(const wchar_t* folder) {
    // Both paths are emptied first, so a refused folder leaves neither one half set.
    module_directory[0] = definitions_path[0] = L'\0';
    const std::size_t length = std::wcslen(folder);
    // The sum must stay below the capacity to leave room for the terminator. The file name is
    // appended directly, so any separator must already be in one of the two.
    if (length + std::wcslen(definitions_file_name) >= definitions_path_capacity) return false;
    std::wcscpy(module_directory, folder);
    std::wcscpy(definitions_path, folder);
    std::wcscat(definitions_path, definitions_file_name);
    return true;
}

bool read_definitions_text(HANDLE file) {
    // Cleared first, so a failure leaves an empty text.
    definitions_text.clear();
    const std::uint64_t size = file_size(file);
    // A size equal to the capacity is refused as well, to keep a byte for the NUL written below. A
    // short read also fails.
    if (size >= definitions_text.capacity) return false;
    const DWORD count = static_cast<DWORD>(size);
    if (read_exact(file, definitions_text.bytes, count) != count) return false;
    definitions_text.bytes[count] = '\0';
    return true;
}

bool cut_into_sections(std::string_view text) {
    bool all_found = true;
    // Every paper and resolution is tried even after a miss, so the sections that exist are still
    // filled. The result is false if any one is missing.
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (int resolution = 0; resolution < static_cast<int>(resolution_elements.size()); ++resolution)
            if (extract_dpi_section(text, paper_elements[paper], resolution_elements[resolution],
                                    section_buffers[section_index(paper, resolution)]) != 0)
                all_found = false;
    return all_found;
}

int load_ink_values(int paper, float resolution, int option, AdvancedValues& values) {
    const Section_Buffer* section = section_of(paper, resolution);
    // An unknown paper gives 0 and leaves `values` untouched. Otherwise the result is
    // parse_ink_block's.
    return section ? parse_ink_block(section->text(), option, values) : 0;
}

void store_ink_values(int paper, float resolution, int option, const AdvancedValues& values) {
    Section_Buffer* section = section_of(paper, resolution);
    if (!section) return;
    std::string blocks;
    // Every block is rebuilt before assign, because block_or_zeros reads the old section. The
    // chosen option gets the new values, the others their parsed values, and a missing block
    // becomes zeros.
    for (int block = 0; block < block_count; ++block)
        append_block(blocks, block, block == option ? values : block_or_zeros(*section, block));
    section->assign(blocks);  // at most three blocks of the longest values: always fits
}

void write_default_definitions() {
    Definitions_Blocks blocks{};
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (int option = 0; option < block_count; ++option) {
            // The defaults are looked up by paper_config_key at 360 and at 720. Only the text is
            // replaced; nothing is saved here.
            blocks[paper][0][option] = advanced_defaults[paper_config_key(paper, 360.0, option)];
            blocks[paper][1][option] = advanced_defaults[paper_config_key(paper, 720.0, option)];
        }
    definitions_text.assign(format_definitions(blocks));  // never longer than the buffer
}

bool save_definitions_text() {
    const std::string_view text = definitions_text.text();
    // The whole text is written over the file at definitions_path.
    return replace_file_contents(definitions_path, text.data(), static_cast<DWORD>(text.size()));
}

void write_definitions() {
    Definitions_Blocks blocks{};
    // Built from the section buffers, so changes made by store_ink_values reach the file.
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (int resolution = 0; resolution < static_cast<int>(resolution_elements.size()); ++resolution)
            for (int option = 0; option < block_count; ++option)
                blocks[paper][resolution][option] =
                    block_or_zeros(section_buffers[section_index(paper, resolution)], option);
    definitions_text.assign(format_definitions(blocks));  // never longer than the buffer
    save_definitions_text();
}
