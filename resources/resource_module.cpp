// The resource module: a resource-only library with the driver's message texts (later also the
// progress windows and their bitmaps). It holds no code of the driver.
#include <win32_resources.h>

#include "resource_module_strings.h"

namespace {
constexpr auto strings = make_string_table(resource_module_texts);
}  // namespace

KORVA_RESOURCE_TABLE(strings.entries, nullptr, nullptr);
