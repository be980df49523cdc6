// The module's test switch and call counts, and its answer when the output callback refuses.
#include <gtest/gtest.h>

#include <command_stream.h>

#include "job_harness.h"

namespace {

using namespace printjob_test;
using korva_stream::decode_stream;

class SwitchTest : public testing::Test {
protected:
    void SetUp() override {
        output_log() = Output_Log{};
        ASSERT_TRUE(module.loaded());
        module.reset();
    }
    Job_Module module;
    Job_Blocks blocks;
    uint32_t handle = 0;
    Page page = make_page(9, 8, Pattern::stripes);
};

TEST_F(SwitchTest, BandOutFailsOnceAfterTheGivenSuccessesAndTheJobGoesOn) {
    ASSERT_EQ(module.fail_call("BandOut", -15, 2), 1);
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    ASSERT_EQ(module.init_page(handle, blocks.page.data()), 0);
    Band first(page, 0, 2), second(page, 2, 2), third(page, 4, 2), fourth(page, 6, 2);
    EXPECT_EQ(module.band_out(handle, first), 0);
    EXPECT_EQ(module.band_out(handle, second), 0);
    const std::size_t before = output_log().chunks.size();
    EXPECT_EQ(module.band_out(handle, third), -15);
    EXPECT_EQ(output_log().chunks.size(), before) << "a switched failure does nothing";
    EXPECT_EQ(module.band_out(handle, third), 0) << "the switch fails one call only";
    EXPECT_EQ(module.band_out(handle, fourth), 0);
    ASSERT_EQ(module.terminate_page(handle), 0);
    ASSERT_EQ(module.destroy_job(handle), 0);

    EXPECT_EQ(module.call_count("BandOut"), 5);
    EXPECT_EQ(module.call_count("InitJob"), 1);
    EXPECT_EQ(module.call_count("DestroyJob"), 1);
    EXPECT_TRUE(decode_stream(output_log().stream()).picture.rgb == page.rgb());
}

TEST_F(SwitchTest, FailuresOfOtherCallsDoNotCountTowardsTheSwitch) {
    ASSERT_EQ(module.fail_call("InitPage", -5, 1), 1);
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    EXPECT_EQ(module.init_page(handle, nullptr), -10) << "a refused call is no success";
    EXPECT_EQ(module.init_page(handle, blocks.page.data()), 0);
    EXPECT_EQ(module.init_page(handle, blocks.page.data()), -5) << "switched, though out of order";
}

// Each entry point can be made to answer a code of choice at once; the job stays as it was.
struct Switched {
    const char* call;
    int32_t code;
};

void PrintTo(const Switched& s, std::ostream* os) { *os << s.call; }

class EachEntry : public SwitchTest, public testing::WithParamInterface<Switched> {};

TEST_P(EachEntry, SwitchedCallAnswersTheCodeAndTheRetrySucceeds) {
    const std::string call = GetParam().call;
    ASSERT_EQ(module.fail_call(GetParam().call, GetParam().code, 0), 1);
    auto step = [&](const std::string& name, const std::function<int32_t()>& run) {
        if (name != call) {
            ASSERT_EQ(run(), 0) << name;
            return;
        }
        const std::size_t before = output_log().chunks.size();
        EXPECT_EQ(run(), GetParam().code) << name;
        EXPECT_EQ(output_log().chunks.size(), before);
        ASSERT_EQ(run(), 0) << name << " again";
    };
    uint32_t kept = handle = 0x12345678;
    step("InitJob", [&] {
        const int32_t r = module.init_job(&handle, blocks);
        if (r != 0) {
            EXPECT_EQ(handle, kept) << "no handle from a switched InitJob";
        }
        return r;
    });
    step("InitPage", [&] { return module.init_page(handle, blocks.page.data()); });
    step("BandOut", [&] {
        Band band(page, 0, 2);
        return module.band_out(handle, band);
    });
    for (uint32_t top = 2; top < page.rows; top += 2) {
        Band band(page, top, 2);
        ASSERT_EQ(module.band_out(handle, band), 0);
    }
    step("TerminatePage", [&] { return module.terminate_page(handle); });
    step("DestroyJob", [&] { return module.destroy_job(handle); });
    EXPECT_TRUE(decode_stream(output_log().stream()).picture.rgb == page.rgb());
    // Every call once (BandOut once a band), and the switched one once more.
    EXPECT_EQ(module.call_count(GetParam().call), (call == "BandOut" ? 4 : 1) + 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, EachEntry,
                         testing::Values(Switched{"InitJob", -4}, Switched{"InitPage", -10},
                                         Switched{"BandOut", -2}, Switched{"TerminatePage", -15},
                                         Switched{"DestroyJob", 7}),
                         [](const auto& info) { return std::string(info.param.call); });

TEST_F(SwitchTest, UnknownNamesAreRejectedAndResetClearsCountsAndSwitches) {
    EXPECT_EQ(module.fail_call("BandIn", -2, 0), 0);
    EXPECT_EQ(module.fail_call(nullptr, -2, 0), 0);
    EXPECT_EQ(module.call_count("BandIn"), -1);

    ASSERT_EQ(module.fail_call("InitJob", -10, 0), 1);
    module.reset();
    EXPECT_EQ(module.init_job(&handle, blocks), 0) << "reset disarms";
    EXPECT_EQ(module.call_count("InitJob"), 1);
    module.reset();
    EXPECT_EQ(module.call_count("InitJob"), 0);

    ASSERT_EQ(module.fail_call("DestroyJob", -10, 0), 1);
    ASSERT_EQ(module.fail_call("DestroyJob", 0, 0), 1);
    EXPECT_EQ(module.destroy_job(handle), 0) << "code 0 disarms";
}

TEST_F(SwitchTest, RefusedDeliveryAnswersSpoolerErrorForTheRestOfTheJob) {
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    ASSERT_EQ(module.init_page(handle, blocks.page.data()), 0);
    output_log().refuse_from = int(output_log().chunks.size());
    Band band(page, 0, 2), next(page, 2, 2);
    EXPECT_EQ(module.band_out(handle, band), -15);
    output_log().refuse_from = -1;
    EXPECT_EQ(module.band_out(handle, next), -15) << "the stream stays broken";
    EXPECT_EQ(module.terminate_page(handle), -15);
    EXPECT_EQ(module.destroy_job(handle), -15);
    EXPECT_EQ(module.destroy_job(handle), -5) << "the job is gone all the same";
}

TEST_F(SwitchTest, RefusedJobHeaderGivesNoJob) {
    output_log().refuse_from = 0;
    handle = 0x12345678;
    EXPECT_EQ(module.init_job(&handle, blocks), -15);
    EXPECT_EQ(handle, 0x12345678u);
    output_log().refuse_from = -1;
    EXPECT_EQ(module.init_job(&handle, blocks), 0);
}

}  // namespace
