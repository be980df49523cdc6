// The host palette with shared, copy-on-write storage.
#include "marlo9.h"

#include <atomic>
#include <new>

struct MX_Palette::Data {
    std::atomic<long> references{1};
    MX_Palette_Color entries[MX_Palette::size];
    MX_Palette_Color scratch;
};

MX_Palette::MX_Palette() : m_data(new Data) {}

MX_Palette::MX_Palette(const MX_Palette& other) noexcept : MX_Counted(other), m_data(other.m_data) {
    ++m_data->references;
}

MX_Palette& MX_Palette::operator=(const MX_Palette& other) noexcept {
    if (m_data != other.m_data) {
        ++other.m_data->references;
        release_data();
        m_data = other.m_data;
    }
    return *this;
}

MX_Palette::~MX_Palette() { release_data(); }

void MX_Palette::release_data() noexcept {
    if (m_data && --m_data->references == 0) delete m_data;
    m_data = nullptr;
}

const MX_Palette_Color& MX_Palette::entry(int index) const noexcept {
    return index >= 0 && index < size ? m_data->entries[index] : m_data->scratch;
}

MX_Palette_Color& MX_Palette::entry_for_write(int index) {
    if (m_data->references.load() > 1) {
        Data* own = new Data;
        for (int i = 0; i < size; ++i) own->entries[i] = m_data->entries[i];
        release_data();
        m_data = own;
    }
    return index >= 0 && index < size ? m_data->entries[index] : m_data->scratch;
}

long MX_Palette::data_references() const noexcept { return m_data->references.load(); }
