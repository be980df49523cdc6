// korva-plot's watch over the command stream as the output channel writes it: whole jobs one
// after another (one per copy), rows counted for the first, a further copy cut short told by its
// page end, a first one by the page's rows known before the job, and what breaks a stream.
#include <gtest/gtest.h>

#include <command_stream_format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stream_watch.h"

namespace {

using namespace korva_stream;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes u32(std::uint32_t value) {
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}
Bytes command(std::uint8_t letter, const Bytes& payload = {}) {
    return Bytes{esc, parameter, letter, std::uint8_t(payload.size()), std::uint8_t(payload.size() >> 8)} +
           payload;
}
Bytes row(std::uint8_t length) {
    Bytes bytes{esc, raster_row, 0, length, 0, 0, 0};
    bytes.insert(bytes.end(), length, 0x55);
    return bytes;
}
Bytes rows(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        const Bytes one = row(3);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}
Bytes start() { return {esc, job_start}; }
// The page end and the job end; the page end names its height.
Bytes ending(std::uint32_t height) {
    return command(cmd_page_end, u32(1) + u32(height)) + command(cmd_job_end, u32(1));
}
Bytes job(int row_count) { return start() + rows(row_count) + ending(row_count); }
Bytes jobs(int count, int row_count) {
    Bytes bytes;
    const Bytes one = job(row_count);
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}
// A copy cut after `row_count` rows that ends with the first copy's page end and job end.
Bytes cut_job(int row_count, std::uint32_t height) { return start() + rows(row_count) + ending(height); }

// Fed in pieces of every size, as the channel may write them; with the page's rows when known.
korva_plot::Stream_Watch watched(const Bytes& stream, std::size_t piece, std::int64_t page_rows = -1) {
    korva_plot::Stream_Watch watch;
    if (page_rows >= 0) watch.expect_page_height(page_rows);
    for (std::size_t at = 0; at < stream.size(); at += piece)
        watch.feed(stream.data() + at, std::min(piece, stream.size() - at));
    return watch;
}

TEST(StreamWatch, CopiesAreWholeJobsOneAfterAnother) {
    for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
        const auto watch = watched(job(4) + job(4) + job(4), piece);
        EXPECT_TRUE(watch.complete()) << piece;
        EXPECT_EQ(watch.rows(), 4) << piece;
        EXPECT_EQ(watch.whole_jobs(), 3) << piece;
        EXPECT_EQ(korva_plot::copies_held(watch), "3 whole copies") << piece;
    }
}

struct Held_Case {
    const char* name;
    Bytes stream;
    long whole;
    const char* said;
    std::int64_t page_rows = -1;  // the rows of the page known before the job, or unknown
};

void PrintTo(const Held_Case& c, std::ostream* os) { *os << c.name; }

class StreamWatchHeld : public testing::TestWithParam<Held_Case> {};

TEST_P(StreamWatchHeld, CountsOnlyCopiesWithAllTheirRows) {
    for (std::size_t piece : {1u, 3u, 1u << 20}) {
        const auto watch = watched(GetParam().stream, piece, GetParam().page_rows);
        EXPECT_EQ(watch.whole_jobs(), GetParam().whole) << piece;
        EXPECT_EQ(korva_plot::copies_held(watch), GetParam().said) << piece;
    }
}

