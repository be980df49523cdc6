// The text of the advanced definitions: finding and copying elements, reading a value, the
// validator, cutting out a section and parsing a block, and formatting blocks and whole texts.
// A text is 8-bit and ends at its first zero byte or at its length, whichever comes first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "advanced_values.h"

// The working buffers, each with room for the terminating zero. An element whose content does not
// fit the buffer it is copied into counts as missing, so no input reaches past a buffer.
inline constexpr std::size_t definitions_text_capacity = 24576;
inline constexpr std::size_t paper_content_capacity = 2048;
inline constexpr std::size_t section_capacity = 1048;
inline constexpr std::size_t block_capacity = 1024;
inline constexpr std::size_t value_capacity = 100;

// A zero-terminated text in a buffer of fixed size.
template <std::size_t Capacity>
struct Text_Buffer {
    static constexpr std::size_t capacity = Capacity;
    char bytes[Capacity] = {};

    std::string_view text() const {
        std::size_t length = 0;
        while (length < Capacity && bytes[length] != '\0') ++length;
        return {bytes, length};
    }
    // False, and the buffer unchanged, when the text and its zero do not fit.
    bool assign(std::string_view text) {
        if (text.size() >= Capacity) return false;
        text.copy(bytes, text.size());
        bytes[text.size()] = '\0';
        return true;
    }
    void clear() { bytes[0] = '\0'; }
};

// One paper type's content at one resolution: its three blocks.
using Section_Buffer = Text_Buffer<section_capacity>;

// Where an element's content starts and where its close tag stands; both -1 when the element
// is missing.
struct Element_Position {
    std::ptrdiff_t content_start;
    std::ptrdiff_t close_position;

    bool found() const { return close_position >= 0; }
};
inline constexpr Element_Position element_missing = {-1, -1};

// The text up to its first zero byte.
std::string_view until_zero(std::string_view text);

// The open tag is the first one at or after `start`, the close tag the first one behind it.
Element_Position find_element(std::string_view text, std::string_view open_tag, std::string_view close_tag,
                              std::size_t start);

// As find_element, and copies the content with a zero into destination: 0. -1, and destination
// untouched, when the element is missing or its content needs more than `capacity` bytes with
// the zero.
int extract_element(std::string_view text, std::string_view open_tag, std::string_view close_tag,
                    std::size_t start, char* destination, std::size_t capacity);
template <std::size_t Capacity>
int extract_element(std::string_view text, std::string_view open_tag, std::string_view close_tag,
                    std::size_t start, Text_Buffer<Capacity>& destination) {
    return extract_element(text, open_tag, close_tag, start, destination.bytes, Capacity);
}

// The decimal integer at the start of a value element's content: leading whitespace, an optional
// sign, the digits up to the first non-digit; no digits give 0, and a number beyond 32 bits
// gives the nearest 32-bit value.
std::int32_t element_value(std::string_view content);

// The values line: the eight value elements in order, without separators.
std::string format_ink_values(const AdvancedValues& values);

// Block `option` of a section and its eight values: 1. 0 when the block or a value element is
// missing (the values before that element are already set, the rest untouched).
int parse_ink_block(std::string_view section, int option, AdvancedValues& values);

// Copies the content of a paper's resolution element into `section`: 0. -1, section untouched,
// when the root, the paper or the resolution element is missing or too long.
int extract_dpi_section(std::string_view text, const char* paper_element, const char* resolution_element,
                        Section_Buffer& section);

// 1 when the root and, for all twelve papers, both resolutions with their three complete blocks
// are found (in any order, anything else around them accepted), else 0; every element within
// the limits of the buffers it is read through, so that a valid text always cuts into sections.
// Every element is looked for, whatever the others gave.
int validate_definitions(std::string_view text);

// A block as its three lines (open tag, values line, close tag), each ended by a line feed, as
// a section and the whole text hold it.
void append_block(std::string& text, int option, const AdvancedValues& values);

// The values of every block of the file: [paper][resolution][option].
using Definitions_Blocks =
    std::array<std::array<std::array<AdvancedValues, block_count>, resolution_elements.size()>,
               paper_elements.size()>;

// The whole text of the advanced definitions, as both writers produce it.
std::string format_definitions(const Definitions_Blocks& blocks);
