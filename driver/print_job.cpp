// The end of the picture: one complete job of the print-job module, with the page handed over two
// rows at a time, and every way out cleaned up.
#include "print_job.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>

#include "color_storage.h"
#include "copies_spool.h"
#include "device_state.h"
#include "errors.h"
#include "job_blocks.h"
#include "job_output.h"
#include "owned.h"
#include "progress_window.h"
#include "raster_driver.h"

namespace {
constexpr const wchar_t operation[] = L"RASTER_Driver::end_picture";
constexpr const wchar_t* source_file = source_path::raster;
constexpr const wchar_t job_module_name[] = L"K_RJOB12.DLL";

using Init_Job = int (*)(std::int32_t* handle, Job_Media_Block* media, Job_Module_Block* module);
using Init_Page = int (*)(std::int32_t handle, Job_Page_Block* page);
using Band_Out = int (*)(std::int32_t handle, Band_Size_Record* size, Band_Data_Record* data, std::int32_t zero,
                         Band_Rectangle* rectangle, Zero_Record* zero_record);
using End_Call = int (*)(std::int32_t handle);

// The print-job module, loaded for one job, with its five entry points.
struct Job_Module {
    Job_Module() = default;
    ~Job_Module() { free(); }
    Job_Module(const Job_Module&) = delete;
    Job_Module& operator=(const Job_Module&) = delete;

    void load(const wchar_t* path) {
        free();
        module = LoadLibraryW(path);
        if (!module) return;
        init_job = reinterpret_cast<Init_Job>(GetProcAddress(module, "InitJob"));
        init_page = reinterpret_cast<Init_Page>(GetProcAddress(module, "InitPage"));
        band_out = reinterpret_cast<Band_Out>(GetProcAddress(module, "BandOut"));
        terminate_page = reinterpret_cast<End_Call>(GetProcAddress(module, "TerminatePage"));
        destroy_job = reinterpret_cast<End_Call>(GetProcAddress(module, "DestroyJob"));
    }
    void free() {
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    bool complete() const { return module && init_job && init_page && band_out && terminate_page && destroy_job; }

    HMODULE module = nullptr;
    Init_Job init_job = nullptr;
    Init_Page init_page = nullptr;
    Band_Out band_out = nullptr;
    End_Call terminate_page = nullptr;
    End_Call destroy_job = nullptr;
};

// Everything one job takes hold of: its own row reader, module, band buffer, copies spool and
// progress window, and the device's open output channel, progress object and page image. Each is given back by a named step; each
// way out of the job runs the steps in the order that way requires. A step whose thing is already
// given back does nothing, so the destructor only finishes what an unforeseen exception left. The
// reader is declared first: its descriptor goes last on every path.
class Job_Holdings {
public:
    explicit Job_Holdings(RASTER_Driver& device) : m_device(device) {}
    ~Job_Holdings() {
        free_band_buffer();
        free_module();
        final_clean_up();
    }
    Job_Holdings(const Job_Holdings&) = delete;
    Job_Holdings& operator=(const Job_Holdings&) = delete;

    bool open_output() {
        m_output_open = m_device.m_plotter_io && m_device.m_plotter_io->open();
        return m_output_open;
    }
    Row_Reader& read_rows(KviRegion* region) { return m_reader.emplace(region); }
    Job_Module& load_module(const wchar_t* path) {
        m_module.load(path);
        return m_module;
    }
    Host_Buffer<std::uint8_t>& allocate_band_buffer(std::size_t bytes) {
        m_band_buffer = Host_Buffer<std::uint8_t>(bytes);
        return m_band_buffer;
    }
    Copies_Spool& spool() { return m_spool; }
    Spool_Progress& window() { return m_window; }

    // The steps.
    void release_page_image() { m_device.page_image.release(); }
    void forget_progress() { m_device.progress_object = nullptr; }
    void close_output() {
        if (!m_output_open) return;
        m_output_open = false;
        m_device.m_plotter_io->close();
    }
    void free_module() { m_module.free(); }
    void free_band_buffer() { m_band_buffer = Host_Buffer<std::uint8_t>(); }
    void close_spool() {
        m_spool.close_file();
        m_spool.free_chunk_list();
    }
    void end_window() { m_window.end(); }

