// Host help library (kvreg9): the help launcher. This stand-in records the requests it gets.
#pragma once

#include <string>

#define KVREG_API __attribute__((visibility("default")))

// Opens a topic of a compiled help file; answers 1 (the launcher's answer is not examined).
extern "C" KVREG_API int _DoHtmlHelp(const wchar_t* file, const wchar_t* topic, int command);

namespace kvreg9_test {
struct Help_Request {
    std::wstring file, topic;
    int command = 0;
};
// The last request and the number of requests so far (process-wide).
KVREG_API Help_Request last_help_request();
KVREG_API int help_request_count();
KVREG_API void clear_help_requests();
}  // namespace kvreg9_test
