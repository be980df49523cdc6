// Test harness that plays the driver's side of a print job: the job blocks built byte by byte at
// the records' offsets (32-bit addresses; on x86-64 the moved offsets), the module loaded with
// LoadLibraryW, the band records, and the output callback collecting the chunks per call.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <printjob_test_switch.h>

namespace printjob_test {

constexpr bool wide = sizeof(void*) == 8;
// A field's offset: with 32-bit addresses, and on x86-64 where an address field before it moved it.
constexpr std::size_t at(std::size_t offset32, std::size_t offset64) {
    return wide ? offset64 : offset32;
}

// A zero-filled record with 8-byte alignment, written field by field.
class Record {
public:
    explicit Record(std::size_t size) : m_words((size + 7) / 8), m_size(size) {}
    void* data() { return m_words.data(); }
    const void* data() const { return m_words.data(); }
    std::size_t size() const { return m_size; }
    void i16(std::size_t offset, int16_t value) { put(offset, &value, 2); }
    void i32(std::size_t offset, int32_t value) { put(offset, &value, 4); }
    void ptr(std::size_t offset, const void* value) { put(offset, &value, sizeof value); }
    int32_t get32(std::size_t offset) const {
        int32_t value;
        std::memcpy(&value, bytes() + offset, 4);
        return value;
    }
    int16_t get16(std::size_t offset) const {
        int16_t value;
        std::memcpy(&value, bytes() + offset, 2);
        return value;
    }

private:
    void put(std::size_t offset, const void* value, std::size_t size) {
        std::memcpy(reinterpret_cast<uint8_t*>(m_words.data()) + offset, value, size);
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_words.data()); }
    std::vector<uint64_t> m_words;
    std::size_t m_size;
};

// Offsets of the address fields and the fields after them.
namespace offset {
constexpr std::size_t media_settings = at(116, 120);
constexpr std::size_t media_mode = at(120, 128);
constexpr std::size_t mode_record = at(4, 8);
constexpr std::size_t mode_field8 = at(8, 16);
constexpr std::size_t mode_reserved = at(12, 20);
constexpr std::size_t module_utility = at(4, 8);
constexpr std::size_t module_screens = at(8, 16);
constexpr std::size_t module_field12 = at(12, 24);
constexpr std::size_t module_callback = at(16, 32);
constexpr std::size_t module_field20 = at(20, 40);
constexpr std::size_t band_data_pixels = at(4, 8);
}  // namespace offset

using Output_Callback = int32_t (*)(int32_t ignored, const void* bytes, int32_t count);

// The output callback's record: the chunks and the entry point that was running for each.
struct Chunk {
    std::string call;
    std::vector<uint8_t> bytes;
};
struct Output_Log {
    std::vector<Chunk> chunks;
    std::string running;        // the entry point being called, empty outside the calls
    int refuse_from = -1;       // the chunk (0-based) from which the callback answers 0
    std::vector<uint8_t> stream() const;
    std::size_t count_of(const std::string& call) const;
};
// The log the callback below writes to (one per test process).
Output_Log& output_log();
int32_t collect_output(int32_t ignored, const void* bytes, int32_t count);

// The five job blocks with the values the driver gives them for a colour job on Uncoated Bond
// at 720 dpi, cartridge option 0, on A4-sized paper; the helper paths name the files in `folder`
// in the driver's form (the folder, a backslash, the name).
struct Job_Blocks {
    explicit Job_Blocks(const std::string& folder = built_drv_folder());

    static std::string built_drv_folder();
    // The helper paths, as the module block points at them.
    void set_paths(const std::string& folder, const std::string& screen_name);
    // A cartridge option: the mode record's cartridge code and the screen module it goes with.
    void set_cartridge(int option);

    Record media{at(124, 136)};
    Record settings{24};
    Record mode{at(36, 48)};
    Record page{56};
    Record module{at(24, 48)};
    std::array<int32_t, 16> mode_record{};  // the print-mode record; the mode block points at word 1
    std::string halftone, utility, screen;
    const char* screen_list[2] = {nullptr, nullptr};
    std::string folder;
};

// A page as the driver hands it over: rows of four-byte pixels (red, green, blue, 0).
struct Page {
    uint32_t width = 0;
    uint32_t rows = 0;
    std::vector<uint8_t> rgbx;
    std::vector<uint8_t> rgb() const;  // the pixels without the zero byte
};
enum class Pattern { noise, stripes, uniform, runs_and_literals };
Page make_page(uint32_t width, uint32_t rows, Pattern pattern);

// One band as BandOut receives it: rows `top` and following (one or two) of a page.
struct Band {
    Band(const Page& page, uint32_t top, uint32_t rows);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    std::vector<uint8_t> pixels;
    Record size{16};
    Record data{at(8, 16)};
    int32_t reserved = 0;
    Record rect{16};
    Record zero{12};
    void point_data_at_pixels() { data.ptr(offset::band_data_pixels, pixels.data()); }
};

// The print-job module, loaded through LoadLibraryW from a path (by default the build's
// host/drv/K_RJOB12.DLL), with its entry points; each call notes its name in the output log.
class Job_Module {
public:
    explicit Job_Module(const std::string& path = Job_Blocks::built_drv_folder() + "/K_RJOB12.DLL");
    ~Job_Module();
    Job_Module(const Job_Module&) = delete;
    Job_Module& operator=(const Job_Module&) = delete;

    bool loaded() const { return m_module != nullptr; }

    int32_t init_job(uint32_t* handle, const void* media, const void* module);
    int32_t init_job(uint32_t* handle, Job_Blocks& blocks);
    int32_t init_page(uint32_t handle, const void* page);
    int32_t band_out(uint32_t handle, const void* size, const void* data, int32_t reserved,
                     const void* rect, const void* zero);
    int32_t band_out(uint32_t handle, Band& band);
    int32_t terminate_page(uint32_t handle);
    int32_t destroy_job(uint32_t handle);

    // The page in bands of two rows and a last band of one for an odd count, as the driver
    // sends it; the first non-zero answer, or 0.
    int32_t send_page(uint32_t handle, const Page& page);
    // A whole job: InitJob, InitPage, the bands, TerminatePage, DestroyJob; all must answer 0.
    void run_job(Job_Blocks& blocks, const Page& page);

    KorvaJobTest_FailCall_Fn fail_call = nullptr;
    KorvaJobTest_CallCount_Fn call_count = nullptr;
    KorvaJobTest_Reset_Fn reset = nullptr;

private:
    HMODULE m_module = nullptr;
    FARPROC lookup(const char* name);
    int32_t (*m_init_job)(uint32_t*, const void*, const void*) = nullptr;
    int32_t (*m_init_page)(uint32_t, const void*) = nullptr;
    int32_t (*m_band_out)(uint32_t, const void*, const void*, int32_t, const void*,
                          const void*) = nullptr;
    int32_t (*m_terminate_page)(uint32_t) = nullptr;
    int32_t (*m_destroy_job)(uint32_t) = nullptr;
};

}  // namespace printjob_test
