// Raising host exceptions with the resource module of the application object.
#include "errors.h"

#include "app.h"

void raise_error(int number, const wchar_t* text1, const wchar_t* text2, const wchar_t* revision_text) {
    throw MX_Error(get_resource_module(), number, text1, text2, revision_text);
}

void raise_severe_error(const wchar_t* text1, const wchar_t* text2, const wchar_t* revision_text) {
    throw MX_Severe_Error(get_resource_module(), MSG_DEVICE_INIT, text1, text2, revision_text);
}

MX_String load_message_text(int number) {
    constexpr int capacity = 4096;
    wchar_t buffer[capacity];
    int n = LoadStringW(get_resource_module(), static_cast<UINT>(number), buffer, capacity);
    return n > 0 ? MX_String(buffer, static_cast<std::size_t>(n)) : MX_String();
}
