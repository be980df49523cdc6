// The pictures of the progress windows as data: the maker's logo and the three pictures (a
// large-format printer feeding a sheet, a stack of folders, a warning sign), each drawn from a few
// filled boxes and triangles in a 16-colour palette and made into a device-independent bitmap at
// compile time. The resource module carries the bitmaps; tests read them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace progress_pictures {

// The sizes in pixels.
constexpr int logo_width = 112, logo_height = 24;
constexpr int printer_width = 74, printer_height = 80;
constexpr int folders_width = 74, folders_height = 80;
constexpr int warning_width = 79, warning_height = 79;

enum Colour : std::uint8_t {
    face, black, white, dark_grey, light_grey, navy, sky, yellow, red, green, tan, brown,
};

// Red, green, blue of each colour; the bitmaps' colour table holds 16 entries.
constexpr std::uint8_t palette[16][3] = {
    {192, 192, 192}, {0, 0, 0},     {255, 255, 255}, {96, 96, 96},   {224, 224, 224}, {0, 40, 120},
    {110, 170, 230}, {255, 210, 0}, {200, 30, 30},   {40, 170, 60},  {235, 195, 100}, {150, 100, 30},
};

// A filled box (x0, y0) to (x1, y1), right and bottom exclusive, or a filled triangle.
struct Shape {
    enum Kind : std::uint8_t { box, triangle };
    Kind kind;
    Colour colour;
    short x0, y0, x1, y1, x2, y2;
};

constexpr Shape box(Colour c, short x0, short y0, short x1, short y1) { return {Shape::box, c, x0, y0, x1, y1, 0, 0}; }
constexpr Shape triangle(Colour c, short x0, short y0, short x1, short y1, short x2, short y2) {
    return {Shape::triangle, c, x0, y0, x1, y1, x2, y2};
}

// clang-format off
constexpr Shape printer_shapes[] = {
    box(dark_grey, 10, 12, 64, 22),                                   // the roll
    box(black, 4, 21, 70, 45), box(light_grey, 5, 22, 69, 44),        // the body
    box(navy, 55, 25, 66, 31), box(green, 57, 34, 60, 37),            // panel and lamp
    box(black, 10, 38, 52, 40),                                       // the slot
    box(black, 10, 45, 14, 76), box(black, 60, 45, 64, 76),           // the stand
    box(black, 6, 76, 18, 79), box(black, 56, 76, 68, 79),
    box(black, 13, 39, 49, 67), box(white, 14, 40, 48, 66),           // the sheet coming out
    box(sky, 17, 44, 41, 46), box(sky, 17, 49, 45, 51),
    triangle(red, 20, 63, 31, 53, 42, 63),
};

constexpr Shape folders_shapes[] = {
    box(brown, 7, 13, 29, 19), box(tan, 8, 14, 28, 19), box(brown, 7, 18, 59, 47), box(tan, 8, 19, 58, 46),
    box(brown, 13, 25, 35, 31), box(tan, 14, 26, 34, 31), box(brown, 13, 30, 65, 59), box(tan, 14, 31, 64, 58),
    box(brown, 19, 37, 41, 43), box(tan, 20, 38, 40, 43), box(brown, 19, 42, 71, 71), box(tan, 20, 43, 70, 70),
    box(white, 26, 47, 64, 49), box(white, 26, 52, 56, 54),                                  // a label
};

constexpr Shape warning_shapes[] = {
    triangle(black, 39, 3, 1, 75, 77, 75),
    triangle(yellow, 39, 11, 8, 71, 70, 71),
    box(black, 36, 28, 43, 55), box(black, 36, 59, 43, 66),           // the exclamation mark
};

// The logo's letters, 5 x 7 each, the leftmost pixel in bit 4.
constexpr std::uint8_t logo_letters[5][7] = {
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
};
// clang-format on
constexpr int logo_scale = 3, logo_left = 4, logo_top = 2, logo_letter_step = 6 * logo_scale;

