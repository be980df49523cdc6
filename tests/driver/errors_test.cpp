// How the driver raises host exceptions: module, number, texts and revision.
#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "errors.h"

namespace {

TEST(RaisingConvention, ErrorCarriesResourceModuleNumberTextsAndRevision) {
    static constexpr wchar_t operation[] = L"RASTER_Driver::establish_configuration";
    try {
        raise_error(MSG_UNEXPECTED_NULL, operation, L".\\RASTER", revision::raster);
        FAIL();
    } catch (const MX_Error& error) {
        EXPECT_NE(get_resource_module(), nullptr);
        EXPECT_EQ(error.resource_module(), get_resource_module());
        EXPECT_EQ(error.message_number(), 101);
        EXPECT_EQ(error.text1(), operation);  // held by reference
        EXPECT_STREQ(error.text1_narrow(), "RASTER_Driver::establish_configuration");
        EXPECT_STREQ(error.text2(), L".\\RASTER");
        EXPECT_STREQ(error.revision(), L"$Workfile: raster $ $Revision: 37 $");
        EXPECT_EQ(error.severity(), 2);
        EXPECT_EQ(error.message_text(), L"INTERNAL ERROR - Unexpected NULL pointer");
    }
}

TEST(RaisingConvention, SevereErrorIsMessage102WithSeverity4) {
    try {
        raise_severe_error(L"RASTER_Driver::begin_picture", L"", revision::raster);
        FAIL();
    } catch (const MX_Severe_Error& error) {
        EXPECT_EQ(error.message_number(), 102);
        EXPECT_EQ(error.severity(), 4);
        EXPECT_EQ(error.message_text(), L"INTERNAL ERROR - Device initialization failure");
    }
}

TEST(RaisingConvention, LongDetailTextReachesTheHostCutTo127Characters) {
    std::wstring detail(128, L'd');
    try {
        raise_error(MSG_JOB_FAILURE, L"RASTER_Driver::end_picture", detail.c_str(), revision::raster);
        FAIL();
    } catch (const MX_Error& error) {
        EXPECT_EQ(std::wstring(error.text2()), detail.substr(0, 127));
    }
}

TEST(ApplicationObject, ExitWithoutResourceModuleAnswersZero) {
    CMfcdll1App second;
    EXPECT_EQ(second.ExitInstance(), 0);
}

}  // namespace