    // The ways out.
    void after_cancel() {
        forget_progress();
        release_page_image();
    }
    void after_failed_open() {
        release_page_image();
        forget_progress();
    }
    void after_failed_start() {
        release_page_image();
        close_spool();
        forget_progress();
        close_output();
        free_module();
    }
    void after_failed_band() {
        close_spool();
        forget_progress();
        close_output();
        free_module();
        release_page_image();
        free_band_buffer();
        end_window();
    }
    // The page and the job are ended by the module before it goes.
    void end_job(std::int32_t handle) {
        free_band_buffer();
        m_module.terminate_page(handle);
        m_module.destroy_job(handle);
        free_module();
    }
    void final_clean_up() {
        close_spool();
        end_window();
        close_output();
        forget_progress();
        release_page_image();
    }

private:
    std::optional<Row_Reader> m_reader;
    Job_Module m_module;
    Host_Buffer<std::uint8_t> m_band_buffer;
    Copies_Spool m_spool;
    Spool_Progress m_window;
    RASTER_Driver& m_device;
    bool m_output_open = false;
};

[[noreturn]] void raise_job_error(int code) {
    MX_String text;
    job_error_text(code, text);
    raise_error(MSG_JOB_FAILURE, operation, text, revision::raster);
}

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
    if (depth == 24 && !grey) {
        // Whole pixels at a time: the three colour bytes as they are but black and white exchanged,
        // and 0 in the fourth.
        for (int k = 0; k < pixels; ++k) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(k), 4);
            pixel &= 0x00FFFFFFu;
            // Black and white both turn into the other by flipping every colour bit.
            const std::uint32_t flip = (pixel == 0) | (pixel == 0x00FFFFFFu);
            pixel ^= (0u - flip) & 0x00FFFFFFu;
            std::memcpy(out + 4 * static_cast<std::size_t>(k), &pixel, 4);
        }
        out += 4 * static_cast<std::size_t>(pixels);
    } else if (depth == 8) {
        std::uint32_t printed[256];
        for (int i = 0; i < 256; ++i) {
            const Color_Table_Entry& entry = device_state::color_table[i];
            printed[i] = static_cast<std::uint8_t>(entry.red) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(entry.green)) << 8 |
                         static_cast<std::uint32_t>(static_cast<std::uint8_t>(entry.blue)) << 16;
        }
        for (int k = 0; k < pixels; ++k) std::memcpy(out + 4 * static_cast<std::size_t>(k), &printed[row[k]], 4);
        out += 4 * static_cast<std::size_t>(pixels);
    } else if (depth == 24) {
        for (int k = 0; k < pixels; ++k) {
            std::uint8_t red = row[4 * k], green = row[4 * k + 1], blue = row[4 * k + 2];
            exchange_black_white(red, green, blue);
            if (!(red == green && green == blue)) red = green = blue = grey_of(red, green, blue);
            put_pixel(out, red, green, blue);
        }
    } else {
        // A set bit prints black, a clear one white: the eight pixels of a byte from a table.
        struct Eight {
            std::uint32_t pixels[8];
        };
        static const std::array<Eight, 256> printed = [] {
            std::array<Eight, 256> table{};
            for (unsigned bits = 0; bits < 256; ++bits)
                for (int i = 0; i < 8; ++i) table[bits].pixels[i] = (((bits >> (7 - i)) & 1u) - 1u) & 0x00FFFFFFu;
            return table;
        }();
        const int whole = pixels / 8 * 8;
        for (int k = 0; k < whole; k += 8)
            std::memcpy(out + 4 * static_cast<std::size_t>(k), printed[row[k / 8]].pixels, sizeof(Eight));
        if (whole < pixels)
            std::memcpy(out + 4 * static_cast<std::size_t>(whole), printed[row[whole / 8]].pixels,
                        4 * static_cast<std::size_t>(pixels - whole));
        out += 4 * static_cast<std::size_t>(pixels);
    }
    for (int i = 0; i < margin; ++i) put_pixel(out, 255, 255, 255);
    return true;
}

