// Colour matching against palettes, and the call log of the standard drawing helpers.
#include "render_colors.h"

#include <limits>
#include <utility>

namespace mx_render {

int nearest_entry(const unsigned char* entries, int count, int skip, std::uint32_t color) noexcept {
    const int r = red_of(color), g = green_of(color), b = blue_of(color);
    int best = -1;
    int best_distance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        if (i == skip) continue;
        const unsigned char* e = entries + 3 * i;
        const int dr = e[0] - r, dg = e[1] - g, db = e[2] - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best < 0 ? 0 : best;
}

int Nearest_Entry_Cache::operator()(std::uint32_t color) {
    color &= 0xFFFFFF;
    const auto known = m_known.find(color);
    if (known != m_known.end()) return known->second;
    const int index = nearest_entry(m_entries, m_count, m_skip, color);
    m_known.emplace(color, index);
    return index;
}

namespace {
bool recording = false;
std::vector<mx_test::Helper_Call>& call_log() {
    static std::vector<mx_test::Helper_Call> log;
    return log;
}
}  // namespace

bool recording_calls() noexcept { return recording; }

void record_call(mx_test::Helper_Call call) {
    if (recording) call_log().push_back(std::move(call));
}

}  // namespace mx_render

namespace mx_test {
void record_helper_calls(bool on) { mx_render::recording = on; }
const std::vector<Helper_Call>& helper_calls() { return mx_render::call_log(); }
void clear_helper_calls() { mx_render::call_log().clear(); }
}  // namespace mx_test
