// Fuzz target of korva-plot's drawing reader: any text gives a drawing or a Drawing_Error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    try {
        korva_plot::parse_drawing(text, "fuzz.kpd");
    } catch (const korva_plot::Drawing_Error&) {
    }
    return 0;
}
