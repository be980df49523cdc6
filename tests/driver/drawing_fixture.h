// Test fixture of the drawing actions: a configured device with a small page image, as the
// picture set-up would make it, and readers of what the actions drew.
#pragma once

#include <gtest/gtest.h>

#include <marlo9_render.h>

#include <cstdint>
#include <vector>

#include "device_fixture.h"
#include "resource_module_strings.h"

namespace test_support {

using Device = std::unique_ptr<RASTER_Driver, Device_Delete>;

constexpr int page_width = 20;   // W: the page image is W + 1 columns wide
constexpr int page_height = 10;  // H: and H + 1 rows high

// Makes the page image as the picture set-up does, (W + 1) x (H + 1) pixels, cleared.
inline void make_page_image(RASTER_Driver& device) {
    const int width = device.raster_width + 1, height = device.raster_height + 1;
    if (device.color_system == MX_Color_Indexed) {
        std::uint32_t palette[Raster_Buffer::palette_size];
        for (int i = 0; i < Raster_Buffer::palette_size; ++i) palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
        ASSERT_NE(device.page_image.allocate_palettized(width, height, palette), nullptr);
    } else {
        const int kind = device.color_system == MX_Color_RGB ? RASTER_KIND_RGB32 : RASTER_KIND_BITONAL;
        ASSERT_NE(device.page_image.allocate(width, height, kind, 1), nullptr);
    }
}

// A device of the host's entry and resolution, configured, with a W x H raster and its page image.
inline Device drawing_device(const Host_Definition& host, int width = page_width, int height = page_height) {
    Device device = device_for(host);
    device->establish_configuration();
    device->raster_width = width;
    device->raster_height = height;
    make_page_image(*device);
    return device;
}

inline Device drawing_device(int entry, int resolution = at_360, int width = page_width, int height = page_height) {
    Host_Definition host;
    host.select(entry, resolution);
    return drawing_device(host, width, height);
}

inline std::uint32_t pixel(const RASTER_Driver& device, int column, int row) {
    return kvi_get_pixel(device.page_image.write_access(), column, row);
}

inline const wchar_t* message_text(unsigned id) {
    for (const Resource_Text& entry : resource_module_texts)
        if (entry.id == id) return entry.text;
    return L"";
}

// Keeps the helpers' call log on, empty at the start, for one test.
struct Helper_Log {
    Helper_Log() {
        mx_test::record_helper_calls(true);
        mx_test::clear_helper_calls();
    }
    ~Helper_Log() {
        mx_test::record_helper_calls(false);
        mx_test::clear_helper_calls();
    }
    const std::vector<mx_test::Helper_Call>& calls() const { return mx_test::helper_calls(); }
};

}  // namespace test_support
