// The owner-drawn colour lists of the custom-properties dialog: each entry a colour name beside a
// framed swatch of its colour.
#pragma once

#include <afxwin.h>

class CColorComboBox : public CComboBox {
public:
    // The custom colour is the swatch of every entry that is not a basic colour name; -1: none.
    explicit CColorComboBox(int custom_color = -1) : m_custom_color(custom_color) {}
    ~CColorComboBox() override = default;

    void SetCustomColor(int color) { m_custom_color = color; }
    int GetCustomColor() const { return m_custom_color; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int m_custom_color;
};
