// Test hooks of the Windows stand-in: the process-wide log of message boxes and the answer that
// a message box gives.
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

}  // namespace win32_test
