// The graphics device interface: objects (brushes, pens, fonts, bitmaps) and device contexts,
// which draw nothing but record every text, rectangle and focus rectangle in the drawing log.
// Texts are measured with the fixed-pitch font model of win32_test.h.
#include "gdi_internal.h"
#include "window_internal.h"

#include <cstring>
#include <map>
#include <utility>

namespace win32_internal {
namespace {

// Handles are the map keys. Objects and contexts are numbered from separate bases in steps of
// 0x10, and handles are never reused. stock caches the handle made for each stock index, and log
// collects every record in call order.
struct gdi_registry {
    std::map<uintptr_t, std::unique_ptr<gdi_object>> objects;
    std::map<uintptr_t, std::unique_ptr<device_context>> dcs;
    std::map<int, HGDIOBJ> stock;
    std::vector<win32_test::draw_record> log;
    uintptr_t next_object = 0x100000;
    uintptr_t next_dc = 0x8000000;
};

gdi_registry& gdi() {
    // The registry is created once and never deleted, so it stays usable for the life of the
    // process.
    static gdi_registry* r = new gdi_registry;
    return *r;
}

// The classic system colours, by COLOR_ index.
COLORREF system_color(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_BTNFACE: return RGB(212, 208, 200);
        case COLOR_GRAYTEXT: return RGB(128, 128, 128);
        // Any index not listed here, COLOR_BTNTEXT for example, comes out black.
        default: return RGB(0, 0, 0);
    }
}

HGDIOBJ make_stock(int index) {
    auto object = std::make_unique<gdi_object>();
    object->stock = true;
    switch (index) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
        case NULL_BRUSH: {
            // The table is indexed by the stock index itself, so it relies on WHITE_BRUSH through
            // NULL_BRUSH being 0 through 5 in that order.
            static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                              RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
            object->type = OBJ_BRUSH;
            object->color = colors[index];
            break;
        }
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN:
            object->type = OBJ_PEN;
            // BLACK_PEN and NULL_PEN both come out black; only the handle tells them apart.
            object->color = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
            break;
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT:
            object->type = OBJ_FONT;
            object->face = L"System";
            break;
        case DEFAULT_PALETTE: object->type = OBJ_PAL; break;
        // For an unknown index no object is made. GetStockObject then caches nothing and answers
        // null.
        default: return nullptr;
    }
    // Stock objects are registered like any other object, but with the stock flag. Because of that
    // flag, DeleteObject keeps them and live_gdi_objects leaves them out of its count.
    return add_object(std::move(object));
}

// A brush's colour; a number below 32 is a system colour index plus one, as FillRect takes it.
COLORREF brush_color(HBRUSH brush) {
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // For example, (HBRUSH)(COLOR_WINDOW + 1) maps to system_color(COLOR_WINDOW), which is white.
    // A handle that is neither a small number nor a known object gives CLR_INVALID.
    if (value > 0 && value <= 31) return system_color(static_cast<int>(value) - 1);
    gdi_object* object = find_object(brush);
    return object ? object->color : CLR_INVALID;
}

bool is_brush(HBRUSH brush) {
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // Any value from 1 to 31 counts as a brush, even when it names no listed colour. Such a brush
    // then fills in black.
    if (value > 0 && value <= 31) return true;
    gdi_object* object = find_object(brush);
    return object && object->type == OBJ_BRUSH;
}

// A context's setting, and its replacement that answers the previous value.
template <class T>
T setting(HDC dc, T device_context::*field, T failure) {
    // The pointer to member lets one function serve every context setting. An unknown context
    // answers the given failure value.
    device_context* context = find_dc(dc);
    return context ? context->*field : failure;
}

template <class T>
T exchange_setting(HDC dc, T device_context::*field, T value, T failure) {
    device_context* context = find_dc(dc);
    return context ? std::exchange(context->*field, value) : failure;
}

int draw_rectangle(HDC dc, const RECT* rect, HBRUSH brush, win32_test::draw_record::kind_t kind) {
    device_context* context = find_dc(dc);
    // An unknown context, a null rectangle, or a handle that is not a brush (a pen, say) answers
    // 0, and nothing is recorded.
    if (!context || !rect || !is_brush(brush)) return 0;
    // The record holds the context's text colour, background colour and mode as they are at the
    // moment of the call.
    win32_test::draw_record entry = record_of(dc, *context, kind);
    entry.rect = *rect;
    entry.brush_color = brush_color(brush);
    record(entry);
    return 1;
}

}  // namespace

gdi_object* find_object(HGDIOBJ handle) {
    auto& objects = gdi().objects;
    // The handle's numeric value is the key. A null handle is never found, because numbering
    // starts well above zero.
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second.get();
}

device_context* find_dc(HDC handle) {
    auto& dcs = gdi().dcs;
    auto it = dcs.find(reinterpret_cast<uintptr_t>(handle));
    return it == dcs.end() ? nullptr : it->second.get();
}