namespace {

// The plot-file name that the plot settings hold; empty when the host gives none.
MX_String plot_file_name(const MX_Plotter_Definition* definition) {
    MX_Smart_Pointer<MX_Shoebox> shoebox = definition ? definition->get_shoebox() : nullptr;
    MX_Smart_Pointer<MX_Planvex_Shoebox> settings = shoebox ? shoebox->get_planvex_shoebox() : nullptr;
    return settings ? settings->get_plot_file_name() : MX_String();
}

// The error that ends a job whose further copies the spool could not serve: it names the step
// and the copies that went out whole.
[[noreturn]] void raise_spool_error(device_state::Spool_Failure failure, std::int32_t sent, std::int32_t wanted) {
    wchar_t detail[160];
    std::swprintf(detail, 160, spool_failure_text(failure), static_cast<int>(sent), static_cast<int>(wanted));
    raise_error(MSG_JOB_FAILURE, operation, detail, revision::raster);
}

}  // namespace

void RASTER_Driver::end_picture() {
    const int depth = row_depth_of(color_system);
    Job_Holdings holdings(*this);
    if (is_cancelled()) {
        holdings.after_cancel();
        return;
    }
    const MX_String plot_file = plot_file_name(own_definition());
    if (!holdings.open_output()) {
        holdings.after_failed_open();
        raise_error(MSG_JOB_FAILURE, operation, L"m_plotter_io", revision::raster);
    }
    Row_Reader& reader = holdings.read_rows(page_image.region(page_image.width(), page_image.height(), 0, y_offset));
    if (!reader.usable()) {
        holdings.final_clean_up();
        return;
    }

    const Plot_File_Parts parts = split_plot_file_name(plot_file);
    Copies_Spool& spool = holdings.spool();
    spool.set_up(parts, copies, raster_height);

    MX_String module_path = MX_String(device_state::job_module_folder) + job_module_name;
    Job_Module& module = holdings.load_module(module_path);
    if (!module.complete()) {
        // The module loaded when the picture began; without it now the job cannot run.
        const bool loaded = module.module != nullptr;
        holdings.free_module();
        holdings.final_clean_up();
        raise_error(MSG_JOB_FAILURE, operation, loaded ? L"K_RJOB12.DLL entry points" : L"K_RJOB12.DLL",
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

    std::int32_t handle = 0;
    int code = module.init_job(&handle, &media, &module_block);
    if (code == 0) {
        build_page_block(page);
        code = module.init_page(handle, &page);
    }
    if (code != 0) {
        holdings.after_failed_start();
        raise_job_error(code);
    }

    const Host_Buffer<std::uint8_t>& band_buffer =
        holdings.allocate_band_buffer(8 * static_cast<std::size_t>(raster_width) + 8);
    if (!band_buffer) {
        // The job has started: it ends as after a failed band.
        holdings.after_failed_band();
        raise_error(MSG_MEMORY_ALLOCATION, source_file, L"band_buffer", revision::raster);
    }
    Spool_Progress& window = holdings.window();
    window.open(copies, raster_height, !parts.name.empty(), device_state::current_driver != nullptr);
    close_chunk();

    Band_Data_Record data{band_width * 4, band_buffer.get()};
    Zero_Record zero{};
    auto send = [&](std::int32_t top, std::int32_t rows) {
        Band_Size_Record size{0, 0, band_width, rows};
        Band_Rectangle rectangle{0, top, band_width, top + rows};
        if (int band_code = module.band_out(handle, &size, &data, 0, &rectangle, &zero)) {
            holdings.after_failed_band();
            raise_job_error(band_code);
        }
    };
    std::int32_t top = 0;
    bool waiting = false, ran_to_end = true, cancelled = false;
    for (std::int32_t r = y_offset; r < raster_height - y_offset; ++r) {
        window.advance();
        if (is_cancelled()) {
            copies = 1;
            ran_to_end = false;
            cancelled = true;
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
        close_chunk();
    }
    if (ran_to_end && waiting) {
        send(raster_height - y_offset - 1, 1);
        close_chunk();
    }

    holdings.end_job(handle);
    const std::int32_t sent = spool.replay(*this, copies, window);
    const device_state::Spool_Failure failure = device_state::spool_failure;
    cancelled = cancelled || spool.cancelled();
    holdings.final_clean_up();
    if (failure != device_state::Spool_Failure::none && !cancelled)
        raise_spool_error(failure, sent, spool.copies_wanted());
}
