// Host graphics library (marlo9): objects and allocator, counted objects and the reference pool,
// smart pointer, wide string, the host exceptions, the colour systems and the palette. The
// renderer side (device bases, options, drawing actions, colour cube) is in marlo9_device.h.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>

#define MARLO_API __attribute__((visibility("default")))

// Every host object is allocated with the host allocator. Allocation never throws: a null result
// is the caller's to handle, so `new` of an MX_Object skips the constructor and gives null.
class MARLO_API MX_Object {
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
    virtual ~MX_Object();
};

// Test switches of the host allocator. Process-wide: the tests reset them before each test.
namespace mx_test {
// Make the nth allocation from now fail (1 = the next one). 0 switches it off.
MARLO_API void fail_allocation(unsigned nth);
// Make every allocation fail while on.
MARLO_API void fail_all_allocations(bool on);
// Allocations made so far, and storage blocks not yet freed.
MARLO_API unsigned long allocation_count();
MARLO_API long live_allocations();
}  // namespace mx_test

// A reference-counted host object. Counts are atomic, as the host's are.
class MARLO_API MX_Counted : public MX_Object {
public:
    MX_Counted() = default;
    MX_Counted(const MX_Counted&) : MX_Object(), m_count(0) {}
    MX_Counted& operator=(const MX_Counted&) { return *this; }
    long add_ref() noexcept { return ++m_count; }
    long release_ref() noexcept { return --m_count; }
    long ref_count() const noexcept { return m_count.load(); }

private:
    std::atomic<long> m_count{0};
};

// The host's reference pool: every smart-pointer reference is registered here.
class MARLO_API SPMP {
public:
    static void add_reference(MX_Counted* object) noexcept;
    // Gives up one reference; answers the references left (0: the last one went and the holder
    // deletes the object through its virtual destructor).
    static long release(MX_Counted* object) noexcept;
    // References registered and not yet released, over all objects (for leak checks in tests).
    static long outstanding() noexcept;
};

template <class T>
class MX_Smart_Pointer {
public:
    MX_Smart_Pointer() noexcept = default;
    MX_Smart_Pointer(T* object) noexcept : m_object(object) { acquire(); }
    MX_Smart_Pointer(const MX_Smart_Pointer& other) noexcept : m_object(other.m_object) { acquire(); }
    template <class U>
    MX_Smart_Pointer(const MX_Smart_Pointer<U>& other) noexcept : m_object(other.get()) { acquire(); }
    MX_Smart_Pointer(MX_Smart_Pointer&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~MX_Smart_Pointer() { reset(); }

    MX_Smart_Pointer& operator=(const MX_Smart_Pointer& other) noexcept {
        if (other.m_object != m_object) {
            T* old = m_object;
            m_object = other.m_object;
            acquire();
            drop(old);
        }
        return *this;
    }
    MX_Smart_Pointer& operator=(MX_Smart_Pointer&& other) noexcept {
        if (this != &other) {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            drop(old);
        }
        return *this;
    }
    MX_Smart_Pointer& operator=(T* object) noexcept { return *this = MX_Smart_Pointer(object); }

    void reset() noexcept {
        T* old = m_object;
        m_object = nullptr;
        drop(old);
    }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool is_null() const noexcept { return m_object == nullptr; }

private:
    void acquire() noexcept {
        if (m_object) SPMP::add_reference(m_object);
    }
    static void drop(T* object) noexcept {
        if (object && SPMP::release(object) == 0) delete object;
    }
    T* m_object = nullptr;
};

// The host's wide string.
class MARLO_API MX_String {
public:
    MX_String() = default;
    MX_String(const wchar_t* text) : m_text(text ? text : L"") {}
    MX_String(const wchar_t* text, std::size_t length) : m_text(text, length) {}
    MX_String(const std::wstring& text) : m_text(text) {}

    const wchar_t* c_str() const noexcept { return m_text.c_str(); }
    operator const wchar_t*() const noexcept { return m_text.c_str(); }
    std::size_t length() const noexcept { return m_text.size(); }
    bool empty() const noexcept { return m_text.empty(); }
    const std::wstring& str() const noexcept { return m_text; }