HGDIOBJ add_object(std::unique_ptr<gdi_object> object) {
    gdi_registry& r = gdi();
    const uintptr_t handle = r.next_object;
    // For example, the first object is 0x100000 and the next is 0x100010. Object and context
    // handles start far apart so that GetObjectType can tell them apart.
    r.next_object += 0x10;
    r.objects.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

HDC add_dc(std::unique_ptr<device_context> dc) {
    gdi_registry& r = gdi();
    const uintptr_t handle = r.next_dc;
    r.next_dc += 0x10;
    // Every new context starts with the stock white brush, black pen, system font and default
    // palette. The first context therefore also creates those stock objects.
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->pen = GetStockObject(BLACK_PEN);
    dc->font = GetStockObject(SYSTEM_FONT);
    dc->palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    r.dcs.emplace(handle, std::move(dc));
    return reinterpret_cast<HDC>(handle);
}

// Only the context is erased; objects selected into it stay registered.
void remove_dc(HDC handle) { gdi().dcs.erase(reinterpret_cast<uintptr_t>(handle)); }

// The log grows without limit until clear_drawing_log empties it.
void record(win32_test::draw_record entry) { gdi().log.push_back(std::move(entry)); }

win32_test::draw_record record_of(HDC dc, const device_context& context,
                                  win32_test::draw_record::kind_t kind) {
    // The record is value-initialised, so any field a caller does not set is zero. For example, a
    // record without a rectangle has an all-zero rect.
    win32_test::draw_record entry{};
    entry.kind = kind;
    entry.window = context.window;
    entry.dc = dc;
    entry.text_color = context.text_color;
    entry.back_color = context.back_color;
    entry.back_mode = context.back_mode;
    return entry;
}

// Only the face and point size are kept; the other arguments are ignored.
HFONT create_font(LPCWSTR face, int point_size, int, bool, int) {
    auto object = std::make_unique<gdi_object>();
    object->type = OBJ_FONT;
    object->face = face ? face : L"";
    object->point_size = point_size;
    return static_cast<HFONT>(add_object(std::move(object)));
}

HDC create_window_dc(HWND handle, bool) {
    window* w = find(handle);
    // A null window is allowed and gives a context tied to no window. A non-null handle that is
    // not a known window gives null.
    if (handle && !w) return nullptr;
    auto context = std::make_unique<device_context>();
    context->window = handle;
    HDC dc = add_dc(std::move(context));
    // If the window has a font set, it replaces the system font in the new context.
    if (w && w->font) find_dc(dc)->font = w->font;
    return dc;
}

}  // namespace win32_internal

using namespace win32_internal;

namespace win32_test {

// The caller gets a copy, so later drawing does not change the vector it holds.
std::vector<draw_record> drawing_log() { return gdi().log; }

void clear_drawing_log() { gdi().log.clear(); }

// Every open context counts, plus each non-stock object. Brushes from GetSysColorBrush are marked
// stock, so they are not counted.
long live_gdi_objects() {
    long count = static_cast<long>(gdi().dcs.size());
    for (auto& entry : gdi().objects)
        if (!entry.second->stock) ++count;
    return count;
}

}  // namespace win32_test

