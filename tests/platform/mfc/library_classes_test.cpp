// The class library's other classes as the dialogs use them: owner-drawn lists painting through
// device-context objects, graphics objects, the file dialog and the string class.
#include "exchange_dialog.h"

#include <afxdlgs.h>
#include <scripted_user.h>
#include <win32_test.h>

#include <gtest/gtest.h>

namespace {

using exchange::CExchangeDialog;
using scripted_user::dialog;
using win32_test::draw_record;

std::vector<draw_record> texts_drawn_on(HWND window) {
    std::vector<draw_record> found;
    for (const draw_record& r : win32_test::drawing_log())
        if (r.kind == draw_record::text && r.window == window) found.push_back(r);
    return found;
}

TEST(OwnerDrawing, ListPaintsItsSelectionAndOpenEntriesThroughItsObject) {
    CExchangeDialog d;
    scripted_user::queue_dialog([](dialog& user) {
        HWND colors = user.control(exchange::colors);
        // The first painting showed the closed list's selection.
        auto closed = texts_drawn_on(colors);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].string, L"Red");
        EXPECT_EQ(closed[0].back_color, exchange::color_data[1]);
        EXPECT_EQ(closed[0].options, UINT(ETO_OPAQUE | ETO_CLIPPED));

        win32_test::clear_drawing_log();
        user.open_list(exchange::colors);
        auto open = texts_drawn_on(colors);
        ASSERT_EQ(open.size(), 4u);  // the selection field, then every entry
        EXPECT_EQ(open[1].string, L"White");
        EXPECT_EQ(open[3].string, L"Other Colors");
        EXPECT_EQ(open[3].back_color, exchange::color_data[2]);
        EXPECT_EQ(open[2].rect.top, open[1].rect.bottom);
        // Only the selected entry has the focus rectangle.
        int focus_rects = 0;
        for (const draw_record& r : win32_test::drawing_log())
            if (r.kind == draw_record::focus_rect) {
                ++focus_rects;
                EXPECT_EQ(r.rect.top, open[2].rect.top);
            }
        EXPECT_EQ(focus_rects, 1);
        user.close_list(exchange::colors);
    });
    d.DoModal();
}

TEST(GraphicsObjects, OwnTheirHandlesAndWrapOthersTemporarily) {
    const long before = win32_test::live_gdi_objects();
    {
        CBrush brush(RGB(255, 0, 0));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        const CRect square(2, 2, 14, 14);
        dc.FillRect(square, &brush);
        EXPECT_EQ(dc.GetTextExtent(CString(L"Black")).cx, 5 * win32_test::font_char_width);
        EXPECT_EQ(win32_test::live_gdi_objects(), before + 2);
    }
    EXPECT_EQ(win32_test::live_gdi_objects(), before);
    const auto log = win32_test::drawing_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].brush_color, RGB(255, 0, 0));
}

TEST(GraphicsObjects, PaletteSelectionAnswersThePreviousPalette) {
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[1];
    } logical{{0x300, 2, {{1, 2, 3, PC_NOCOLLAPSE}}}, {{4, 5, 6, 0}}};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&logical.header));
    EXPECT_EQ(palette.GetEntryCount(), 2);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPalette* previous = dc.SelectPalette(&palette, FALSE);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, GetStockObject(DEFAULT_PALETTE));
    // An object that owns the handle stands for it.
    EXPECT_EQ(dc.SelectPalette(previous, FALSE), &palette);
}

TEST(FileDialogs, AskWhatTheyAreGivenOwnedByTheActiveDialog) {
    CExchangeDialog d;
    CString chosen_path, chosen_name, chosen_ext, chosen_title;
    INT_PTR save_result = 0, open_result = 0;
    d.on_nested = [&](CExchangeDialog&) {
        CFileDialog save(FALSE, L"px_", L"korva4410.px_", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         L"Advanced Definitions (korva4410.px_)|*.px_||");
        save.m_ofn.lpstrTitle = L"Select Folder";
        save.m_ofn.lpstrInitialDir = L"c:\\";
        save_result = save.DoModal();
        chosen_path = save.GetPathName();
        chosen_name = save.GetFileName();
        chosen_ext = save.GetFileExt();
        chosen_title = save.GetFileTitle();
        CFileDialog open(TRUE, L"px_", L"*.px_", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         L"Advanced Definitions (korva4410.px_)|*.px_||");
        open_result = open.DoModal();
    };
    HWND window = nullptr;
    scripted_user::queue_dialog([&](dialog& user) {
        window = user.window();
        user.click(exchange::nested_button);
    });
    scripted_user::queue_file_dialog(L"C:\\tmp\\other.txt");
    scripted_user::queue_file_dialog_cancel();
    d.DoModal();

    EXPECT_EQ(save_result, IDOK);
    EXPECT_EQ(chosen_path, L"C:\\tmp\\other.txt");
    EXPECT_EQ(chosen_name, L"other.txt");
    EXPECT_EQ(chosen_ext, L"txt");
    EXPECT_EQ(chosen_title, L"other");
    EXPECT_EQ(open_result, IDCANCEL);

    const auto asked = scripted_user::file_dialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_FALSE(asked[1].save);
    EXPECT_EQ(asked[0].owner, window);
    EXPECT_EQ(asked[0].title, L"Select Folder");
    EXPECT_EQ(asked[0].initial_folder, L"c:\\");
    EXPECT_EQ(asked[0].file_name, L"korva4410.px_");
    EXPECT_EQ(asked[0].default_extension, L"px_");
    EXPECT_EQ(asked[0].filters, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"Advanced Definitions (korva4410.px_)", L"*.px_"}}));
    EXPECT_TRUE(asked[0].flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(asked[1].flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(asked[1].file_name, L"*.px_");
}

TEST(Strings, LoadFormatAndBuffer) {
    CString name;
    ASSERT_TRUE(name.LoadString(exchange::text_id));
    EXPECT_EQ(name, L"Magenta");
    EXPECT_FALSE(name.LoadString(99));

    CString text;
    text.Format(L"%d%s", -7, L" dots");
    EXPECT_EQ(text, L"-7 dots");
    EXPECT_EQ(text.CompareNoCase(L"-7 DOTS"), 0);
    EXPECT_EQ(text.Mid(3), L"dots");
    EXPECT_EQ(text.Left(99), text);

    CString buffer;
    wchar_t* raw = buffer.GetBuffer(100);
    wcscpy(raw, L"written");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetLength(), 7);
}

}  // namespace
