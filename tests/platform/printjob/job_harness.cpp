// The driver's side of a print job for the module's tests.
#include "job_harness.h"

#include <gtest/gtest.h>

namespace printjob_test {

std::vector<uint8_t> Output_Log::stream() const {
    std::vector<uint8_t> all;
    for (const Chunk& c : chunks) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
}

std::size_t Output_Log::count_of(const std::string& call) const {
    std::size_t n = 0;
    for (const Chunk& c : chunks) n += c.call == call;
    return n;
}

Output_Log& output_log() {
    static Output_Log log;
    return log;
}

int32_t collect_output(int32_t, const void* bytes, int32_t count) {
    Output_Log& log = output_log();
    if (log.refuse_from >= 0 && int(log.chunks.size()) >= log.refuse_from) return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    log.chunks.push_back({log.running, std::vector<uint8_t>(p, p + count)});
    return 1;
}

std::string Job_Blocks::built_drv_folder() { return std::string(KORVA_BUILD_DIR) + "/host/drv"; }

Job_Blocks::Job_Blocks(const std::string& helper_folder) {
    // Colour record of Uncoated Bond, 720 dpi, cartridge option 0; word 13 holds 1 and -17.
    mode_record = {279, 0xA111, 7, 6, 6, 720, 720, 720, 720, 1, 2, 2, 1024,
                   int32_t(uint32_t(uint16_t(-17)) << 16 | 1), 100, 0};

    media.i16(0, 4);
    media.i32(4, mode_record[2]);
    media.i32(8, mode_record[3]);
    media.i32(12, mode_record[5]);
    media.i32(16, mode_record[6]);
    media.i32(20, mode_record[7]);
    media.i32(24, mode_record[8]);
    media.i32(28, 5952);  // paper width and height
    media.i32(32, 8418);
    media.i32(36, 5784);  // printable width and height, twice
    media.i32(40, 8082);
    media.i32(44, 5784);
    media.i32(48, 8082);
    media.i32(52, 0);
    media.i32(56, 84);  // top margin
    media.i32(60, mode_record[0]);
    media.i32(64, mode_record[10]);
    media.i32(68, 1);
    media.i32(72, mode_record[9]);
    media.i32(76, int32_t(0x80000000u));  // paper flags of roll paper
    media.i32(84, 530);                   // paper source code of the roll
    media.i32(88, 3);                     // paper code
    media.i16(92, -1);
    media.i32(100, mode_record[4]);
    media.ptr(offset::media_settings, settings.data());
    media.ptr(offset::media_mode, mode.data());

    settings.i16(0, 1);
    settings.i32(4, 63);
    settings.i32(8, 1024);  // density factor of ink density 0
    settings.i16(12, -5);   // feed offset
    settings.i16(14, 10);   // path delay
    settings.i16(16, 3);    // paper thickness
    settings.i16(18, 100);  // suction of vacuum index 0
    settings.i32(20, 1);    // cut method

    mode.i16(0, 1);
    mode.ptr(offset::mode_record, &mode_record[1]);
    mode.i32(offset::mode_field8, 2);

    page.i16(0, 1);
    page.i32(4, 2);  // colour correction "Vivid"
    page.i32(12, 1);
    page.i32(40, 180);  // gamma

    module.ptr(offset::module_screens, screen_list);
    module.i32(offset::module_field12, 1);
    module.ptr(offset::module_callback, reinterpret_cast<const void*>(&collect_output));
    module.i32(offset::module_field20, 0);
    set_paths(helper_folder, "K_SCR0AB.DLL");
}

void Job_Blocks::set_paths(const std::string& helper_folder, const std::string& screen_name) {
    folder = helper_folder;
    halftone = folder + "\\K_HLF41X.DLL";
    utility = folder + "\\K_UTL02X.DLL";
    screen = folder + "\\" + screen_name;
    module.ptr(0, halftone.c_str());
    module.ptr(offset::module_utility, utility.c_str());
    screen_list[0] = screen.c_str();
    screen_list[1] = nullptr;
}

void Job_Blocks::set_cartridge(int option) {
    static const int32_t codes[] = {0xA111, 0xA1B1, 0xB1B1};
    mode_record[1] = codes[option];
    set_paths(folder, option == 0 ? "K_SCR0AB.DLL" : "K_SCR1AB.DLL");
}

std::vector<uint8_t> Page::rgb() const {
    std::vector<uint8_t> out;
    out.reserve(rgbx.size() / 4 * 3);
    for (std::size_t i = 0; i < rgbx.size(); i += 4) out.insert(out.end(), &rgbx[i], &rgbx[i] + 3);
    return out;
}

Page make_page(uint32_t width, uint32_t rows, Pattern pattern) {
    Page page{width, rows, std::vector<uint8_t>(std::size_t(width) * rows * 4)};
    uint32_t seed = 12345 + width * 31 + rows;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (uint32_t y = 0; y < rows; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &page.rgbx[(std::size_t(y) * width + x) * 4];
            switch (pattern) {
            case Pattern::noise:
                p[0] = next(), p[1] = next(), p[2] = next();
                break;
            case Pattern::stripes:  // vertical stripes of 5, a new colour every two rows
                p[0] = uint8_t((x / 5) * 40 + y / 2), p[1] = uint8_t(x / 5), p[2] = 200;
                break;
            case Pattern::uniform:
                p[0] = p[1] = p[2] = 255;
                break;
            case Pattern::runs_and_literals: {
                // Runs of 1 to 300 equal pixels between single pixels, so that runs longer than a
                // packet and literals of every length meet.
                const uint32_t block = (x + y * 7) % 301;
                if (block < 130 + y * 20) p[0] = p[1] = p[2] = uint8_t(y * 30);
                else p[0] = next(), p[1] = next(), p[2] = uint8_t(x);
                break;
            }
            }
            p[3] = 0;
        }
    }
    return page;
}