// Rows repeating the row before: seven bytes each, so that a page of many rows stays small.
Bytes repeated_rows(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), {esc, raster_row, 2, 0, 0, 0, 0});
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamWatchHeld,
    testing::Values(
        Held_Case{"OneCopy", job(3), 1, "1 whole copy"},
        // A cancel or a failed read cuts a further copy; it ends with the first copy's ends.
        Held_Case{"SecondOfThreeCut", job(4) + cut_job(2, 4), 1, "1 whole copy and a cut one (2 of 4 rows)"},
        Held_Case{"ThirdCutBeforeItsRows", job(4) + job(4) + cut_job(0, 4), 2,
                  "2 whole copies and a cut one (0 of 4 rows)"},
        Held_Case{
            "LargePage",
            start() + repeated_rows(34392) + ending(34392) + start() + repeated_rows(3516) + ending(34392), 1,
            "1 whole copy and a cut one (3,516 of 34,392 rows)"},
        Held_Case{"PageOfOneRowCut", job(1) + cut_job(0, 1), 1, "1 whole copy and a cut one (0 of 1 row)"},
        // Without its ends the cut copy's page is the first copy's: every copy is the same job.
        Held_Case{"SecondCutWithoutItsEnds", job(4) + start() + rows(1), 1,
                  "1 whole copy and a cut one (1 of 4 rows)"},
        Held_Case{"SecondCutInARow", job(4) + start() + rows(1) + Bytes{esc, raster_row, 0, 3, 0, 0, 0, 0x55},
                  1, "1 whole copy and a cut one (1 of 4 rows)"},
        Held_Case{"SecondWithoutItsJobEnd",
                  job(2) + start() + rows(2) + command(cmd_page_end, u32(1) + u32(2)), 1,
                  "1 whole copy and a cut one"},
        Held_Case{"FirstCut", start() + rows(2), 0, "0 whole copies and a cut one"},
        Held_Case{"FirstWithFewerRowsThanItsPage", cut_job(2, 4), 0, "0 whole copies and a cut one (2 of 4 rows)"},
        // A cut first copy ends with a page end of the rows sent: only the page's rows known before
        // the job tell it.
        Held_Case{"FirstEndedEarly", job(2), 0, "0 whole copies and a cut one (2 of 4 rows)", 4},
        Held_Case{"FirstEndedEarlyOnALargePage",
                  start() + repeated_rows(7114) + ending(7114), 0,
                  "0 whole copies and a cut one (7,114 of 11,836 rows)", 11836},
        Held_Case{"FirstEndedBeforeItsRows", job(0), 0, "0 whole copies and a cut one (0 of 4 rows)", 4},
        Held_Case{"FirstCutWithoutItsEnds", start() + rows(3), 0, "0 whole copies and a cut one (3 of 4 rows)", 4},
        // Whole copies stay whole when the page's rows are known, and further copies are cut as before.
        Held_Case{"OneCopyOfKnownRows", job(4), 1, "1 whole copy", 4},
        Held_Case{"ThreeCopiesOfKnownRows", job(4) + job(4) + job(4), 3, "3 whole copies", 4},
        Held_Case{"SecondCutOfKnownRows", job(4) + cut_job(1, 4), 1, "1 whole copy and a cut one (1 of 4 rows)", 4},
        Held_Case{"ThousandsOfCopies", jobs(1200, 1) + cut_job(0, 1), 1200,
                  "1,200 whole copies and a cut one (0 of 1 row)"},
        Held_Case{"RowAfterTheJobEnd", job(1) + row(3), 1, "1 whole copy and a cut one"}),
    [](const testing::TestParamInfo<Held_Case>& info) { return std::string(info.param.name); });

TEST(StreamWatch, RowsAreTheFirstCopysWholeRows) {
    EXPECT_EQ(watched(job(3) + cut_job(1, 3), 2).rows(), 3);
    EXPECT_EQ(watched(start() + rows(2) + Bytes{esc, raster_row, 0, 3, 0}, 1).rows(), 2);
}

TEST(StreamWatch, FirstCopyEndedEarlyIsNoWholePlot) {
    const auto watch = watched(job(2), 3, 4);
    EXPECT_FALSE(watch.complete());
    EXPECT_EQ(watch.rows(), 2);
    EXPECT_EQ(watch.page_height(), 4);
    EXPECT_TRUE(watched(job(4), 3, 4).complete());
}

struct Broken_Case {
    const char* name;
    Bytes stream;
};

void PrintTo(const Broken_Case& c, std::ostream* os) { *os << c.name; }

class StreamWatchBroken : public testing::TestWithParam<Broken_Case> {};

TEST_P(StreamWatchBroken, IsNoWholePlot) {
    EXPECT_FALSE(watched(GetParam().stream, 3).complete());
}

const Bytes second_cut = [] {
    Bytes b = job(2) + job(2);
    b.resize(b.size() - 5);  // the second copy without its job end
    return b;
}();

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamWatchBroken,
    testing::Values(Broken_Case{"RowAfterTheJobEnd", job(1) + row(3)},
                    Broken_Case{"JobStartInsideAJob", Bytes{esc, job_start, esc, job_start}},
                    Broken_Case{"SecondCopyCutOff", second_cut},
                    Broken_Case{"CopyWithFewerRowsThanItsPage", job(2) + cut_job(1, 2)},
                    Broken_Case{"NoEscape", job(1) + Bytes{'x'}}),
    [](const testing::TestParamInfo<Broken_Case>& info) { return std::string(info.param.name); });

}  // namespace
