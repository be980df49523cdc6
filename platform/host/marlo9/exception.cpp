// Host exceptions.
#include "marlo9.h"

#include <cwchar>

MX_Exception::MX_Exception(HMODULE resource_module, int message_number, const wchar_t* text1,
                           const wchar_t* text2, const wchar_t* revision)
    : m_module(resource_module), m_number(message_number), m_text1(text1 ? text1 : L""),
      m_revision(revision ? revision : L"") {
    int size = WideCharToMultiByte(CP_ACP, 0, m_text1, -1, nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        m_text1_narrow.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_ACP, 0, m_text1, -1, &m_text1_narrow[0], size, nullptr, nullptr);
        m_text1_narrow.resize(static_cast<std::size_t>(size - 1));
    }
    const wchar_t* source = text2 ? text2 : L"";
    std::size_t n = 0;
    for (; n < static_cast<std::size_t>(max_text2) && source[n]; ++n) m_text2[n] = source[n];
    m_text2[n] = L'\0';
    for (auto& name : m_context) name = nullptr;
}

MX_Exception::~MX_Exception() = default;

void MX_Exception::add_context_name(const wchar_t* name) noexcept {
    if (m_context_count < max_context_names) m_context[m_context_count++] = name;
}

const wchar_t* MX_Exception::context_name(int i) const noexcept {
    return i >= 0 && i < m_context_count ? m_context[i] : nullptr;
}

MX_String MX_Exception::message_text() const {
    if (!m_module) return MX_String();
    wchar_t buffer[4096];
    int n = LoadStringW(m_module, static_cast<UINT>(m_number), buffer, 4096);
    return n > 0 ? MX_String(buffer, static_cast<std::size_t>(n)) : MX_String();
}

int MX_Error::severity() const { return 2; }
int MX_Severe_Error::severity() const { return 4; }
