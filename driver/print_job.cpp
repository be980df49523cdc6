// The end of the picture: one complete job of the print-job module, with the page handed over two
// rows at a time, and every way out cleaned up.
#include "print_job.h"

#include <cstdlib>

#include "color_storage.h"
#include "device_state.h"
#include "errors.h"
#include "job_blocks.h"
#include "job_output.h"
#include "owned.h"
#include "raster_driver.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::end_picture";
constexpr const wchar_t job_module_name[] = L"K_RJOB12.DLL";

using Init_Job = int (*)(std::int32_t* handle, Job_Media_Block* media, Job_Module_Block* module);
using Init_Page = int (*)(std::int32_t handle, Job_Page_Block* page);
using Band_Out = int (*)(std::int32_t handle, Band_Size_Record* size, Band_Data_Record* data, std::int32_t zero,
                         Band_Rectangle* rectangle, Zero_Record* zero_record);
using End_Call = int (*)(std::int32_t handle);

// The print-job module, loaded for one job, with its five entry points.
struct Job_Module {
    explicit Job_Module(const wchar_t* path) : module(LoadLibraryW(path)) {
        if (!module) return;
        init_job = reinterpret_cast<Init_Job>(GetProcAddress(module, "InitJob"));
        init_page = reinterpret_cast<Init_Page>(GetProcAddress(module, "InitPage"));
        band_out = reinterpret_cast<Band_Out>(GetProcAddress(module, "BandOut"));
        terminate_page = reinterpret_cast<End_Call>(GetProcAddress(module, "TerminatePage"));
        destroy_job = reinterpret_cast<End_Call>(GetProcAddress(module, "DestroyJob"));
    }
    ~Job_Module() { free(); }
    void free() {
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    bool complete() const { return module && init_job && init_page && band_out && terminate_page && destroy_job; }

    HMODULE module;
    Init_Job init_job = nullptr;
    Init_Page init_page = nullptr;
    Band_Out band_out = nullptr;
    End_Call terminate_page = nullptr;
    End_Call destroy_job = nullptr;
};

void put_pixel(std::uint8_t*& out, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    out[0] = red;
    out[1] = green;
    out[2] = blue;
    out[3] = 0;
    out += 4;
}
}  // namespace

Row_Reader::Row_Reader(KviRegion* region) : m_region(region) {
    if (!m_region) return;
    void* storage = std::malloc(kvi_sizeof_row_descriptor());
    if (!storage) return;
    const std::size_t capacity = static_cast<std::size_t>(kvi_region_row_length(m_region)) * 4;
    m_descriptor = kvi_row_descriptor_construct(storage, capacity);
    if (!m_descriptor) std::free(storage);
}

Row_Reader::~Row_Reader() {
    if (!m_descriptor) return;
    kvi_row_descriptor_destroy(m_descriptor);
    std::free(m_descriptor);
}

int row_depth_of(int color_system) {
    switch (color_system) {
        case MX_Color_Indexed: return 8;
        case MX_Color_Bitonal: return 1;
        default: return 24;
    }
}

bool extract_band_row(Row_Reader& reader, int n, int depth, int grey, std::uint8_t* destination, int margin) {
    if (!reader.usable() || !kvi_region_has_row(reader.region())) return false;
    if (!kvi_region_read_row(reader.region(), reader.descriptor())) return false;
    const std::uint8_t* row = kvi_row_descriptor_bytes(reader.descriptor());
    const std::size_t length = kvi_row_descriptor_length(reader.descriptor());
    // Never read beyond the row the library gave.
    const std::size_t available = depth == 24 ? length / 4 : (depth == 8 ? length : length * 8);
    if (n < 0) n = 0;
    const int pixels = static_cast<std::size_t>(n) > available ? static_cast<int>(available) : n;

    std::uint8_t* out = destination;
    for (int i = 0; i < margin; ++i) put_pixel(out, 255, 255, 255);
    for (int k = 0; k < pixels; ++k) {
        if (depth == 24) {
            std::uint8_t red = row[4 * k], green = row[4 * k + 1], blue = row[4 * k + 2];
            exchange_black_white(red, green, blue);
            if (grey && !(red == green && green == blue)) red = green = blue = grey_of(red, green, blue);
            put_pixel(out, red, green, blue);
        } else if (depth == 8) {
            const Color_Table_Entry& printed = device_state::color_table[row[k]];
            put_pixel(out, static_cast<std::uint8_t>(printed.red), static_cast<std::uint8_t>(printed.green),
                      static_cast<std::uint8_t>(printed.blue));
        } else {
            const bool black = (row[k / 8] >> (7 - (k % 8))) & 1;
            put_pixel(out, black ? 0 : 255, black ? 0 : 255, black ? 0 : 255);
        }
    }
    for (int i = 0; i < margin; ++i) put_pixel(out, 255, 255, 255);
    return true;
}