extern "C" {

HDC WINAPI GetDC(HWND window) { return create_window_dc(window, false); }

HDC WINAPI GetWindowDC(HWND window) { return create_window_dc(window, false); }

int WINAPI ReleaseDC(HWND, HDC dc) {
    device_context* context = find_dc(dc);
    // ReleaseDC refuses memory contexts and answers 0; those are removed with DeleteDC.
    if (!context || context->memory) return 0;
    remove_dc(dc);
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC dc) {
    // A non-null source context must be known. The new memory context has no window and gets the
    // same default selections as any other context.
    if (dc && !find_dc(dc)) return nullptr;
    auto context = std::make_unique<device_context>();
    context->memory = true;
    return add_dc(std::move(context));
}

BOOL WINAPI DeleteDC(HDC dc) {
    if (!find_dc(dc)) return FALSE;
    remove_dc(dc);
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int index) {
    auto& stock = gdi().stock;
    auto it = stock.find(index);
    // Each index is created once and then cached, so every call answers the same handle.
    if (it != stock.end()) return it->second;
    HGDIOBJ object = make_stock(index);
    if (object) stock.emplace(index, object);
    return object;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    device_context* context = find_dc(dc);
    gdi_object* o = find_object(object);
    // An unknown context or object answers null, and nothing is changed.
    if (!context || !o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
        case OBJ_BRUSH: slot = &context->brush; break;
        case OBJ_PEN: slot = &context->pen; break;
        case OBJ_FONT: slot = &context->font; break;
        case OBJ_BITMAP: slot = &context->bitmap; break;
        default:
            return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(GDI_ERROR));  // palettes: SelectPalette
    }
    HGDIOBJ previous = *slot;
    *slot = object;
    // The previous handle is returned so the caller can select it back later. Nothing checks that
    // the object selected now stays alive.
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    gdi_object* o = find_object(object);
    if (!o) return FALSE;
    // Deleting a stock object reports success but leaves it registered, so its handle keeps
    // working.
    if (!o->stock) gdi().objects.erase(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    if (gdi_object* o = find_object(object)) return o->type;
    // Context handles answer the same query: OBJ_MEMDC for a memory context and OBJ_DC for any
    // other.
    if (device_context* dc = find_dc(reinterpret_cast<HDC>(object))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    gdi_object* o = find_object(object);
    // Only bitmaps whose resource data is at least one header long can be described; every other
    // object answers 0.
    if (!o || o->type != OBJ_BITMAP || !o->bits || o->size < sizeof(BITMAPINFOHEADER)) return 0;
    // A null buffer asks for the size only, which is the size of BITMAP.
    if (!buffer) return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAPINFOHEADER header;
    std::memcpy(&header, o->bits, sizeof header);
    BITMAP bitmap{};
    bitmap.bmWidth = header.biWidth;
    // A negative height, which marks a top-down bitmap, is reported as a positive one.
    bitmap.bmHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    bitmap.bmPlanes = header.biPlanes;
    bitmap.bmBitsPixel = header.biBitCount;
    // Rows of a bitmap object are padded to 16 bits.
    bitmap.bmWidthBytes = (header.biWidth * header.biBitCount + 15) / 16 * 2;
    std::memcpy(buffer, &bitmap, sizeof bitmap);
    return static_cast<int>(sizeof bitmap);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto object = std::make_unique<gdi_object>();
    object->type = OBJ_BRUSH;
    object->color = color;
    return static_cast<HBRUSH>(add_object(std::move(object)));
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    // One stock-like brush per system colour, kept for the process.
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    auto it = brushes->find(index);
    if (it != brushes->end()) return it->second;
    auto object = std::make_unique<gdi_object>();
    object->type = OBJ_BRUSH;
    object->stock = true;
    object->color = system_color(index);
    HBRUSH brush = static_cast<HBRUSH>(add_object(std::move(object)));
    brushes->emplace(index, brush);
    return brush;
}

DWORD WINAPI GetSysColor(int index) { return system_color(index); }

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    return exchange_setting(dc, &device_context::text_color, color, CLR_INVALID);
}

COLORREF WINAPI GetTextColor(HDC dc) { return setting(dc, &device_context::text_color, CLR_INVALID); }

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    return exchange_setting(dc, &device_context::back_color, color, CLR_INVALID);
}

COLORREF WINAPI GetBkColor(HDC dc) { return setting(dc, &device_context::back_color, CLR_INVALID); }

int WINAPI SetBkMode(HDC dc, int mode) {
    // Any other mode answers 0 and leaves the context unchanged.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return exchange_setting(dc, &device_context::back_mode, mode, 0);
}

int WINAPI GetBkMode(HDC dc) { return setting(dc, &device_context::back_mode, 0); }

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT*) {
    device_context* context = find_dc(dc);
    // text may be null only when count is 0.
    if (!context || (count && !text)) return FALSE;
    win32_test::draw_record entry = record_of(dc, *context, win32_test::draw_record::text);
    entry.x = x;
    entry.y = y;
    entry.options = options;
    // Without a rectangle, the record's rect stays all zero.
    if (rect) entry.rect = *rect;
    // Exactly count characters are stored, so the text needs no terminating zero.
    if (count) entry.string.assign(text, count);
    record(entry);
    return TRUE;
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // A negative count is rejected; any other count is passed on with no options and no rectangle.
    return count < 0 ? FALSE : ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR, int count, LPSIZE size) {
    if (!find_dc(dc) || !size || count < 0) return FALSE;
    // The characters are not looked at, and the selected font is ignored. The width is count times
    // the fixed character width, so five characters measure 5 * font_char_width, and the height is
    // always font_char_height.
    size->cx = count * win32_test::font_char_width;
    size->cy = win32_test::font_char_height;
    return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return draw_rectangle(dc, rect, brush, win32_test::draw_record::fill_rect);
}

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return draw_rectangle(dc, rect, brush, win32_test::draw_record::frame_rect);
}

BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
    device_context* context = find_dc(dc);
    if (!context || !rect) return FALSE;
    // A focus rectangle is recorded with no brush colour, only the context's colours and mode.
    win32_test::draw_record entry = record_of(dc, *context, win32_test::draw_record::focus_rect);
    entry.rect = *rect;
    record(entry);
    return TRUE;
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (!resource) return nullptr;
    auto object = std::make_unique<gdi_object>();
    object->type = OBJ_BITMAP;
    // The object stores a pointer to the locked resource data and its size. GetObjectW reads the
    // bitmap header from there.
    object->bits = LockResource(LoadResource(instance, resource));
    object->size = SizeofResource(instance, resource);
    return static_cast<HBITMAP>(add_object(std::move(object)));
}

}  // extern "C"
