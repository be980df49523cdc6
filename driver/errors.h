// How the raster plotter driver reports failures: host exceptions carrying a message number of the
// resource module, two texts and the revision text of the raising source file.
#pragma once

#include "marlo9.h"

namespace revision {
// Each logical source file of the driver stamps its exceptions with its own revision text.
inline constexpr const wchar_t raster[] = L"$Workfile: raster $ $Revision: 37 $";
inline constexpr const wchar_t rasterdraw[] = L"$Workfile: rasterdraw $ $Revision: 33 $";
inline constexpr const wchar_t rasterplcaps[] = L"$Workfile: rasterplcaps $ $Revision: 5 $";
inline constexpr const wchar_t rasterplcfg[] = L"$Workfile: rasterplcfg $ $Revision: 5 $";
inline constexpr const wchar_t rasterpldef[] = L"$Workfile: rasterpldef $ $Revision: 24 $";
}  // namespace revision

namespace source_path {
// The source file's path, which errors carry as one of their texts.
inline constexpr const wchar_t raster[] = L".\\RASTER";
inline constexpr const wchar_t rasterplcfg[] = L".\\rasterplcfg";
inline constexpr const wchar_t rasterpldef[] = L".\\rasterpldef";
}  // namespace source_path

// Message numbers of the resource module's string table.
enum Message_Number : int {
    MSG_MEMORY_ALLOCATION = 100,
    MSG_UNEXPECTED_NULL = 101,
    MSG_DEVICE_INIT = 102,
    MSG_DRIVER_INIT = 103,
    MSG_JOB_FAILURE = 104,
};

// Throws MX_Error by value. text1 and revision_text must be static texts (held by reference).
[[noreturn]] void raise_error(int number, const wchar_t* text1, const wchar_t* text2,
                              const wchar_t* revision_text);
// Throws MX_Severe_Error (message 102) by value.
[[noreturn]] void raise_severe_error(const wchar_t* text1, const wchar_t* text2,
                                     const wchar_t* revision_text);
// The text of a message number from the resource module (at most 4,096 characters; empty when
// it cannot be loaded), for detail texts.
MX_String load_message_text(int number);
