// A module's string table as data: numbered texts in ascending order, shared by the module that
// carries them and the tests that check them, and their form in the module's resource table.
#pragma once

#include <win32_resources.h>

#include <cstddef>

struct Resource_Text {
    unsigned id;
    const wchar_t* text;
};

// In ascending order, so no number stands twice and each loads one text.
template <std::size_t N>
constexpr bool resource_texts_ascend(const Resource_Text (&texts)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (texts[i - 1].id >= texts[i].id) return false;
    return true;
}

template <std::size_t N>
struct String_Table {
    RESOURCE_STRING entries[N];
};

template <std::size_t N>
constexpr String_Table<N> make_string_table(const Resource_Text (&texts)[N]) {
    String_Table<N> table{};
    for (std::size_t i = 0; i < N; ++i) table.entries[i] = {texts[i].id, texts[i].text};
    return table;
}
