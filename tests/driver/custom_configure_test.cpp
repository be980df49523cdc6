// CustomConfigure with the driver linked into this program, where the dialog's process-wide
// export flag can be seen: leaving the dialog with Cancel clears what an earlier OK set.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <scripted_user.h>

#include "advanced_definitions.h"
#include "plotter_definition.h"

namespace {

TEST(CustomConfigure, CancelAnswersFalseAndClearsTheExportFlag) {
    MX_Smart_Pointer<MX_Error_Handler> handler(new MX_Error_Handler);
    MX_Smart_Pointer<MX_Plotter_Definition> definition(new MX_RASTER_Plotter_Definition(handler));
    ASSERT_TRUE(definition);
    AFX_MODULE_STATE* host_state = AfxGetModuleState();
    settings_exported = 1;
    scripted_user::queue_dialog([&](scripted_user::dialog& user) {
        EXPECT_NE(AfxGetModuleState(), host_state);  // the driver's own
        EXPECT_EQ(settings_exported, 1);
        user.cancel();
    });
    EXPECT_FALSE(definition->CustomConfigure(nullptr));
    EXPECT_EQ(settings_exported, 0);
    EXPECT_EQ(AfxGetModuleState(), host_state);
}

}  // namespace
