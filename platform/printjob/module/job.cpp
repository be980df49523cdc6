// The print-job module's jobs: their stages, the checks in each call and the stream each writes.
#include "job.h"

#include <iterator>
#include <map>
#include <memory>

#include <command_stream_format.h>

#include "job_checks.h"
#include "row_encoder.h"
#include "stream_output.h"

namespace korva_job {

namespace {

namespace fmt = korva_stream;

enum class Stage {
    started,       // after InitJob
    page_open,     // after InitPage: bands may come
    bands_closed,  // after a band of one row, which is the page's last
    page_ended,    // after TerminatePage
};

struct Job {
    Job(Output_Callback callback, uint32_t handle, const Job_Media_Block& media)
        : out(callback, int32_t(handle)),
          paper_width(media.paper_width),
          paper_height(media.paper_height),
          resolution(media.resolution_y) {}

    Stream_Output out;
    Stage stage = Stage::started;
    int32_t paper_width;
    int32_t paper_height;
    int32_t resolution;
    int32_t width = 0;  // of the bands; 0 before the first
    int32_t rows = 0;   // received on the page
    int32_t pages = 0;
    std::unique_ptr<Row_Encoder> encoder;
};

std::map<uint32_t, std::unique_ptr<Job>>& jobs() {
    static std::map<uint32_t, std::unique_ptr<Job>> all;
    return all;
}

Job* find_job(uint32_t handle) {
    auto it = jobs().find(handle);
    return it == jobs().end() ? nullptr : it->second.get();
}

uint32_t new_handle() {
    static uint32_t next = 0x4B4A0001;
    while (next == 0 || find_job(next)) ++next;
    return next++;
}

Result delivered(Job& job) { return job.out.finish() ? ok : spooler; }

void write_job_header(Stream_Output& out, const Job_Media_Block& m) {
    const uint8_t start[2] = {fmt::esc, fmt::job_start};
    out.put(start, 2);
    const uint8_t version[3] = {fmt::esc, fmt::parameter, fmt::cmd_version};
    out.put(version, 3);
    out.put_u16(fmt::version_length);
    out.put_u16(fmt::stream_version);

    const int32_t media[] = {m.version, m.mode_word2, m.mode_word3, m.resolution_x,
                             m.resolution_y, m.mode_word7, m.mode_word8, m.paper_width,
                             m.paper_height, m.printable_width, m.printable_height,
                             m.printable_width_again, m.printable_height_again, m.field52,
                             m.top_margin, m.media_code, m.mode_word10, m.field68, m.mode_word9,
                             m.paper_flags, m.field80, m.paper_source_code, m.paper_code,
                             m.field92, m.field96, m.mode_word4, m.field104, m.field108,
                             m.field112};
    static_assert(std::size(media) == fmt::media_fields);
    out.parameter(fmt::cmd_media, media, std::size(media));

    const Job_Settings_Block& s = *m.settings;
    const int32_t settings[] = {s.version,     s.flags,       s.density_factor, s.feed_offset,
                                s.path_delay,  s.paper_thick, s.suction,        s.cut_method};
    static_assert(std::size(settings) == fmt::settings_fields);
    out.parameter(fmt::cmd_settings, settings, std::size(settings));

    const Job_Mode_Block& o = *m.mode;
    int32_t mode[fmt::mode_fields] = {o.version, o.field8};
    for (int i = 0; i < 6; ++i) mode[2 + i] = o.reserved[i];
    for (int i = 0; i < mode_record_words; ++i) mode[8 + i] = o.cartridge_record[i];
    static_assert(8 + mode_record_words == fmt::mode_fields);
    out.parameter(fmt::cmd_mode, mode, std::size(mode));
}

void write_page_header(Stream_Output& out, const Job_Page_Block& p) {
    int32_t page[fmt::page_fields] = {p.version, p.color_correction, p.field8, p.field12};
    for (int i = 0; i < 6; ++i) page[4 + i] = p.reserved16[i];
    page[10] = p.gamma;
    for (int i = 0; i < 3; ++i) page[11 + i] = p.reserved44[i];
    out.parameter(fmt::cmd_page, page, std::size(page));
}

}  // namespace

Result init_job(uint32_t* handle, const Job_Media_Block* media, const Job_Module_Block* module) {
    // Without the handle's address the job cannot be handed back.
    if (!handle) return memory;
    if (Result r = check_media(media)) return r;
    if (Result r = check_module_block(module, *media)) return r;

    const uint32_t id = new_handle();
    Job& job = *jobs().emplace(id, std::make_unique<Job>(module->output, id, *media)).first->second;
    write_job_header(job.out, *media);
    if (!job.out.finish()) {
        jobs().erase(id);
        return spooler;
    }
    *handle = id;
    return ok;
}

Result init_page(uint32_t handle, const Job_Page_Block* page) {
    Job* job = find_job(handle);
    if (!job) return bad_handle;
    if (job->stage != Stage::started) return call_order;
    if (Result r = check_page(page)) return r;
    write_page_header(job->out, *page);
    job->stage = Stage::page_open;
    ++job->pages;
    return delivered(*job);
}

Result band_out(uint32_t handle, const Band_Size* size, const Band_Data* data, int32_t reserved,
                const Band_Rect* rect, const Zero_Record* zero) {
    Job* job = find_job(handle);
    if (!job) return bad_handle;
    if (job->stage != Stage::page_open) return call_order;
    const Band_Position position{job->paper_width, job->paper_height, job->resolution, job->width,
                                 job->rows};
    if (Result r = check_band(size, data, reserved, rect, zero, position)) return r;
    if (!job->encoder) job->encoder = std::make_unique<Row_Encoder>(std::size_t(size->width));

    const int32_t band[] = {rect->top, size->rows, size->width};
    job->out.parameter(fmt::cmd_band, band, std::size(band));
    for (int32_t r = 0; r < size->rows; ++r)
        job->encoder->encode(data->pixels + std::size_t(r) * std::size_t(data->row_bytes),
                             job->out);
    job->width = size->width;
    job->rows += size->rows;
    if (size->rows == 1) job->stage = Stage::bands_closed;
    return delivered(*job);
}

Result terminate_page(uint32_t handle) {
    Job* job = find_job(handle);
    if (!job) return bad_handle;
    if (job->stage != Stage::page_open && job->stage != Stage::bands_closed) return call_order;
    const int32_t end[] = {job->width, job->rows};
    job->out.parameter(fmt::cmd_page_end, end, std::size(end));
    job->stage = Stage::page_ended;
    return delivered(*job);
}

Result destroy_job(uint32_t handle) {
    Job* job = find_job(handle);
    if (!job) return bad_handle;
    if (job->stage != Stage::started && job->stage != Stage::page_ended) return call_order;
    const int32_t end[] = {job->pages};
    job->out.parameter(fmt::cmd_job_end, end, std::size(end));
    const Result result = delivered(*job);
    jobs().erase(handle);
    return result;
}

}  // namespace korva_job
