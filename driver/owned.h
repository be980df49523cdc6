// Ownership of host objects that the driver creates and deletes itself (not shared yet).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "errors.h"

struct Host_Object_Delete {
    template <class T>
    void operator()(T* object) const noexcept { delete object; }  // virtual, host allocator
};

template <class T>
using Owned = std::unique_ptr<T, Host_Object_Delete>;

// The sub-objects a constructor creates one after another and hands to setters that copy them.
// Each is tested as it arrives; all are deleted, the last created first, when the set goes.
template <std::size_t N>
class Created_Objects {
public:
    Created_Objects(const wchar_t* text1, const wchar_t* revision_text)
        : m_text1(text1), m_revision(revision_text) {}

    template <class T>
    T* keep(T* object, const wchar_t* missing_name) {
        if (!object) raise_error(MSG_MEMORY_ALLOCATION, m_text1, missing_name, m_revision);
        m_objects[m_count++].reset(object);
        return object;
    }

private:
    // Array elements are destroyed in reverse order: the last created goes first.
    std::array<Owned<MX_Object>, N> m_objects;
    std::size_t m_count = 0;
    const wchar_t* m_text1;
    const wchar_t* m_revision;
};

// A buffer of n elements from the host allocator (so that its failure paths can be tested);
// empty when the allocator has no storage.
template <class T>
class Host_Buffer {
public:
    Host_Buffer() = default;
    explicit Host_Buffer(std::size_t n)
        : m_data(n > SIZE_MAX / sizeof(T) ? nullptr : static_cast<T*>(MX_Object::operator new(n * sizeof(T)))) {}
    Host_Buffer(Host_Buffer&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    Host_Buffer& operator=(Host_Buffer&& other) noexcept {
        std::swap(m_data, other.m_data);
        return *this;
    }
    ~Host_Buffer() { MX_Object::operator delete(m_data); }
    Host_Buffer(const Host_Buffer&) = delete;
    Host_Buffer& operator=(const Host_Buffer&) = delete;

    explicit operator bool() const noexcept { return m_data != nullptr; }
    T* get() const noexcept { return m_data; }
    T& operator[](std::size_t i) const noexcept { return m_data[i]; }

private:
    T* m_data = nullptr;
};