    MX_String& operator+=(const MX_String& other) { m_text += other.m_text; return *this; }
    MX_String& operator+=(const wchar_t* other) { m_text += other ? other : L""; return *this; }
    friend MX_String operator+(MX_String a, const MX_String& b) { return a += b; }
    friend MX_String operator+(MX_String a, const wchar_t* b) { return a += b; }
    friend bool operator==(const MX_String& a, const MX_String& b) { return a.m_text == b.m_text; }
    friend bool operator==(const MX_String& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend bool operator!=(const MX_String& a, const MX_String& b) { return !(a == b); }
    friend bool operator!=(const MX_String& a, const wchar_t* b) { return !(a == b); }

    // printf-style formatting with the Windows wide conventions (%s takes a wide string).
    MX_String& Format(const wchar_t* format, ...);

private:
    std::wstring m_text;
};

// Host exceptions. Text 1 and the revision text are static texts held by reference; text 2 is
// copied and cut at 127 characters; up to 32 context names are kept, further ones are dropped.
class MARLO_API MX_Exception {
public:
    static constexpr int max_text2 = 127;
    static constexpr int max_context_names = 32;

    MX_Exception(HMODULE resource_module, int message_number, const wchar_t* text1,
                 const wchar_t* text2, const wchar_t* revision);
    virtual ~MX_Exception();
    virtual int severity() const = 0;

    HMODULE resource_module() const noexcept { return m_module; }
    int message_number() const noexcept { return m_number; }
    const wchar_t* text1() const noexcept { return m_text1; }
    const char* text1_narrow() const noexcept { return m_text1_narrow.c_str(); }
    const wchar_t* text2() const noexcept { return m_text2; }
    const wchar_t* revision() const noexcept { return m_revision; }

    void add_context_name(const wchar_t* name) noexcept;
    int context_count() const noexcept { return m_context_count; }
    const wchar_t* context_name(int i) const noexcept;

    // The message text of the exception's number, loaded from its resource module (empty when
    // there is none), as the host shows it.
    MX_String message_text() const;

private:
    HMODULE m_module;
    int m_number;
    const wchar_t* m_text1;
    std::string m_text1_narrow;
    wchar_t m_text2[max_text2 + 1];
    const wchar_t* m_revision;
    const wchar_t* m_context[max_context_names];
    int m_context_count = 0;
};

class MARLO_API MX_Error : public MX_Exception {
public:
    using MX_Exception::MX_Exception;
    int severity() const override;
};

class MARLO_API MX_Severe_Error : public MX_Exception {
public:
    using MX_Exception::MX_Exception;
    int severity() const override;
};

// Colour systems, of the renderer and of a plotter's resolution/colour/memory entries.
enum { MX_Color_Indexed = 0, MX_Color_RGB = 1, MX_Color_Bitonal = 2 };

// A palette colour as the host stores it: blue in the lowest byte, then green, red and alpha.
struct MX_Palette_Color {
    unsigned char blue = 0, green = 0, red = 0, alpha = 0;
    friend bool operator==(const MX_Palette_Color& a, const MX_Palette_Color& b) {
        return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
    }
};

class MX_Color_Cube;

// The host palette: 256 entries whose storage is shared between copies (counted atomically) and
// copied before a change, so a palette handed to the renderer never changes under it.
class MARLO_API MX_Palette : public MX_Counted {
public:
    static constexpr int size = 256;

    MX_Palette();
    MX_Palette(const MX_Palette& other) noexcept;
    MX_Palette& operator=(const MX_Palette& other) noexcept;
    ~MX_Palette() override;

    const MX_Palette_Color& entry(int index) const noexcept;
    // Write access to one entry: gives this palette its own copy of shared data first. An index
    // outside 0..255 reaches a scratch entry that no reader sees.
    MX_Palette_Color& entry_for_write(int index);
    // Writes a validated colour cube from its first index on; false, and nothing written, when it
    // does not fit (see MX_Color_Cube).
    bool install(const MX_Color_Cube& cube);
    bool shares_data_with(const MX_Palette& other) const noexcept { return m_data == other.m_data; }
    // References to this palette's storage (for tests of the sharing).
    long data_references() const noexcept;

private:
    struct Data;
    void release_data() noexcept;
    Data* m_data;
};