constexpr bool inside(const Shape& s, int x, int y) {
    if (s.kind == Shape::box) return x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1;
    // The pixel's centre against the three edges, in doubled coordinates: inside when on the same
    // side of all three, whichever way round the corners are given.
    const long px = 2 * x + 1, py = 2 * y + 1;
    const long ax = 2 * s.x0, ay = 2 * s.y0, bx = 2 * s.x1, by = 2 * s.y1, cx = 2 * s.x2, cy = 2 * s.y2;
    const long e0 = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const long e1 = (cx - bx) * (py - by) - (cy - by) * (px - bx);
    const long e2 = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// The colour at (x, y) of a picture of shapes: the last shape that covers it, else the face colour.
template <std::size_t N>
constexpr Colour shapes_colour(const Shape (&shapes)[N], int x, int y) {
    Colour c = face;
    for (const Shape& s : shapes)
        if (inside(s, x, y)) c = s.colour;
    return c;
}

constexpr Colour logo_colour(int x, int y) {
    const int column = x - logo_left, row = y - logo_top;
    if (x >= 96 && x < 108 && y >= 5 && y < 19) return red;
    if (column < 0 || row < 0 || row >= 7 * logo_scale) return navy;
    const int letter = column / logo_letter_step, within = column % logo_letter_step / logo_scale;
    if (letter >= 5 || within >= 5) return navy;
    return (logo_letters[letter][row / logo_scale] >> (4 - within)) & 1 ? white : navy;
}

// A device-independent bitmap of 4 bits per pixel: header, 16 colours, rows bottom-up.
constexpr std::size_t row_bytes(int width) { return static_cast<std::size_t>((width * 4 + 31) / 32 * 4); }
constexpr std::size_t header_bytes = 40 + 16 * 4;
constexpr std::size_t dib_bytes(int width, int height) { return header_bytes + row_bytes(width) * height; }

template <class Array>
constexpr void put_le(Array& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <int Width, int Height, class Paint>
constexpr std::array<std::uint8_t, dib_bytes(Width, Height)> make_dib(Paint paint) {
    std::array<std::uint8_t, dib_bytes(Width, Height)> out{};
    put_le(out, 0, 40, 4);
    put_le(out, 4, Width, 4);
    put_le(out, 8, Height, 4);
    put_le(out, 12, 1, 2);
    put_le(out, 14, 4, 2);
    put_le(out, 20, static_cast<std::uint32_t>(row_bytes(Width) * Height), 4);
    put_le(out, 32, 16, 4);
    for (int i = 0; i < 16; ++i) {
        out[40 + 4 * i] = palette[i][2];
        out[40 + 4 * i + 1] = palette[i][1];
        out[40 + 4 * i + 2] = palette[i][0];
    }
    for (int y = 0; y < Height; ++y) {
        const std::size_t row = header_bytes + row_bytes(Width) * static_cast<std::size_t>(Height - 1 - y);
        for (int x = 0; x < Width; ++x) {
            const std::uint8_t c = static_cast<std::uint8_t>(paint(x, y) & 0x0F);
            std::uint8_t& byte = out[row + static_cast<std::size_t>(x / 2)];
            byte = static_cast<std::uint8_t>(x % 2 ? (byte & 0xF0) | c : (byte & 0x0F) | (c << 4));
        }
    }
    return out;
}

constexpr auto logo_bitmap = make_dib<logo_width, logo_height>([](int x, int y) { return logo_colour(x, y); });
constexpr auto printer_bitmap =
    make_dib<printer_width, printer_height>([](int x, int y) { return shapes_colour(printer_shapes, x, y); });
constexpr auto folders_bitmap =
    make_dib<folders_width, folders_height>([](int x, int y) { return shapes_colour(folders_shapes, x, y); });
constexpr auto warning_bitmap =
    make_dib<warning_width, warning_height>([](int x, int y) { return shapes_colour(warning_shapes, x, y); });

}  // namespace progress_pictures