Band::Band(const Page& page, uint32_t top, uint32_t rows)
    : pixels(page.rgbx.begin() + std::ptrdiff_t(std::size_t(top) * page.width * 4),
             page.rgbx.begin() + std::ptrdiff_t(std::size_t(top + rows) * page.width * 4)) {
    const int32_t width = int32_t(page.width);
    size.i32(8, width);
    size.i32(12, int32_t(rows));
    data.i32(0, width * 4);
    point_data_at_pixels();
    rect.i32(4, int32_t(top));
    rect.i32(8, width);
    rect.i32(12, int32_t(top + rows));
}

Job_Module::Job_Module(const std::string& path) {
    const std::wstring wide_path(path.begin(), path.end());
    m_module = LoadLibraryW(wide_path.c_str());
    if (!m_module) return;
    m_init_job = reinterpret_cast<decltype(m_init_job)>(lookup("InitJob"));
    m_init_page = reinterpret_cast<decltype(m_init_page)>(lookup("InitPage"));
    m_band_out = reinterpret_cast<decltype(m_band_out)>(lookup("BandOut"));
    m_terminate_page = reinterpret_cast<decltype(m_terminate_page)>(lookup("TerminatePage"));
    m_destroy_job = reinterpret_cast<decltype(m_destroy_job)>(lookup("DestroyJob"));
    fail_call = reinterpret_cast<KorvaJobTest_FailCall_Fn>(lookup(korva_job_test::fail_call));
    call_count = reinterpret_cast<KorvaJobTest_CallCount_Fn>(lookup(korva_job_test::call_count));
    reset = reinterpret_cast<KorvaJobTest_Reset_Fn>(lookup(korva_job_test::reset));
    if (!m_init_job || !m_init_page || !m_band_out || !m_terminate_page || !m_destroy_job ||
        !fail_call || !call_count || !reset) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}

Job_Module::~Job_Module() {
    if (m_module) FreeLibrary(m_module);
}

FARPROC Job_Module::lookup(const char* name) { return GetProcAddress(m_module, name); }

namespace {
// Notes the entry point in the output log while it runs.
struct Running {
    explicit Running(const char* call) { output_log().running = call; }
    ~Running() { output_log().running.clear(); }
};
}  // namespace

int32_t Job_Module::init_job(uint32_t* handle, const void* media, const void* module) {
    Running running("InitJob");
    return m_init_job(handle, media, module);
}

int32_t Job_Module::init_job(uint32_t* handle, Job_Blocks& blocks) {
    return init_job(handle, blocks.media.data(), blocks.module.data());
}

int32_t Job_Module::init_page(uint32_t handle, const void* page) {
    Running running("InitPage");
    return m_init_page(handle, page);
}

int32_t Job_Module::band_out(uint32_t handle, const void* size, const void* data,
                             int32_t reserved, const void* rect, const void* zero) {
    Running running("BandOut");
    return m_band_out(handle, size, data, reserved, rect, zero);
}

int32_t Job_Module::band_out(uint32_t handle, Band& band) {
    return band_out(handle, band.size.data(), band.data.data(), band.reserved, band.rect.data(),
                    band.zero.data());
}

int32_t Job_Module::terminate_page(uint32_t handle) {
    Running running("TerminatePage");
    return m_terminate_page(handle);
}

int32_t Job_Module::destroy_job(uint32_t handle) {
    Running running("DestroyJob");
    return m_destroy_job(handle);
}

int32_t Job_Module::send_page(uint32_t handle, const Page& page) {
    for (uint32_t top = 0; top < page.rows; top += 2) {
        Band band(page, top, page.rows - top >= 2 ? 2 : 1);
        if (const int32_t result = band_out(handle, band)) return result;
    }
    return 0;
}

void Job_Module::run_job(Job_Blocks& blocks, const Page& page) {
    uint32_t handle = 0;
    ASSERT_EQ(init_job(&handle, blocks), 0);
    ASSERT_EQ(init_page(handle, blocks.page.data()), 0);
    ASSERT_EQ(send_page(handle, page), 0);
    ASSERT_EQ(terminate_page(handle), 0);
    ASSERT_EQ(destroy_job(handle), 0);
}

}  // namespace printjob_test
