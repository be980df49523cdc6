// Test hooks of the Windows stand-in: the process-wide log of message boxes, the answer that a
// message box gives, the references a loaded module holds, the windows that exist, what the
// device contexts drew, the display's palette, writes to files that go wrong and the opens of
// files.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace win32_test {

struct message_box_record {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// Every message box shown so far, in order.
WIN32_API std::vector<message_box_record> message_boxes();
WIN32_API void clear_message_boxes();

// On: every message box is also printed as "caption: text" on stderr (the tools turn it on).
WIN32_API void set_message_box_echo(bool on);

// Answers the message boxes from now on; an empty handler restores the default answer IDOK.
WIN32_API void set_message_box_handler(std::function<int(const message_box_record&)> handler);

// The LoadLibraryW references that keep a module loaded; 0 when the handle is no loaded module.
WIN32_API long module_references(HMODULE module);

// The top-level windows that exist, oldest first.
WIN32_API std::vector<HWND> top_level_windows();

// Destroys every window that still exists (children with their parents).
WIN32_API void destroy_all_windows();

// Paints every visible window that needs it, as the system does whenever a message loop waits
// for input (the scripted user's modal loop does this before each action).
WIN32_API void paint_pending();

// What a device context drew, in order.
struct draw_record {
    enum kind_t { text, fill_rect, frame_rect, focus_rect, select_palette, realize_palette };
    kind_t kind;
    HWND window;  // the window the context draws on; null for a memory or screen context
    HDC dc;
    RECT rect;    // the rectangle drawn, or a text's clipping/opaque rectangle
    int x, y;     // a text's position
    std::wstring string;
    UINT options;  // a text's ExtTextOut options
    COLORREF text_color, back_color;
    int back_mode;
    COLORREF brush_color;  // as the brush was created (a palette-relative colour stays one)
    HPALETTE palette;      // the palette selected, or the context's palette when realised
    bool background;       // a palette selected as background palette
    UINT count;            // the entries a realisation mapped
};
WIN32_API std::vector<draw_record> drawing_log();
WIN32_API void clear_drawing_log();

// The fixed-pitch font model: every character of every font is this wide and high.
constexpr int font_char_width = 6;
constexpr int font_char_height = 13;

// The display: with a palette, the system palette has 256 entries (the twenty static colours at
// 0-9 and 246-255); without, none. Without is the default.
WIN32_API void set_display_palette(bool has_palette);
WIN32_API void set_system_palette_entry(UINT index, PALETTEENTRY entry);
// Back to the default display: no palette, the default system palette.
WIN32_API void reset_display();

// Graphics objects (brushes, palettes, fonts, bitmaps, contexts) that exist, stock objects left
// out.
WIN32_API long live_gdi_objects();

// Writes to files that go wrong: the nth write from now (1: the next one; a WriteFile, or one
// block of a CopyFileW) stores only half of its bytes. A short write then answers success with
// the count stored, as a file system that takes fewer bytes than it was given; on a full disk it
// fails with ERROR_DISK_FULL, and so does every later write, storing nothing, until the switch is
// cleared (nth 0).
enum class write_fault { short_write, disk_full };
WIN32_API void fail_file_write(unsigned nth, write_fault fault);
// Writes to files made so far.
WIN32_API unsigned long file_writes();

// Called at the start of every CreateFileW with the path, the access and the disposition it was
// given, before anything is opened: a test changes a file there at a known step of the code under
// test. An empty function removes it.
using file_open_observer = std::function<void(const std::wstring& path, DWORD access, DWORD disposition)>;
WIN32_API void set_file_open_observer(file_open_observer observer);

}  // namespace win32_test
