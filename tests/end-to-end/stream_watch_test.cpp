// korva-plot's watch over the command stream as the output channel writes it: whole jobs one
// after another (one per copy), rows counted for the first, and what breaks a stream.
#include <gtest/gtest.h>

#include <command_stream_format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stream_watch.h"

namespace {

using namespace korva_stream;
using Bytes = std::vector<std::uint8_t>;

Bytes command(std::uint8_t letter) { return {esc, parameter, letter, 0, 0}; }
Bytes row(std::uint8_t length) {
    Bytes bytes{esc, raster_row, 0, length, 0, 0, 0};
    bytes.insert(bytes.end(), length, 0x55);
    return bytes;
}
Bytes job(int rows) {
    Bytes bytes{esc, job_start};
    for (int i = 0; i < rows; ++i) {
        const Bytes r = row(3);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    for (std::uint8_t letter : {cmd_page_end, cmd_job_end}) {
        const Bytes c = command(letter);
        bytes.insert(bytes.end(), c.begin(), c.end());
    }
    return bytes;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fed in pieces of every size, as the channel may write them.
korva_plot::Stream_Watch watched(const Bytes& stream, std::size_t piece) {
    korva_plot::Stream_Watch watch;
    for (std::size_t at = 0; at < stream.size(); at += piece)
        watch.feed(stream.data() + at, std::min(piece, stream.size() - at));
    return watch;
}

TEST(StreamWatch, CopiesAreWholeJobsOneAfterAnother) {
    for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
        const auto watch = watched(job(4) + job(4) + job(4), piece);
        EXPECT_TRUE(watch.complete()) << piece;
        EXPECT_EQ(watch.rows(), 4) << piece;
        EXPECT_EQ(watch.jobs_before_last(), 2) << piece;
    }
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
                    Broken_Case{"NoEscape", job(1) + Bytes{'x'}}),
    [](const testing::TestParamInfo<Broken_Case>& info) { return std::string(info.param.name); });

}  // namespace
