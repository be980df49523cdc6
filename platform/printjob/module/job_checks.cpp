// The module's checks of the job blocks and the band records.
#include "job_checks.h"

#include <cstdint>
#include <cstring>

#include "helper_modules.h"

namespace korva_job {

namespace {

bool is_resolution(int32_t dpi) { return dpi == 360 || dpi == 720; }

bool is_cartridge(int32_t code) {
    return code == cartridge_single || code == cartridge_mixed || code == cartridge_double;
}

}  // namespace

Result check_media(const Job_Media_Block* media) {
    if (!media || media->version != 4) return unidentified;
    if (!is_resolution(media->resolution_x) || !is_resolution(media->resolution_y) ||
        !is_resolution(media->mode_word7) || !is_resolution(media->mode_word8))
        return unidentified;
    // The printable area lies on the paper and is repeated unchanged.
    if (media->paper_width <= 0 || media->paper_height <= 0 || media->printable_width <= 0 ||
        media->printable_height <= 0 || media->printable_width > media->paper_width ||
        media->printable_height > media->paper_height ||
        media->printable_width_again != media->printable_width ||
        media->printable_height_again != media->printable_height)
        return unidentified;
    if (!media->settings || media->settings->version != 1) return unidentified;
    if (!media->mode || media->mode->version != 1 || !media->mode->cartridge_record ||
        !is_cartridge(media->mode->cartridge_record[0]))
        return unidentified;
    return ok;
}

Result check_module_block(const Job_Module_Block* module, const Job_Media_Block& media) {
    if (!module || module->field12 != 1) return unidentified;
    if (!module->output) return spooler;
    if (!names_helper_module(module->halftone_module, "K_HLF41X.DLL") ||
        !names_helper_module(module->utility_module, "K_UTL02X.DLL"))
        return unidentified;
    // Cartridge option 0 screens with the one module, the others with the second.
    const char* screen = media.mode->cartridge_record[0] == cartridge_single ? "K_SCR0AB.DLL"
                                                                             : "K_SCR1AB.DLL";
    if (!module->screen_modules || !names_helper_module(module->screen_modules[0], screen) ||
        module->screen_modules[1] != nullptr)
        return unidentified;
    return ok;
}

Result check_page(const Job_Page_Block* page) {
    if (!page || page->version != 1) return unidentified;
    if (page->color_correction != 0 && page->color_correction != 2) return unidentified;
    if (page->gamma != 150 && page->gamma != 180 && page->gamma != 220) return unidentified;
    return ok;
}

Result check_band(const Band_Size* size, const Band_Data* data, int32_t reserved,
                  const Band_Rect* rect, const Zero_Record* zero, const Band_Position& page) {
    if (!size || !data || !rect || !zero || reserved != 0) return unidentified;
    if (zero->a != 0 || zero->b != 0 || zero->c != 0 || zero->d != 0) return unidentified;
    if (size->zero0 != 0 || size->zero1 != 0) return unidentified;
    const int32_t width = size->width;
    const int32_t rows = size->rows;
    if (rows != 1 && rows != 2) return unidentified;
    // The band is as wide as the bands before it and lies on the paper.
    if (width <= 0 || width > page.paper_width || (page.width != 0 && width != page.width))
        return unidentified;
    if (int64_t(data->row_bytes) != int64_t(width) * 4 || !data->pixels) return unidentified;
    // The band continues where the last one ended, and ends on the paper. At 720 dpi the caller
    // names the paper's length as twice its length at 360 dpi, rounded to the dot there, which
    // can fall one dot short of the paper itself: a band may end within that dot.
    const int32_t length_slack = page.resolution == 720 ? 1 : 0;
    if (rect->left != 0 || rect->right != width || rect->top != page.rows ||
        int64_t(rect->bottom) != int64_t(rect->top) + rows ||
        int64_t(rect->bottom) > int64_t(page.paper_height) + length_slack)
        return unidentified;
    // Band pixels carry red, green, blue and a zero byte.
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = data->pixels + std::size_t(r) * std::size_t(data->row_bytes);
        uint32_t any = 0;  // the fourth bytes of the row, or-ed a pixel at a time
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + std::size_t(x) * 4, 4);
            any |= pixel;
        }
        if (any & 0xFF000000u) return unidentified;
    }
    return ok;
}

}  // namespace korva_job
