// The stream decoder on streams written here by hand from the format's description: what it
// restores, and a clear error with the right offset, never a crash, for everything malformed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <command_stream.h>

namespace {

using korva_stream::decode_stream;
using korva_stream::Stream_Error;

std::vector<int32_t> counting(int count, int32_t from) {
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i);
    return v;
}

// Writes commands of the stream byte by byte.
struct Writer {
    std::vector<uint8_t> bytes;

    std::size_t size() const { return bytes.size(); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); }
    void job_start() { u8(0x1B), u8('@'); }
    void parameter(char letter, std::vector<int32_t> values) {
        u8(0x1B), u8('('), u8(uint8_t(letter)), u16(uint16_t(values.size() * 4));
        for (int32_t v : values) u32(uint32_t(v));
    }
    void version(uint16_t v) { u8(0x1B), u8('('), u8('V'), u16(2), u16(v); }
    // The job start, the version and the media, settings and mode values (counting from 100, 200
    // and 300).
    void job_header() {
        job_start();
        version(1);
        parameter('M', counting(29, 100));
        parameter('S', counting(8, 200));
        parameter('O', counting(23, 300));
    }
    void row(uint8_t mode, std::vector<uint8_t> data) {
        u8(0x1B), u8('.'), u8(mode), u32(uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
};

// Offsets of the commands in the sample stream, for the faults below.
struct Sample {
    std::vector<uint8_t> bytes;
    std::size_t page_header, first_band, packed_row, repeated_row, second_band, page_end, job_end;
};

// A job with a page of 4 x 3 pixels: a raw row, a packed row of a literal and a run, the packed
// row repeated; bands of two rows and of one.
Sample sample() {
    Writer w;
    Sample s;
    w.job_header();
    s.page_header = w.size();
    w.parameter('P', counting(14, 400));
    s.first_band = w.size();
    w.parameter('B', {0, 2, 4});
    w.row(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    s.packed_row = w.size();
    // One literal pixel, then a run of three.
    w.row(1, {0, 9, 9, 9, 254, 7, 7, 7});
    s.second_band = w.size();
    w.parameter('B', {2, 1, 4});
    s.repeated_row = w.size();
    w.row(2, {});
    s.page_end = w.size();
    w.parameter('E', {4, 3});
    s.job_end = w.size();
    w.parameter('Z', {1});
    s.bytes = w.bytes;
    return s;
}

TEST(StreamDecoder, RestoresThePageAndEveryValueOfTheSample) {
    const auto job = decode_stream(sample().bytes);
    EXPECT_EQ(job.values.version, 1);
    EXPECT_EQ(job.values.media.version, 100);
    EXPECT_EQ(job.values.media.paper_width, 107);
    EXPECT_EQ(job.values.media.field112, 128);
    EXPECT_EQ(job.values.settings.version, 200);
    EXPECT_EQ(job.values.settings.cut_method, 207);
    EXPECT_EQ(job.values.mode.field8, 301);
    EXPECT_EQ(job.values.mode.reserved[5], 307);
    EXPECT_EQ(job.values.mode.record[0], 308);
    EXPECT_EQ(job.values.mode.record[14], 322);
    EXPECT_EQ(job.values.page.color_correction, 401);
    EXPECT_EQ(job.values.page.reserved16[0], 404);
    EXPECT_EQ(job.values.page.gamma, 410);
    EXPECT_EQ(job.values.page.reserved44[2], 413);
    EXPECT_EQ(job.values.pages, 1);
    ASSERT_EQ(job.picture.width, 4u);
    ASSERT_EQ(job.picture.height, 3u);
    const std::vector<uint8_t> packed = {9, 9, 9, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    expected.insert(expected.end(), packed.begin(), packed.end());
    expected.insert(expected.end(), packed.begin(), packed.end());
    EXPECT_EQ(job.picture.rgb, expected);
}

TEST(StreamDecoder, EveryCutOfTheStreamIsAnErrorAtItsEnd) {
    const std::vector<uint8_t> full = sample().bytes;
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const std::vector<uint8_t> part(full.begin(), full.begin() + std::ptrdiff_t(cut));
        try {
            decode_stream(part);
            ADD_FAILURE() << "a stream cut after " << cut << " bytes decoded";
        } catch (const Stream_Error& e) {
            EXPECT_EQ(e.offset(), cut) << e.what();
            EXPECT_NE(e.message().find("ends inside"), std::string::npos) << e.what();
        }
    }
}

TEST(StreamDecoder, EveryByteChangedGivesAPageOrAStreamError) {
    const std::vector<uint8_t> full = sample().bytes;
    for (std::size_t i = 0; i < full.size(); ++i) {
        for (uint8_t change : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> bytes = full;
            bytes[i] ^= change;
            try {
                const auto job = decode_stream(bytes);
                EXPECT_EQ(job.picture.rgb.size(),
                          std::size_t(job.picture.width) * job.picture.height * 3);
            } catch (const Stream_Error& e) {
                EXPECT_LE(e.offset(), bytes.size());
            }
        }
    }
}

// A fault written into the sample, the offset the error must name and a part of its message.
struct Fault {
    const char* name;
    std::function<void(Sample&)> spoil;
    std::function<std::size_t(const Sample&)> offset;
    const char* message;
};

void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }

class Malformed : public testing::TestWithParam<Fault> {};

TEST_P(Malformed, StreamErrorNamesTheFaultAndItsOffset) {
    Sample s = sample();
    GetParam().spoil(s);
    try {
        decode_stream(s.bytes);
        FAIL() << "decoded";
    } catch (const Stream_Error& e) {
        EXPECT_EQ(e.offset(), GetParam().offset(s)) << e.what();
        EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::to_string(e.offset())), std::string::npos);
    }
}

