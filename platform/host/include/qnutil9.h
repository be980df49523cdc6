// Host capabilities-loader library (qnutil9): the standard loader that fills a plotter
// definition's capabilities from the device description in the driver's catalog (.DRC). The
// catalog's format and the device description are described in docs/catalog-format.md.
#pragma once

#include <devmodel9.h>
#include <qn9.h>

#define QNUTIL_API __attribute__((visibility("default")))

class QNUTIL_API QN_DRC_Caps_Loader : public MX_Caps_Loader {
public:
    QN_DRC_Caps_Loader();
    explicit QN_DRC_Caps_Loader(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~QN_DRC_Caps_Loader() override;

    // Finds the definition's catalog (catalog_path of the meta capabilities' driver path), loads
    // it and fills the capabilities' media, resolution/colour/memory and custom capabilities from
    // the node \Device. Load_Replace puts new sub-objects in place of those three; Load_Merge
    // keeps what they hold and adds the entries whose names they do not hold yet.
    // Answers false, changing nothing, when there are no capabilities, no meta capabilities or
    // driver path, no catalog file, no \Device node, or an entry of the device description is
    // incomplete (the reason goes to the error handler, if any, as an error 103 with text 1
    // "QN_DRC_Caps_Loader::Load"). A catalog that cannot be read or parsed is not answered: the
    // MX_Error pointer thrown by QN_Object::load passes through, as does the MX_Error (by value)
    // of a capabilities setter that cannot allocate its copy. The input/output capabilities and
    // everything else are left alone.
    bool Load(MX_Smart_Pointer<MX_Plotter_Definition> definition,
              MX_Caps_Loader::Load_Policy policy) override;

    MX_Smart_Pointer<MX_Error_Handler> get_error_handler() const { return m_handler; }

    // The catalog beside a driver: its path with the extension replaced by ".DRC" (appended when
    // the file name has none): "C:\drivers\korva_TR4410_en_32_9.mqx" gives
    // "C:\drivers\korva_TR4410_en_32_9.DRC".
    static MX_String catalog_path(const wchar_t* driver_path);

private:
    bool fail(const wchar_t* reason) const;

    MX_Smart_Pointer<MX_Error_Handler> m_handler;
};

// Test switch of the loader. Process-wide: the tests reset them before each test.
namespace qnutil9_test {
// Make the next Load of any QN_DRC_Caps_Loader answer false without doing anything.
QNUTIL_API void fail_next_load();
QNUTIL_API void clear_switches();
}  // namespace qnutil9_test
