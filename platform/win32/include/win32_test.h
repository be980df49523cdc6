// Test hooks of the Windows stand-in: the process-wide log of message boxes, the answer that a
// message box gives, and the references a loaded module holds.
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

}  // namespace win32_test
