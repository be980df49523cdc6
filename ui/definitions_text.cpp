// The text of the advanced definitions: the reader, the validator and the formatters.
#include "definitions_text.h"

#include <string>

namespace {

std::string open_tag(std::string_view name) { return "<" + std::string(name) + ">"; }
std::string close_tag(std::string_view name) { return "</" + std::string(name) + ">"; }
std::string block_name(int option) { return "blackink" + std::to_string(option); }

template <std::size_t Capacity>
int extract_named(std::string_view text, std::string_view name, std::size_t start,
                  Text_Buffer<Capacity>& destination) {
    return extract_element(text, open_tag(name), close_tag(name), start, destination);
}

Element_Position find_root(std::string_view text) {
    return find_element(text, open_tag(root_element), close_tag(root_element), 0);
}

// 1 when block `option` and all eight value elements in it are found within their buffers; every
// value element is looked for, whatever the others gave.
int block_is_complete(std::string_view section, int option) {
    Text_Buffer<block_capacity> block;
    if (extract_named(section, block_name(option), 0, block) != 0) return 0;
    int complete = 1;
    for (const Value_Element& element : value_elements) {
        Text_Buffer<value_capacity> value;
        if (extract_named(block.text(), element.name, 0, value) != 0) complete = 0;
    }
    return complete;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The longest texts that the writers produce: every value at its longest 32-bit form.
constexpr std::size_t length(const char* text) { return std::char_traits<char>::length(text); }
constexpr std::size_t longest_values_line() {
    std::size_t line = 0;
    for (const Value_Element& element : value_elements)
        line += 2 * length(element.name) + 5 + length("-2147483648");
    return line;
}
// An element on lines of its own: indentation, open tag, content, close tag, line feed.
constexpr std::size_t element_lines(std::size_t indent, const char* name, std::size_t content) {
    return indent + length(name) + 2 + content + length(name) + 3 + 1;
}
// The content of an element whose children stand on lines of their own.
constexpr std::size_t nested_content(std::size_t children, std::size_t close_indent) {
    return 1 + children + close_indent;
}
constexpr std::size_t longest_block = nested_content(8 + longest_values_line() + 1, 6);
constexpr std::size_t longest_section =
    nested_content(block_count * element_lines(6, "blackink0", longest_block), 4);
constexpr std::size_t longest_paper() {
    std::size_t children = 0;
    for (const char* resolution : resolution_elements)
        children += element_lines(4, resolution, longest_section);
    return nested_content(children, 2);
}
constexpr std::size_t longest_text() {
    std::size_t children = 0;
    for (const char* paper : paper_elements) children += element_lines(2, paper, longest_paper());
    return element_lines(0, root_element, nested_content(children, 0));
}
static_assert(longest_block < block_capacity);
static_assert(longest_section < section_capacity);
static_assert(longest_paper() < paper_content_capacity);
static_assert(longest_text() < definitions_text_capacity);

}  // namespace

std::string_view until_zero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

Element_Position find_element(std::string_view text, std::string_view open_tag, std::string_view close_tag,
                              std::size_t start) {
    text = until_zero(text);
    if (start > text.size()) return element_missing;
    const std::size_t open_at = text.find(open_tag, start);
    if (open_at == std::string_view::npos) return element_missing;
    const std::size_t content_start = open_at + open_tag.size();
    const std::size_t close_at = text.find(close_tag, content_start);
    if (close_at == std::string_view::npos) return element_missing;
    return {static_cast<std::ptrdiff_t>(content_start), static_cast<std::ptrdiff_t>(close_at)};
}

int extract_element(std::string_view text, std::string_view open_tag, std::string_view close_tag,
                    std::size_t start, char* destination, std::size_t capacity) {
    const Element_Position element = find_element(text, open_tag, close_tag, start);
    if (!element.found()) return -1;
    const auto size = static_cast<std::size_t>(element.close_position - element.content_start);
    if (size >= capacity) return -1;
    text.copy(destination, size, static_cast<std::size_t>(element.content_start));
    destination[size] = '\0';
    return 0;
}

std::int32_t element_value(std::string_view content) {
    std::size_t i = 0;
    while (i < content.size() && is_space(content[i])) ++i;
    bool negative = false;
    if (i < content.size() && (content[i] == '+' || content[i] == '-')) negative = content[i++] == '-';
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (content[i] - '0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string format_ink_values(const AdvancedValues& values) {
    std::string line;
    for (const Value_Element& element : value_elements)
        line += open_tag(element.name) + std::to_string(values.*element.value) + close_tag(element.name);
    return line;
}

int parse_ink_block(std::string_view section, int option, AdvancedValues& values) {
    Text_Buffer<block_capacity> block;
    if (extract_named(section, block_name(option), 0, block) != 0) return 0;
    for (const Value_Element& element : value_elements) {
        Text_Buffer<value_capacity> value;
        if (extract_named(block.text(), element.name, 0, value) != 0) return 0;
        values.*element.value = element_value(value.text());
    }
    return 1;
}

int extract_dpi_section(std::string_view text, const char* paper_element, const char* resolution_element,
                        Section_Buffer& section) {
    const Element_Position root = find_root(text);
    if (!root.found()) return -1;
    // Papers are searched from the root's content on, not within it.
    Text_Buffer<paper_content_capacity> paper;
    if (extract_named(text, paper_element, root.content_start, paper) != 0) return -1;
    return extract_named(paper.text(), resolution_element, 0, section);
}

int validate_definitions(std::string_view text) {
    const Element_Position root = find_root(text);
    int valid = root.found() ? 1 : 0;
    // Papers are searched from the root's content on, not within it; without a root, from the
    // text's start, so that they are still looked for.
    const std::size_t papers_start = root.found() ? static_cast<std::size_t>(root.content_start) : 0;
    for (const char* paper_element : paper_elements) {
        Text_Buffer<paper_content_capacity> paper;
        if (extract_named(text, paper_element, papers_start, paper) != 0) {
            valid = 0;
            continue;
        }
        for (const char* resolution_element : resolution_elements) {
            Section_Buffer section;
            if (extract_named(paper.text(), resolution_element, 0, section) != 0) {
                valid = 0;
                continue;
            }
            for (int option = 0; option < block_count; ++option)
                if (!block_is_complete(section.text(), option)) valid = 0;
        }
    }
    return valid;
}

void append_block(std::string& text, int option, const AdvancedValues& values) {
    const std::string name = block_name(option);
    text += "      " + open_tag(name) + "\n";
    text += "        " + format_ink_values(values) + "\n";
    text += "      " + close_tag(name) + "\n";
}

std::string format_definitions(const Definitions_Blocks& blocks) {
    std::string text = open_tag(root_element) + "\n";
    for (std::size_t paper = 0; paper < paper_elements.size(); ++paper) {
        text += "  " + open_tag(paper_elements[paper]) + "\n";
        for (std::size_t resolution = 0; resolution < resolution_elements.size(); ++resolution) {
            text += "    " + open_tag(resolution_elements[resolution]) + "\n";
            for (int option = 0; option < block_count; ++option)
                append_block(text, option, blocks[paper][resolution][option]);
            text += "    " + close_tag(resolution_elements[resolution]) + "\n";
        }
        text += "  " + close_tag(paper_elements[paper]) + "\n";
    }
    text += close_tag(root_element) + "\n";
    return text;
}