std::size_t at_zero(const Sample&) { return 0; }

INSTANTIATE_TEST_SUITE_P(
    Faults, Malformed,
    testing::Values(
        Fault{"no_job_start", [](Sample& s) { s.bytes[1] = '('; }, at_zero, "job start"},
        Fault{"not_esc", [](Sample& s) { s.bytes[0] = 0x1C; }, at_zero, "job start"},
        Fault{"command_not_after_esc", [](Sample& s) { s.bytes[9] = 0x1C; },
              [](const Sample&) { return std::size_t(9); }, "expected ESC, found 0x1C"},
        Fault{"unknown_command",
              [](Sample& s) { s.bytes[s.page_header + 1] = '*'; },
              [](const Sample& s) { return s.page_header; }, "unknown command"},
        Fault{"unknown_version", [](Sample& s) { s.bytes[7] = 2; },
              [](const Sample&) { return std::size_t(7); }, "version 2"},
        Fault{"media_values_missing", [](Sample& s) { s.bytes[11] = 'S'; },
              [](const Sample&) { return std::size_t(9); }, "expected the media values"},
        Fault{"media_payload_short", [](Sample& s) { s.bytes[12] = 112; },
              [](const Sample&) { return std::size_t(9); }, "112 payload bytes"},
        Fault{"band_before_page_header", [](Sample& s) { s.bytes[s.page_header + 2] = 'B'; },
              [](const Sample& s) { return s.page_header; }, "page header"},
        Fault{"band_not_at_the_next_row", [](Sample& s) { s.bytes[s.second_band + 5] = 3; },
              [](const Sample& s) { return s.second_band; }, "band at row 3 after 2 rows"},
        Fault{"band_of_no_rows", [](Sample& s) { s.bytes[s.second_band + 9] = 0; },
              [](const Sample& s) { return s.second_band; }, "band of 0 rows"},
        Fault{"band_width_changes", [](Sample& s) { s.bytes[s.second_band + 13] = 5; },
              [](const Sample& s) { return s.second_band; }, "width 5 on a page of width 4"},
        Fault{"band_width_zero", [](Sample& s) { s.bytes[s.first_band + 13] = 0; },
              [](const Sample& s) { return s.first_band; }, "band of width 0"},
        Fault{"raw_row_short",
              [](Sample& s) {
                  s.bytes[s.first_band + 17 + 3] = 11;  // the raw row's length
                  s.bytes.erase(s.bytes.begin() + std::ptrdiff_t(s.first_band + 17 + 7 + 11));
              },
              [](const Sample& s) { return s.first_band + 17; }, "raw row of 11 bytes"},
        Fault{"packet_header_128", [](Sample& s) { s.bytes[s.packed_row + 7] = 128; },
              [](const Sample& s) { return s.packed_row + 7; }, "header 128"},
        Fault{"literal_past_the_row_data", [](Sample& s) { s.bytes[s.packed_row + 7] = 2; },
              [](const Sample& s) { return s.packed_row + 7; }, "runs past the row's data"},
        Fault{"run_past_the_band_width", [](Sample& s) { s.bytes[s.packed_row + 11] = 253; },
              [](const Sample& s) { return s.packed_row + 11; }, "past the band's width"},
        Fault{"row_short_of_the_band_width", [](Sample& s) { s.bytes[s.packed_row + 11] = 255; },
              [](const Sample& s) { return s.packed_row; }, "row of 3 pixels in a band of 4"},
        Fault{"unknown_row_mode", [](Sample& s) { s.bytes[s.packed_row + 2] = 3; },
              [](const Sample& s) { return s.packed_row; }, "row mode 3"},
        Fault{"repeat_with_data",
              [](Sample& s) {
                  s.bytes[s.repeated_row + 3] = 1;
                  s.bytes.insert(s.bytes.begin() + std::ptrdiff_t(s.repeated_row + 7), 0);
              },
              [](const Sample& s) { return s.repeated_row; }, "repeated row with data"},
        Fault{"first_row_repeats",
              [](Sample& s) {
                  // The first band's raw row becomes a repeat without data.
                  const std::size_t row = s.first_band + 17;
                  s.bytes.erase(s.bytes.begin() + std::ptrdiff_t(row + 7),
                                s.bytes.begin() + std::ptrdiff_t(row + 7 + 12));
                  s.bytes[row + 2] = 2;
                  s.bytes[row + 3] = 0;
              },
              [](const Sample& s) { return s.first_band + 17; }, "first row repeats"},
        Fault{"band_row_missing",
              [](Sample& s) { s.bytes[s.second_band + 9] = 2; },
              [](const Sample& s) { return s.page_end; }, "expected row 1 of the band"},
        Fault{"page_end_with_other_height", [](Sample& s) { s.bytes[s.page_end + 9] = 4; },
              [](const Sample& s) { return s.page_end; }, "gives 4 x 4 for a page of 4 x 3"},
        Fault{"job_end_counts_other_pages", [](Sample& s) { s.bytes[s.job_end + 5] = 2; },
              [](const Sample& s) { return s.job_end; }, "counts 2 pages"},
        Fault{"second_page",
              [](Sample& s) {
                  std::vector<uint8_t> page(s.bytes.begin() + std::ptrdiff_t(s.page_header),
                                            s.bytes.begin() + std::ptrdiff_t(s.job_end));
                  s.bytes.insert(s.bytes.begin() + std::ptrdiff_t(s.job_end), page.begin(),
                                 page.end());
              },
              [](const Sample& s) { return s.job_end; }, "expected the job end"},
        Fault{"bytes_after_job_end", [](Sample& s) { s.bytes.push_back(0x1B); },
              [](const Sample& s) { return s.bytes.size() - 1; }, "after the job end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamDecoder, WholePictureIsRefusedAboveItsLimitAndTakenAtIt) {
    const std::vector<uint8_t> bytes = sample().bytes;  // 4 x 3 pixels: 36 bytes
    EXPECT_EQ(decode_stream(bytes, 36).picture.rgb.size(), 36u);
    try {
        decode_stream(bytes, 35);
        FAIL() << "decoded";
    } catch (const korva_stream::Picture_Too_Large& e) {
        EXPECT_NE(std::string(e.what()).find("4 x 3 pixels takes 36 bytes"), std::string::npos) << e.what();
    }
}

TEST(StreamDecoder, RowsAreServedOneAtATimeAsTheWholePictureHasThem) {
    const std::vector<uint8_t> bytes = sample().bytes;
    const auto whole = decode_stream(bytes).picture;
    korva_stream::Page_Rows rows(bytes.data(), bytes.size());
    EXPECT_EQ(rows.values().page.gamma, 410);
    ASSERT_EQ(rows.width(), whole.width);
    ASSERT_EQ(rows.height(), whole.height);
    std::vector<uint8_t> served;
    while (const uint8_t* row = rows.next()) served.insert(served.end(), row, row + rows.width() * 3);
    EXPECT_EQ(served, whole.rgb);
    EXPECT_EQ(rows.next(), nullptr);
}

// A short stream of a wide row repeated many times: a page of gigabytes in a few hundred kilobytes.
TEST(StreamDecoder, RepeatedRowsOfAHugePageAreServedWithoutHoldingThePage) {
    constexpr uint32_t width = 1u << 20, height = 20001;
    Writer w;
    w.job_header();
    w.parameter('P', counting(14, 1));
    w.parameter('B', {0, 1, int32_t(width)});
    std::vector<uint8_t> runs;
    for (uint32_t k = 0; k < width / 128; ++k) runs.insert(runs.end(), {129, uint8_t(k), 2, 3});
    w.row(1, runs);
    for (uint32_t y = 1; y < height; y += 2) {
        w.parameter('B', {int32_t(y), 2, int32_t(width)});
        w.row(2, {});
        w.row(2, {});
    }
    w.parameter('E', {int32_t(width), int32_t(height)});
    w.parameter('Z', {1});
    ASSERT_LT(w.size(), 400000u);  // for a page of 63 GB

    EXPECT_THROW(decode_stream(w.bytes), korva_stream::Picture_Too_Large);
    korva_stream::Page_Rows rows(w.bytes.data(), w.bytes.size());
    ASSERT_EQ(rows.height(), height);
    uint32_t served = 0;
    while (const uint8_t* row = rows.next()) {
        ++served;
        ASSERT_EQ(row[0], 0);
        ASSERT_EQ(row[std::size_t(width) * 3 - 3], uint8_t(width / 128 - 1));
        ASSERT_EQ(row[std::size_t(width) * 3 - 1], 3);
    }
    EXPECT_EQ(served, height);
}

TEST(StreamDecoder, JobWithoutPageHasNoPicture) {
    Writer w;
    w.job_header();
    w.parameter('Z', {0});
    const auto job = decode_stream(w.bytes);
    EXPECT_EQ(job.values.pages, 0);
    EXPECT_EQ(job.picture.width, 0u);
    EXPECT_TRUE(job.picture.rgb.empty());
}

TEST(StreamDecoder, JobsOneAfterAnotherDecodeEachAndAFaultCountsFromTheStreamStart) {
    const std::vector<uint8_t> one = sample().bytes;
    std::vector<uint8_t> three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
    const auto jobs = korva_stream::decode_stream_jobs(three.data(), three.size());
    ASSERT_EQ(jobs.size(), 3u);
    for (const auto& job : jobs) EXPECT_EQ(job.picture.rgb, decode_stream(one).picture.rgb);
    EXPECT_THROW(decode_stream(three), Stream_Error);  // one job and no more

    // The third job cut short: the fault lies at the stream's end.
    three.pop_back();
    try {
        korva_stream::decode_stream_jobs(three.data(), three.size());
        FAIL();
    } catch (const Stream_Error& e) {
        EXPECT_EQ(e.offset(), three.size()) << e.what();
    }
}

TEST(StreamDecoder, EmptyInputIsAnErrorAtByteZero) {
    try {
        decode_stream(nullptr, 0);
        FAIL();
    } catch (const Stream_Error& e) {
        EXPECT_EQ(e.offset(), 0u);
    }
}

TEST(StreamDecoder, FileDecodesLikeMemoryAndAMissingFileIsNoStreamError) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("korva-stream-" + std::to_string(getpid()))).string();
    const std::vector<uint8_t> bytes = sample().bytes;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto job = korva_stream::decode_stream_file(path);
    std::filesystem::remove(path);
    EXPECT_EQ(job.picture.rgb, decode_stream(bytes).picture.rgb);

    try {
        korva_stream::decode_stream_file(path);
        FAIL();
    } catch (const Stream_Error&) {
        FAIL() << "a missing file is not a malformed stream";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

}  // namespace
