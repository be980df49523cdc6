// The sizes of device variant 1, by the catalog's names of them.
#include "device_variant.h"

namespace korva_plot {

namespace {

constexpr const char* variant_1_papers[] = {
    "A0_Roll_Paper_Portrait",      "A0_Save_Roll_Paper",          "A0_Sheet",
    "ANSI_E_Roll_Paper_Portrait",  "ANSI_E_Roll_Paper_Landscape", "ANSI_E_Save_Roll_Paper",
    "ANSI_E_Sheet",                "ARCH_E_Roll_Paper_Portrait",  "ARCH_E_Save_Roll_Paper",
    "ARCH_E_Sheet",                "A1_Roll_Paper_Landscape",     "ANSI_D_Roll_Paper_Landscape",
    "ARCH_D_Roll_Paper_Landscape",
};

}  // namespace

bool needs_device_variant_1(const std::string& paper) {
    for (const char* name : variant_1_papers)
        if (paper == name) return true;
    return false;
}

}  // namespace korva_plot
