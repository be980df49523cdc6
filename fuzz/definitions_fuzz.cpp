// Fuzz target of the advanced-definitions reader: the bytes as the definitions file, read as the
// custom-properties dialog reads it (whole into the text, validated, cut into sections, every
// block's values loaded), and every section and block read from the bytes directly as well, so
// that short inputs, which are never valid texts, still reach the section and block readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "advanced_definitions.h"
#include "definitions_file.h"

namespace {

const std::filesystem::path& file_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korva-definitions-fuzz-" + std::to_string(getpid()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::ofstream(file_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::wstring path = file_path().wstring();
    bool read = false;
    {
        Open_File file(open_for_read(path.c_str()));
        if (!file.is_open()) std::abort();
        read = read_definitions_text(file.get());
    }
    if (!read) return 0;
    const std::string_view text = definitions_text.text();
    for (const char* paper : paper_elements)
        for (const char* resolution : resolution_elements) {
            Section_Buffer section;
            if (extract_dpi_section(text, paper, resolution, section) != 0) continue;
            for (int option = 0; option < block_count; ++option) {
                AdvancedValues values{};
                parse_ink_block(section.text(), option, values);
            }
        }
    if (!validate_definitions(text)) return 0;
    // A valid text always cuts into all its sections.
    if (!cut_into_sections(text)) std::abort();
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (float resolution : {360.0f, 720.0f})
            for (int option = 0; option < block_count; ++option) {
                AdvancedValues values{};
                if (load_ink_values(paper, resolution, option, values) != 1) std::abort();
            }
    return 0;
}
