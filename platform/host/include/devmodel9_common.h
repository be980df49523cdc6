// Plotter-object library (devmodel9): export macro, the test switches, the live-object count, the
// named object list used by every list of the library, and the error handler.
#pragma once

#include <marlo9.h>

#include <string>
#include <vector>

#define DEVMODEL_API __attribute__((visibility("default")))

// Test switches and counts of the library. Process-wide: the tests reset them before each test.
namespace devmodel9_test {
// Make the creator of the class factory with this name (for example
// "MQ_Create_Raster_Capabilities") answer null: it answers normally `after` more times, then null
// on every call until the switches are cleared.
DEVMODEL_API void fail_creator(const char* name, unsigned after = 0);
// Make the setter with this name (for example "set_custom_configuration") throw an MX_Error
// (message 100, text 2 "test switch"): it works normally `after` more times, then throws on every
// call. Applies to the setters of the definition, the plotter capabilities and the plotter
// configuration.
DEVMODEL_API void throw_from_setter(const char* name, unsigned after = 0);
// Make MX_Plotter_IO::open answer false while on (its reason: EIO).
DEVMODEL_API void fail_io_open(bool on);
// Make the nth call of MX_Plotter_IO::write from now (1 = the next) come up short: it writes only
// half the bytes (rounded down) and answers that count, as a full disk does (its reason: ENOSPC).
// 0 switches it off.
DEVMODEL_API void short_io_write(unsigned nth);
// Switch all of the above off.
DEVMODEL_API void clear_switches();

// Objects of this library alive now, over all classes or of one class (its host name, such as
// "MX_Media_Capabilities"; a class derived from a host class counts as that host class).
DEVMODEL_API long live_objects();
DEVMODEL_API long live_objects(const char* class_name);
}  // namespace devmodel9_test

// A member of every object of the library that counts the object as alive under its class name
// from construction (also by copy) to destruction.
class DEVMODEL_API MX_Live_Count {
public:
    explicit MX_Live_Count(const char* class_name) noexcept;
    MX_Live_Count(const MX_Live_Count& other) noexcept;
    MX_Live_Count& operator=(const MX_Live_Count&) noexcept { return *this; }
    ~MX_Live_Count();

private:
    const char* m_class_name;
};

// A list of counted objects in the order added. The list owns its objects through smart pointers.
// find_by_name needs T::name() (an MX_String); clone_from needs T::clone() (a new T or null).
template <class T>
class MX_Named_Object_List : public MX_Counted {
public:
    int count() const noexcept { return static_cast<int>(m_items.size()); }
    // The object at index i; an empty handle when i is out of range.
    MX_Smart_Pointer<T> at(int i) const {
        if (i < 0 || i >= count()) return MX_Smart_Pointer<T>();
        return m_items[static_cast<std::size_t>(i)];
    }
    // The first object of that name (case-sensitive); an empty handle when there is none.
    MX_Smart_Pointer<T> find_by_name(const wchar_t* name) const {
        for (const auto& item : m_items)
            if (item->name() == name) return item;
        return MX_Smart_Pointer<T>();
    }
    // Takes ownership of object and appends it; false for a null object.
    bool add(T* object) {
        if (!object) return false;
        m_items.emplace_back(object);
        return true;
    }
    void clear() noexcept { m_items.clear(); }
    // Replaces the contents by clones of other's objects; false (and empty) when a clone fails.
    bool clone_from(const MX_Named_Object_List& other) {
        if (&other == this) return true;
        clear();
        for (const auto& item : other.m_items) {
            if (!add(item->clone())) {
                clear();
                return false;
            }
        }
        return true;
    }
    // A new list holding clones of the objects; null when the storage or a clone fails.
    MX_Named_Object_List* clone() const {
        MX_Named_Object_List* copy = new MX_Named_Object_List;
        if (copy && !copy->clone_from(*this)) {
            delete copy;
            copy = nullptr;
        }
        return copy;
    }

private:
    std::vector<MX_Smart_Pointer<T>> m_items;
    MX_Live_Count m_live{"MX_Named_Object_List"};
};

// One report received by an error handler.
struct MX_Error_Report {
    int severity = 0;          // 2 error, 4 severe error (as MX_Exception::severity), or the caller's
    int message_number = 0;
    std::wstring text1, text2;
};

// The host's error handler: objects that are given one report their errors to it. This one
// records every report in order.
class DEVMODEL_API MX_Error_Handler : public MX_Counted {
public:
    MX_Error_Handler();
    ~MX_Error_Handler() override;
    virtual void report(int severity, int message_number, const wchar_t* text1, const wchar_t* text2);
    // Records the exception's severity, message number and texts.
    void report_exception(const MX_Exception& error);
    const std::vector<MX_Error_Report>& reports() const noexcept { return m_reports; }

private:
    std::vector<MX_Error_Report> m_reports;
    MX_Live_Count m_live{"MX_Error_Handler"};
};
