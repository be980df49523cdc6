// Helpers of the advanced-definitions tests: the committed default text, edits of a text, and
// reading every block of a text back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advanced_values.h"
#include "definitions_text.h"

namespace definitions_fixture {

// The text of the presets as the file must hold it, byte for byte.
inline std::string golden_defaults() {
    std::ifstream in(KORVA_SOURCE_DIR "/tests/ui/golden/default_definitions.txt", std::ios::binary);
    EXPECT_TRUE(in) << "the golden default definitions are missing";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The position of the n-th (from 0) occurrence of `what`; npos when there are fewer.
inline std::size_t nth(const std::string& text, std::string_view what, int n) {
    std::size_t at = text.find(what);
    while (n-- > 0 && at != std::string::npos) at = text.find(what, at + 1);
    return at;
}

inline std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The n-th element of that name with its tags, as it stands in the text.
inline std::string element_text(const std::string& text, const std::string& name, int n = 0) {
    const std::size_t open = nth(text, "<" + name + ">", n);
    const std::size_t close = text.find("</" + name + ">", open);
    EXPECT_NE(close, std::string::npos) << name;
    return text.substr(open, close + name.size() + 3 - open);
}

// The text without the n-th element of that name; many elements are equal in text, so it is
// erased where it stands.
inline std::string remove_element(std::string text, const std::string& name, int n = 0) {
    const std::size_t open = nth(text, "<" + name + ">", n);
    const std::string element = element_text(text, name, n);
    return text.erase(open, element.size());
}

// Blanks inserted right behind the n-th open tag, so that the element's content is `length`
// bytes long.
inline std::string pad_content(std::string text, const std::string& name, std::size_t length, int n = 0) {
    const std::string open = "<" + name + ">";
    const std::size_t content = nth(text, open, n) + open.size();
    const std::size_t current = text.find("</" + name + ">", content) - content;
    EXPECT_LE(current, length) << name;
    return text.insert(content, length - current, ' ');
}

// Every block of a text, read as the sections are; none when a section or block is missing.
inline std::optional<Definitions_Blocks> read_blocks(std::string_view text) {
    Definitions_Blocks blocks{};
    for (std::size_t paper = 0; paper < paper_elements.size(); ++paper)
        for (std::size_t resolution = 0; resolution < resolution_elements.size(); ++resolution) {
            Section_Buffer section;
            const char* resolution_element = resolution_elements[resolution];
            if (extract_dpi_section(text, paper_elements[paper], resolution_element, section) != 0)
                return std::nullopt;
            for (int option = 0; option < block_count; ++option)
                if (parse_ink_block(section.text(), option, blocks[paper][resolution][option]) != 1)
                    return std::nullopt;
        }
    return blocks;
}

// The blocks that cannot be read from a text, each named "paper dpiNNN blackinkN", in file order.
inline std::vector<std::string> unreadable_blocks(std::string_view text) {
    std::vector<std::string> unreadable;
    for (const char* paper : paper_elements)
        for (const char* resolution : resolution_elements) {
            Section_Buffer section;
            const bool found = extract_dpi_section(text, paper, resolution, section) == 0;
            for (int option = 0; option < block_count; ++option) {
                AdvancedValues values{};
                if (!found || parse_ink_block(section.text(), option, values) != 1)
                    unreadable.push_back(std::string(paper) + " " + resolution + " blackink" +
                                         std::to_string(option));
            }
        }
    return unreadable;
}

inline const AdvancedValues& preset(int paper, int resolution_position, int option) {
    return advanced_defaults[paper_config_key(paper, resolution_position == 0 ? 360.0 : 720.0, option)];
}

// Compares every block with the presets; names the first that differs.
inline testing::AssertionResult holds_the_presets(const std::optional<Definitions_Blocks>& blocks) {
    if (!blocks) return testing::AssertionFailure() << "a section or block is missing";
    for (int paper = 0; paper < static_cast<int>(paper_elements.size()); ++paper)
        for (int resolution = 0; resolution < 2; ++resolution)
            for (int option = 0; option < block_count; ++option)
                if ((*blocks)[paper][resolution][option] != preset(paper, resolution, option))
                    return testing::AssertionFailure()
                           << paper_elements[paper] << " " << resolution_elements[resolution] << " block "
                           << option;
    return testing::AssertionSuccess();
}

}  // namespace definitions_fixture
