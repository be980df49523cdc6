// The module's answers to faults in the protocol: calls out of order, unknown handles, bad page
// blocks and band records. A rejected call writes nothing and leaves the job as it was.
#include <gtest/gtest.h>

#include <functional>

#include <command_stream.h>

#include "job_harness.h"

namespace {

using namespace printjob_test;
using korva_stream::decode_stream;

constexpr int32_t call_order = -2;
constexpr int32_t bad_handle = -5;
constexpr int32_t unidentified = -10;

class ProtocolTest : public testing::Test {
protected:
    void SetUp() override {
        output_log() = Output_Log{};
        ASSERT_TRUE(module.loaded());
    }
    void start_page() {
        ASSERT_EQ(module.init_job(&handle, blocks), 0);
        ASSERT_EQ(module.init_page(handle, blocks.page.data()), 0);
    }
    // Ends the page and the job and decodes what the module wrote.
    korva_stream::Decoded_Job finish() {
        EXPECT_EQ(module.terminate_page(handle), 0);
        EXPECT_EQ(module.destroy_job(handle), 0);
        return decode_stream(output_log().stream());
    }
    Job_Module module;
    Job_Blocks blocks;
    uint32_t handle = 0;
    Page page = make_page(6, 4, Pattern::noise);
};

// Calls out of order, each after a correct start of the job; the result of the offending call.
struct Order_Case {
    const char* name;
    std::function<int32_t(Job_Module&, Job_Blocks&, uint32_t handle, const Page&)> offend;
};

void PrintTo(const Order_Case& c, std::ostream* os) { *os << c.name; }

class CallOrder : public ProtocolTest, public testing::WithParamInterface<Order_Case> {};

TEST_P(CallOrder, CallOutOfOrderAnswersCallOrderAndWritesNothing) {
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    EXPECT_EQ(GetParam().offend(module, blocks, handle, page), call_order);
}

int32_t band(Job_Module& m, uint32_t handle, const Page& page, uint32_t top, uint32_t rows) {
    Band b(page, top, rows);
    return m.band_out(handle, b);
}

// Runs `steps` (each must answer 0), then `last`, whose answer counts; checks that `last` wrote
// nothing.
int32_t after(std::initializer_list<std::function<int32_t()>> steps, std::function<int32_t()> last) {
    for (const auto& step : steps) {
        const int32_t r = step();
        EXPECT_EQ(r, 0) << "a step before the offending call failed";
        if (r != 0) return r;
    }
    const std::size_t before = output_log().chunks.size();
    const int32_t result = last();
    EXPECT_EQ(output_log().chunks.size(), before) << "a rejected call wrote to the stream";
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CallOrder,
    testing::Values(
        Order_Case{"band_before_page",
                   [](Job_Module& m, Job_Blocks&, uint32_t h, const Page& p) {
                       return after({}, [&] { return band(m, h, p, 0, 2); });
                   }},
        Order_Case{"page_end_before_page",
                   [](Job_Module& m, Job_Blocks&, uint32_t h, const Page&) {
                       return after({}, [&] { return m.terminate_page(h); });
                   }},
        Order_Case{"second_page_header",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page&) {
                       return after({[&] { return m.init_page(h, b.page.data()); }},
                                    [&] { return m.init_page(h, b.page.data()); });
                   }},
        Order_Case{"job_end_while_page_open",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page&) {
                       return after({[&] { return m.init_page(h, b.page.data()); }},
                                    [&] { return m.destroy_job(h); });
                   }},
        Order_Case{"band_after_band_of_one_row",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page& p) {
                       return after({[&] { return m.init_page(h, b.page.data()); },
                                     [&] { return band(m, h, p, 0, 2); },
                                     [&] { return band(m, h, p, 2, 1); }},
                                    [&] { return band(m, h, p, 3, 1); });
                   }},
        Order_Case{"band_after_page_end",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page& p) {
                       return after({[&] { return m.init_page(h, b.page.data()); },
                                     [&] { return band(m, h, p, 0, 2); },
                                     [&] { return m.terminate_page(h); }},
                                    [&] { return band(m, h, p, 2, 2); });
                   }},
        Order_Case{"second_page_after_page_end",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page&) {
                       return after({[&] { return m.init_page(h, b.page.data()); },
                                     [&] { return m.terminate_page(h); }},
                                    [&] { return m.init_page(h, b.page.data()); });
                   }},
        Order_Case{"page_end_twice",
                   [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page&) {
                       return after({[&] { return m.init_page(h, b.page.data()); },
                                     [&] { return m.terminate_page(h); }},
                                    [&] { return m.terminate_page(h); });
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolTest, JobGoesOnAfterACallOutOfOrder) {
    start_page();
    ASSERT_EQ(module.destroy_job(handle), call_order);
    ASSERT_EQ(module.send_page(handle, page), 0);
    const auto job = finish();
    EXPECT_TRUE(job.picture.rgb == page.rgb());
}

// Calls with a handle that is no job's; the result of the offending call.
struct Handle_Case {
    const char* name;
    std::function<int32_t(Job_Module&, Job_Blocks&, uint32_t handle, const Page&)> offend;
};

void PrintTo(const Handle_Case& c, std::ostream* os) { *os << c.name; }

class UnknownHandle : public ProtocolTest, public testing::WithParamInterface<Handle_Case> {};

TEST_P(UnknownHandle, CallWithAHandleOfNoJobAnswersBadHandle) {
    start_page();
    EXPECT_EQ(GetParam().offend(module, blocks, handle, page), bad_handle);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnknownHandle,
    testing::Values(
        Handle_Case{"page_header_for_another_handle",
                    [](Job_Module& m, Job_Blocks& b, uint32_t h, const Page&) {
                        return m.init_page(h + 1, b.page.data());
                    }},
        Handle_Case{"band_for_handle_zero",
                    [](Job_Module& m, Job_Blocks&, uint32_t, const Page& p) {
                        return band(m, 0, p, 0, 2);
                    }},
        Handle_Case{"page_end_for_another_handle",
                    [](Job_Module& m, Job_Blocks&, uint32_t h, const Page&) {
                        return m.terminate_page(h ^ 0x80000000u);
                    }},
        Handle_Case{"job_end_twice",
                    [](Job_Module& m, Job_Blocks&, uint32_t h, const Page&) {
                        EXPECT_EQ(m.terminate_page(h), 0);
                        EXPECT_EQ(m.destroy_job(h), 0);
                        return m.destroy_job(h);
                    }},
        Handle_Case{"band_after_job_end",
                    [](Job_Module& m, Job_Blocks&, uint32_t h, const Page& p) {
                        EXPECT_EQ(m.terminate_page(h), 0);
                        EXPECT_EQ(m.destroy_job(h), 0);
                        return band(m, h, p, 0, 2);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A page block the module refuses.
struct Page_Case {
    const char* name;
    std::function<void(Record&)> spoil;
    bool null_page;
};

void PrintTo(const Page_Case& c, std::ostream* os) { *os << c.name; }

class BadPageBlock : public ProtocolTest, public testing::WithParamInterface<Page_Case> {};

TEST_P(BadPageBlock, PageBlockIsRefusedAndAGoodOneStillStartsThePage) {
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    Record bad = blocks.page;
    if (GetParam().spoil) GetParam().spoil(bad);
    const std::size_t before = output_log().chunks.size();
    EXPECT_EQ(module.init_page(handle, GetParam().null_page ? nullptr : bad.data()), unidentified);
    EXPECT_EQ(output_log().chunks.size(), before);
    ASSERT_EQ(module.init_page(handle, blocks.page.data()), 0);
    ASSERT_EQ(module.send_page(handle, page), 0);
    EXPECT_EQ(finish().values.page.gamma, 180);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadPageBlock,
    testing::Values(Page_Case{"null_block", nullptr, true},
                    Page_Case{"version_not_1", [](Record& p) { p.i16(0, 2); }, false},
                    Page_Case{"gamma_of_no_table", [](Record& p) { p.i32(40, 100); }, false},
                    Page_Case{"colour_correction_of_no_table", [](Record& p) { p.i32(4, 1); },
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

// BandOut's arguments as the call passes them, to be spoiled.
struct Band_Call {
    const void* size;
    const void* data;
    int32_t reserved;
    const void* rect;
    const void* zero;
};

struct Band_Case {
    const char* name;
    uint32_t band;  // 0: the first band (rows 0, 1), 1: the second (rows 2, 3)
    std::function<void(Band&, Band_Call&)> spoil;
};

void PrintTo(const Band_Case& c, std::ostream* os) { *os << c.name; }

class BadBand : public ProtocolTest, public testing::WithParamInterface<Band_Case> {};

TEST_P(BadBand, BandIsRefusedWithoutTraceAndTheGoodBandStillFits) {
    start_page();
    const Band_Case& c = GetParam();
    if (c.band == 1) {
        ASSERT_EQ(band(module, handle, page, 0, 2), 0);
    }

    Band bad(page, c.band * 2, 2);
    Band_Call call{bad.size.data(), bad.data.data(), 0, bad.rect.data(), bad.zero.data()};
    c.spoil(bad, call);
    const std::size_t before = output_log().chunks.size();
    EXPECT_EQ(module.band_out(handle, call.size, call.data, call.reserved, call.rect, call.zero),
              unidentified);
    EXPECT_EQ(output_log().chunks.size(), before) << "a refused band wrote to the stream";

    for (uint32_t top = c.band * 2; top < page.rows; top += 2)
        ASSERT_EQ(band(module, handle, page, top, 2), 0);
    const auto job = finish();
    EXPECT_TRUE(job.picture.rgb == page.rgb());
}

void set_rect(Band& b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    b.rect.i32(0, left);
    b.rect.i32(4, top);
    b.rect.i32(8, right);
    b.rect.i32(12, bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadBand,
    testing::Values(
        Band_Case{"first_band_not_at_row_0", 0,
                  [](Band& b, Band_Call&) { set_rect(b, 0, 1, 6, 3); }},
        Band_Case{"gap_before_the_band", 1, [](Band& b, Band_Call&) { set_rect(b, 0, 3, 6, 5); }},
        Band_Case{"band_overlaps_the_last", 1,
                  [](Band& b, Band_Call&) { set_rect(b, 0, 1, 6, 3); }},
        Band_Case{"bottom_not_top_plus_rows", 1,
                  [](Band& b, Band_Call&) { set_rect(b, 0, 2, 6, 3); }},
        Band_Case{"left_not_zero", 1, [](Band& b, Band_Call&) { set_rect(b, 1, 2, 6, 4); }},
        Band_Case{"right_not_the_band_width", 1,
                  [](Band& b, Band_Call&) { set_rect(b, 0, 2, 5, 4); }},
        Band_Case{"three_rows", 1,
                  [](Band& b, Band_Call&) {
                      b.size.i32(12, 3);
                      set_rect(b, 0, 2, 6, 5);
                  }},
        Band_Case{"no_rows", 0,
                  [](Band& b, Band_Call&) {
                      b.size.i32(12, 0);
                      set_rect(b, 0, 0, 6, 0);
                  }},
        Band_Case{"width_changes", 1,
                  [](Band& b, Band_Call&) {
                      b.size.i32(8, 5);
                      b.data.i32(0, 20);
                      set_rect(b, 0, 2, 5, 4);
                  }},
        Band_Case{"width_zero", 0,
                  [](Band& b, Band_Call&) {
                      b.size.i32(8, 0);
                      b.data.i32(0, 0);
                      set_rect(b, 0, 0, 0, 2);
                  }},
        Band_Case{"wider_than_the_paper", 0,
                  [](Band& b, Band_Call&) {
                      b.size.i32(8, 5953);
                      b.data.i32(0, 5953 * 4);
                      set_rect(b, 0, 0, 5953, 2);
                  }},
        Band_Case{"row_bytes_not_four_a_pixel", 0,
                  [](Band& b, Band_Call&) { b.data.i32(0, 6 * 3); }},
        Band_Case{"no_pixels", 0,
                  [](Band& b, Band_Call&) { b.data.ptr(offset::band_data_pixels, nullptr); }},
        Band_Case{"size_record_lead_not_zero", 0, [](Band& b, Band_Call&) { b.size.i32(0, 1); }},
        Band_Case{"fourth_argument_not_zero", 0, [](Band&, Band_Call& c) { c.reserved = 1; }},
        Band_Case{"zero_record_not_zero", 1, [](Band& b, Band_Call&) { b.zero.i32(8, 1); }},
        Band_Case{"null_size_record", 0, [](Band&, Band_Call& c) { c.size = nullptr; }},
        Band_Case{"null_data_record", 0, [](Band&, Band_Call& c) { c.data = nullptr; }},
        Band_Case{"null_rectangle", 1, [](Band&, Band_Call& c) { c.rect = nullptr; }},
        Band_Case{"null_zero_record", 0, [](Band&, Band_Call& c) { c.zero = nullptr; }},
        Band_Case{"pixel_byte_4_not_zero", 1,
                  [](Band& b, Band_Call&) { b.pixels[b.pixels.size() - 1] = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A page of four rows on paper of `paper_rows`: the answer to its second band, of two rows or of
// one. At 720 dpi a band may end one row below the paper (the paper's length at 720 dpi is twice
// a length rounded at 360 dpi).
struct Length_Case {
    const char* name;
    int32_t dpi;
    int32_t paper_rows;
    uint32_t second_band_rows;
    int32_t answer;
};

void PrintTo(const Length_Case& c, std::ostream* os) { *os << c.name; }

class BandLength : public ProtocolTest, public testing::WithParamInterface<Length_Case> {};

TEST_P(BandLength, BandEndingBelowThePaperIsRefusedBeyondTheRoundingOf720Dpi) {
    const Length_Case& c = GetParam();
    for (std::size_t o : {12u, 16u}) blocks.media.i32(o, c.dpi);
    for (std::size_t o : {32u, 40u, 48u}) blocks.media.i32(o, c.paper_rows);
    start_page();
    ASSERT_EQ(band(module, handle, page, 0, 2), 0);
    EXPECT_EQ(band(module, handle, page, 2, c.second_band_rows), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandLength,
    testing::Values(Length_Case{"at_720_one_row_below", 720, 3, 2, 0},
                    Length_Case{"at_720_two_rows_below", 720, 2, 2, unidentified},
                    Length_Case{"at_720_one_row_below_in_a_last_band", 720, 2, 1, 0},
                    Length_Case{"at_360_one_row_below", 360, 3, 2, unidentified},
                    Length_Case{"at_360_one_row_below_in_a_last_band", 360, 2, 1, unidentified},
                    Length_Case{"at_360_on_the_paper", 360, 3, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
