// A dialog as its description gives it, written out by the tests independently of the templates
// the module carries, and the comparison of a template with it.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cwctype>
#include <string>

namespace dialog_description {

// One control; every control is a visible child, so the style here is without those two bits.
struct Control {
    int id;
    const wchar_t* class_name;  // compared without regard to case
    DWORD style;
    const wchar_t* text;  // "" for none
    short x, y, w, h;
};

struct Dialog {
    short w, h;
    const wchar_t* caption;
    BYTE charset;
    const Control* controls;
    std::size_t count;
};

inline std::wstring lower(const wchar_t* text) {
    std::wstring lowered = text ? text : L"";
    for (wchar_t& c : lowered) c = static_cast<wchar_t>(std::towlower(c));
    return lowered;
}

// The template's header and every control in template (tab) order.
inline void expect_template(const DIALOG_TEMPLATE& data, const Dialog& described) {
    EXPECT_EQ(data.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(data.x, 0);
    EXPECT_EQ(data.y, 0);
    EXPECT_EQ(data.cx, described.w);
    EXPECT_EQ(data.cy, described.h);
    EXPECT_EQ(std::wstring(data.caption), described.caption);
    EXPECT_EQ(std::wstring(data.font), L"MS Sans Serif");
    EXPECT_EQ(data.point_size, 9);
    EXPECT_EQ(data.weight, 0);
    EXPECT_EQ(data.italic, 0);
    EXPECT_EQ(data.charset, described.charset);
    ASSERT_EQ(data.item_count, described.count);
    for (std::size_t i = 0; i < described.count; ++i) {
        const DIALOG_ITEM& item = data.items[i];
        const Control& control = described.controls[i];
        SCOPED_TRACE(testing::Message() << "control " << i << " (" << control.id << ")");
        EXPECT_EQ(item.id, control.id);
        EXPECT_EQ(lower(item.class_name), lower(control.class_name));
        EXPECT_EQ(item.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | control.style));
        EXPECT_EQ(std::wstring(item.text ? item.text : L""), control.text);
        EXPECT_EQ(item.x, control.x);
        EXPECT_EQ(item.y, control.y);
        EXPECT_EQ(item.cx, control.w);
        EXPECT_EQ(item.cy, control.h);
    }
}

}  // namespace dialog_description
