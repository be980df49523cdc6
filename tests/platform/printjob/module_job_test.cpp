// Whole jobs through the print-job module: the stream it delivers decodes to exactly the pixels
// of the bands, carries every value of the job blocks, and arrives in chunks during the calls.
#include <gtest/gtest.h>

#include <command_stream.h>

#include "job_harness.h"

namespace {

using namespace printjob_test;
using korva_stream::decode_stream;

class ModuleTest : public testing::Test {
protected:
    void SetUp() override {
        output_log() = Output_Log{};
        ASSERT_TRUE(module.loaded()) << "K_RJOB12.DLL did not load with its exports";
    }
    Job_Module module;
    Job_Blocks blocks;
};

struct Shape {
    const char* name;
    uint32_t width;
    uint32_t rows;
    Pattern pattern;
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class WholeJob : public ModuleTest, public testing::WithParamInterface<Shape> {};

TEST_P(WholeJob, DecodedPageEqualsTheBandPixelsExactly) {
    const Shape& shape = GetParam();
    const Page page = make_page(shape.width, shape.rows, shape.pattern);
    module.run_job(blocks, page);
    if (HasFatalFailure()) return;

    const auto job = decode_stream(output_log().stream());
    EXPECT_EQ(job.values.pages, 1);
    EXPECT_EQ(job.picture.width, shape.width);
    EXPECT_EQ(job.picture.height, shape.rows);
    EXPECT_TRUE(job.picture.rgb == page.rgb()) << "the decoded pixels differ from the bands";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WholeJob,
    testing::Values(Shape{"one_row", 7, 1, Pattern::noise},
                    Shape{"one_pair", 5, 2, Pattern::stripes},
                    Shape{"odd_rows", 33, 5, Pattern::stripes},
                    Shape{"wide_band", 4000, 4, Pattern::noise},
                    Shape{"blank_rows", 500, 6, Pattern::uniform},
                    Shape{"runs_and_literals", 700, 7, Pattern::runs_and_literals},
                    Shape{"one_pixel_wide", 1, 3, Pattern::noise},
                    Shape{"run_past_a_packet", 257, 3, Pattern::uniform},
                    Shape{"literal_past_a_packet", 129, 1, Pattern::noise}),
    [](const auto& info) { return std::string(info.param.name); });

// A block field as the decoder names it and where it lies in the block.
template <class Values>
struct Field {
    int32_t Values::*member;
    std::size_t offset;
    bool is16;
};

template <class Values, std::size_t N>
void expect_fields(const Values& values, const Record& block, const Field<Values> (&fields)[N],
                   const char* what) {
    for (const auto& f : fields) {
        const int32_t expected = f.is16 ? block.get16(f.offset) : block.get32(f.offset);
        EXPECT_EQ(values.*(f.member), expected) << what << " field at offset " << f.offset;
    }
}

TEST_F(ModuleTest, JobHeaderCarriesEveryFieldOfTheBlocks) {
    // Distinct values wherever the module accepts any, so that no two fields can be mixed up.
    for (std::size_t offset : {4u, 8u, 52u, 56u, 60u, 64u, 68u, 72u, 76u, 80u, 84u, 88u, 96u, 100u,
                               104u, 108u, 112u})
        blocks.media.i32(offset, int32_t(1000 + offset));
    blocks.media.i16(92, -92);
    blocks.media.i32(12, 720);
    blocks.media.i32(16, 360);
    blocks.media.i32(20, 360);
    blocks.media.i32(24, 720);
    blocks.settings.i32(4, 4444);
    blocks.settings.i32(8, 888);
    blocks.settings.i16(12, -1212);
    blocks.settings.i16(14, 1414);
    blocks.settings.i16(16, 1616);
    blocks.settings.i16(18, 1818);
    blocks.settings.i32(20, 2020);
    blocks.mode.i32(offset::mode_field8, 77);
    for (int i = 0; i < 6; ++i) blocks.mode.i32(offset::mode_reserved + 4 * i, 300 + i);
    for (int k = 2; k < 16; ++k) blocks.mode_record[k] = 500 + k;
    blocks.page.i32(8, 808);
    blocks.page.i32(12, 1212);
    for (int i = 0; i < 6; ++i) blocks.page.i32(16 + 4 * i, 1600 + i);
    blocks.page.i32(40, 220);
    for (int i = 0; i < 3; ++i) blocks.page.i32(44 + 4 * i, 4400 + i);

    module.run_job(blocks, make_page(3, 2, Pattern::noise));
    if (HasFatalFailure()) return;
    const auto values = decode_stream(output_log().stream()).values;

    using M = korva_stream::Media_Values;
    const Field<M> media[] = {
        {&M::version, 0, true},           {&M::mode_word2, 4, false},
        {&M::mode_word3, 8, false},       {&M::resolution_x, 12, false},
        {&M::resolution_y, 16, false},    {&M::mode_word7, 20, false},
        {&M::mode_word8, 24, false},      {&M::paper_width, 28, false},
        {&M::paper_height, 32, false},    {&M::printable_width, 36, false},
        {&M::printable_height, 40, false}, {&M::printable_width_again, 44, false},
        {&M::printable_height_again, 48, false}, {&M::field52, 52, false},
        {&M::top_margin, 56, false},      {&M::media_code, 60, false},
        {&M::mode_word10, 64, false},     {&M::field68, 68, false},
        {&M::mode_word9, 72, false},      {&M::paper_flags, 76, false},
        {&M::field80, 80, false},         {&M::paper_source_code, 84, false},
        {&M::paper_code, 88, false},      {&M::field92, 92, true},
        {&M::field96, 96, false},         {&M::mode_word4, 100, false},
        {&M::field104, 104, false},       {&M::field108, 108, false},
        {&M::field112, 112, false}};
    expect_fields(values.media, blocks.media, media, "media");

    using S = korva_stream::Settings_Values;
    const Field<S> settings[] = {{&S::version, 0, true},     {&S::flags, 4, false},
                                 {&S::density_factor, 8, false}, {&S::feed_offset, 12, true},
                                 {&S::path_delay, 14, true}, {&S::paper_thick, 16, true},
                                 {&S::suction, 18, true},    {&S::cut_method, 20, false}};
    expect_fields(values.settings, blocks.settings, settings, "settings");

    EXPECT_EQ(values.mode.version, 1);
    EXPECT_EQ(values.mode.field8, 77);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values.mode.reserved[i], 300 + i);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(values.mode.record[i], blocks.mode_record[i + 1]) << "record word " << i + 1;

