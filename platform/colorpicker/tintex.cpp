// The colour picker module: InitColorDLL and DoColorDialog, whose dialog the scripted user
// answers. It shows a palette of indexed colours and answers the index the user picked.
#include <afxwin.h>
#include <scripted_user.h>

#include <atomic>

namespace {
std::atomic<int> init_count{0};
}  // namespace

#define KORVA_PICKER_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef KORVA_PICKER_WITHOUT_INIT
KORVA_PICKER_EXPORT int InitColorDLL() {
    ++init_count;
    return 1;
}
#endif

#ifndef KORVA_PICKER_WITHOUT_DIALOG
// The colours are drawn through the given context; the answer is the index chosen, or the
// current one when the user cancels.
KORVA_PICKER_EXPORT int DoColorDialog(CDC* dc, int current, int count, int reserved1, int reserved2) {
    scripted_user::color_picker_request request;
    request.dc_object = dc;
    request.dc = dc ? dc->GetSafeHdc() : nullptr;
    request.current = current;
    request.count = count;
    request.reserved1 = reserved1;
    request.reserved2 = reserved2;
    return scripted_user::play_color_picker(request);
}
#endif

// For tests: how often InitColorDLL has run since the module was loaded.
KORVA_PICKER_EXPORT int KorvaPickerTest_InitCount() { return init_count; }
