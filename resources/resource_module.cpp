// The resource module: a resource-only library with the driver's message texts (later also the
// progress windows and their bitmaps). It holds no code of the driver.
#include <win32_resources.h>

#include "resource_module_strings.h"

namespace {
template <std::size_t N>
struct String_Table {
    RESOURCE_STRING entries[N];
};

template <std::size_t N>
constexpr String_Table<N> make_table(const Resource_Text (&texts)[N]) {
    String_Table<N> table{};
    for (std::size_t i = 0; i < N; ++i) table.entries[i] = {texts[i].id, texts[i].text};
    return table;
}

constexpr auto strings = make_table(resource_module_texts);
}  // namespace

KORVA_RESOURCE_TABLE(strings.entries, nullptr, nullptr);