    using P = korva_stream::Page_Values;
    const Field<P> page[] = {{&P::version, 0, true}, {&P::color_correction, 4, false},
                             {&P::field8, 8, false}, {&P::field12, 12, false},
                             {&P::gamma, 40, false}};
    expect_fields(values.page, blocks.page, page, "page");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values.page.reserved16[i], 1600 + i);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(values.page.reserved44[i], 4400 + i);
}

TEST_F(ModuleTest, StreamArrivesInBoundedChunksWhileEachCallRuns) {
    // Two bands of 4000 noisy pixels a row: far more than a chunk each.
    module.run_job(blocks, make_page(4000, 4, Pattern::noise));
    if (HasFatalFailure()) return;
    const Output_Log& log = output_log();
    for (const Chunk& c : log.chunks) {
        EXPECT_FALSE(c.call.empty()) << "a chunk delivered outside the module's calls";
        EXPECT_GT(c.bytes.size(), 0u);
        EXPECT_LE(c.bytes.size(), 8192u);
    }
    EXPECT_GE(log.count_of("InitJob"), 1u);
    EXPECT_GE(log.count_of("InitPage"), 1u);
    EXPECT_GE(log.count_of("BandOut"), 6u) << "each band comes in several chunks";
    EXPECT_GE(log.count_of("TerminatePage"), 1u);
    EXPECT_GE(log.count_of("DestroyJob"), 1u);

    // The job header belongs to InitJob, the page header to InitPage.
    ASSERT_EQ(log.chunks.front().call, "InitJob");
    EXPECT_EQ(log.chunks.front().bytes[0], 0x1B);
    EXPECT_EQ(log.chunks.front().bytes[1], '@');
    for (const Chunk& c : log.chunks)
        if (c.call == "InitPage") {
            EXPECT_EQ(std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + 3),
                      (std::vector<uint8_t>{0x1B, '(', 'P'}));
            break;
        }
    EXPECT_EQ(log.chunks.back().call, "DestroyJob");
}

TEST_F(ModuleTest, UniformRowsAreSentPackedAndThenAsRepeats) {
    // 4000 x 6 white pixels are 72,000 bytes as they are; packed, a row is 32 packets of
    // 4 bytes, and the five rows after it repeat it.
    const Page page = make_page(4000, 6, Pattern::uniform);
    module.run_job(blocks, page);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> stream = output_log().stream();
    EXPECT_LT(stream.size(), 1000u);
    EXPECT_TRUE(decode_stream(stream).picture.rgb == page.rgb());
}

TEST_F(ModuleTest, PageWithoutBandsDecodesAsAnEmptyPicture) {
    uint32_t handle = 0;
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    ASSERT_EQ(module.init_page(handle, blocks.page.data()), 0);
    ASSERT_EQ(module.terminate_page(handle), 0);
    ASSERT_EQ(module.destroy_job(handle), 0);
    const auto job = decode_stream(output_log().stream());
    EXPECT_EQ(job.values.pages, 1);
    EXPECT_EQ(job.picture.width, 0u);
    EXPECT_EQ(job.picture.height, 0u);
}

TEST_F(ModuleTest, JobWithoutPageDecodesWithNoPage) {
    uint32_t handle = 0;
    ASSERT_EQ(module.init_job(&handle, blocks), 0);
    ASSERT_EQ(module.destroy_job(handle), 0);
    const auto job = decode_stream(output_log().stream());
    EXPECT_EQ(job.values.pages, 0);
    EXPECT_EQ(job.values.media.paper_width, 5952);
}

TEST_F(ModuleTest, JobsOneAfterAnotherGetTheirOwnHandles) {
    uint32_t first = 0, second = 0;
    ASSERT_EQ(module.init_job(&first, blocks), 0);
    ASSERT_EQ(module.destroy_job(first), 0);
    ASSERT_EQ(module.init_job(&second, blocks), 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(module.init_page(first, blocks.page.data()), -5) << "a destroyed job's handle";
    EXPECT_EQ(module.init_page(second, blocks.page.data()), 0);
}

}  // namespace
