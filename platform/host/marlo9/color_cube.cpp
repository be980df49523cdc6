// The host's colour cube: level checks and installation into a palette.
#include "marlo9_device.h"

namespace {
bool level_ok(int levels) { return levels >= 2 && levels <= MX_Palette::size; }

unsigned char component(int level, int levels) {
    return static_cast<unsigned char>(level * 255 / (levels - 1));
}
}  // namespace

MX_Color_Cube::MX_Color_Cube(MX_Int_RGB levels, float factor, int mode) noexcept
    : m_levels(levels), m_factor(factor), m_mode(mode) {}

void MX_Color_Cube::set_levels(MX_Int_RGB levels) noexcept {
    m_levels = levels;
    m_valid = false;  // new levels must be validated again
}

bool MX_Color_Cube::validate() noexcept {
    m_valid = level_ok(m_levels.red) && level_ok(m_levels.green) && level_ok(m_levels.blue) && m_factor > 0.0f;
    return m_valid;
}

bool MX_Color_Cube::install(MX_Palette& palette) const {
    if (!m_valid || m_first_index < 0) return false;
    // Summed in 64 bits so that a first index near the int limit cannot wrap into range.
    if (static_cast<long long>(m_first_index) + entry_count() > MX_Palette::size) return false;

    int index = m_first_index;
    for (int r = 0; r < m_levels.red; ++r) {
        for (int g = 0; g < m_levels.green; ++g) {
            for (int b = 0; b < m_levels.blue; ++b) {
                MX_Palette_Color& entry = palette.entry_for_write(index++);
                entry.red = component(r, m_levels.red);
                entry.green = component(g, m_levels.green);
                entry.blue = component(b, m_levels.blue);
                entry.alpha = 255;
            }
        }
    }
    return true;
}

bool MX_Palette::install(const MX_Color_Cube& cube) { return cube.install(*this); }