void RASTER_Driver::end_picture() {
    const int depth = row_depth_of(color_system);
    if (is_cancelled()) {
        progress_object = nullptr;
        page_image.release();
        return;
    }
    if (!m_plotter_io || !m_plotter_io->open()) {
        page_image.release();
        progress_object = nullptr;
        raise_error(MSG_JOB_FAILURE, operation, L"m_plotter_io", revision::raster);
    }
    // From here every way out closes the channel, forgets the progress object and releases the
    // page image; the reader's descriptor goes last.
    Row_Reader reader(page_image.region(page_image.width(), page_image.height(), 0, y_offset));
    auto finish = [this] {
        m_plotter_io->close();
        progress_object = nullptr;
        page_image.release();
    };
    if (!reader.usable()) {
        finish();
        return;
    }

    MX_String module_path = MX_String(device_state::job_module_folder) + job_module_name;
    Job_Module module(module_path);
    if (!module.complete()) {
        // The module loaded when the picture began; without it now the job cannot run.
        module.free();
        finish();
        raise_error(MSG_JOB_FAILURE, operation, module.module ? L"K_RJOB12.DLL entry points" : L"K_RJOB12.DLL",
                    revision::raster);
    }

    Job_Media_Block media{};
    Job_Settings_Block settings{};
    Job_Mode_Block mode{};
    Job_Module_Block module_block{};
    Job_Page_Block page{};
    build_media_block(media);
    build_print_settings_block(settings);
    build_mode_block(mode);
    media.settings_block = &settings;
    media.mode_block = &mode;
    build_module_block(module_block);
    if (device_state::grey_rows || device_state::grey_palette || depth == 1) media.mode_word_3 = 0;

    auto fail_start = [&](int code) {
        page_image.release();
        progress_object = nullptr;
        m_plotter_io->close();
        module.free();
        MX_String text;
        job_error_text(code, text);
        raise_error(MSG_JOB_FAILURE, operation, text, revision::raster);
    };
    std::int32_t handle = 0;
    if (int code = module.init_job(&handle, &media, &module_block)) fail_start(code);
    build_page_block(page);
    if (int code = module.init_page(handle, &page)) fail_start(code);

    const std::size_t band_bytes = 8 * static_cast<std::size_t>(raster_width) + 8;
    Host_Buffer<std::uint8_t> band_buffer(band_bytes);
    auto fail_band = [&](int code, int message, const wchar_t* detail) {
        progress_object = nullptr;
        m_plotter_io->close();
        module.free();
        page_image.release();
        band_buffer = Host_Buffer<std::uint8_t>();
        MX_String text = detail ? MX_String(detail) : MX_String();
        if (!detail) job_error_text(code, text);
        raise_error(message, operation, text, revision::raster);
    };
    if (!band_buffer) fail_band(0, MSG_MEMORY_ALLOCATION, L"band_buffer");

    Band_Data_Record data{band_width * 4, band_buffer.get()};
    Zero_Record zero{};
    auto send = [&](std::int32_t top, std::int32_t rows) {
        Band_Size_Record size{0, 0, band_width, rows};
        Band_Rectangle rectangle{0, top, band_width, top + rows};
        if (int code = module.band_out(handle, &size, &data, 0, &rectangle, &zero)) fail_band(code, MSG_JOB_FAILURE, nullptr);
    };
    std::int32_t top = 0;
    bool waiting = false, ran_to_end = true;
    for (std::int32_t r = y_offset; r < raster_height - y_offset; ++r) {
        if (is_cancelled()) {
            copies = 1;
            ran_to_end = false;
            break;
        }
        std::uint8_t* destination = band_buffer.get() + (waiting ? static_cast<std::size_t>(band_width) * 4 : 0);
        if (!extract_band_row(reader, raster_width, depth, device_state::grey_rows, destination, 0)) {
            ran_to_end = false;
            break;
        }
        if (waiting) {
            send(top, 2);
            top += 2;
        }
        waiting = !waiting;
    }
    if (ran_to_end && waiting) send(raster_height - y_offset - 1, 1);

    band_buffer = Host_Buffer<std::uint8_t>();
    module.terminate_page(handle);
    module.destroy_job(handle);
    module.free();
    finish();
}
