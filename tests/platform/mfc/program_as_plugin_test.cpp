// A test program that plays a plug-in, as the driver's unit tests do: it calls its own DllMain
// with its own module handle; its application object, module state and resource table must be
// found as a loaded plug-in's would be.
#include <afxwin.h>
#include <win32_resources.h>

#include <gtest/gtest.h>

#include <string>

namespace {

int init_calls = 0;
int exit_calls = 0;
bool init_saw_own_state = false;

class program_app : public CWinApp {
public:
    BOOL InitInstance() override {
        ++init_calls;
        init_saw_own_state =
            AfxGetModuleState() == AfxGetStaticModuleState() && AfxGetApp() == this;
        return TRUE;
    }
    int ExitInstance() override {
        ++exit_calls;
        return 0;
    }
} the_app;

const RESOURCE_STRING strings[] = {{5, L"Program text"}};
const RESOURCE_VERSION_STRING english[] = {{L"ProductName", L"Program as plug-in"}};
const RESOURCE_VERSION_TRANSLATION translations[] = {{0x04B00409, KORVA_LIST(english)}};
const RESOURCE_VERSION version = {{3, 1, 0, 0}, {3, 1, 0, 0}, VFT_APP, KORVA_LIST(translations)};

}  // namespace

KORVA_RESOURCE_TABLE(strings, nullptr, &version);

namespace {

TEST(ProgramAsPlugin, OwnDllMainTakesTheProgramsApplicationAndHandle) {
    HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(init_calls, 1);
    EXPECT_TRUE(init_saw_own_state);
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    EXPECT_EQ(state->m_hCurrentInstanceHandle, self);
    EXPECT_EQ(state->m_pCurrentWinApp, &the_app);
    EXPECT_EQ(the_app.m_hInstance, self);

    EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(exit_calls, 1);
}

TEST(ProgramAsPlugin, ProgramsResourceTableIsFound) {
    wchar_t text[32];
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 5, text, 32), 12);
    EXPECT_STREQ(text, L"Program text");
}

TEST(ProgramAsPlugin, ProgramsVersionInformationIsReadByItsPath) {
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, &block[0]));
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Program as plug-in");
}

}  // namespace
