// Fuzz target of the command-stream decoder: any bytes give a page served row by row or a
// Stream_Error; the whole picture, where it is small enough, has exactly the rows served.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <command_stream.h>

namespace {

// Small enough that whole pictures stay cheap; larger ones must be refused before allocation.
constexpr std::size_t picture_limit = std::size_t(1) << 22;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        korva_stream::Page_Rows rows(data, size);
        const std::size_t row_bytes = std::size_t(rows.width()) * 3;
        korva_stream::Decoded_Job whole;
        bool have_whole = false;
        try {
            whole = korva_stream::decode_stream(data, size, picture_limit);
            have_whole = true;
            check(whole.picture.width == rows.width() && whole.picture.height == rows.height());
        } catch (const korva_stream::Picture_Too_Large&) {
            check(uint64_t(row_bytes) * rows.height() > picture_limit);
        }
        uint32_t served = 0;
        while (const uint8_t* row = rows.next()) {
            if (have_whole)
                check(std::memcmp(row, whole.picture.rgb.data() + std::size_t(served) * row_bytes, row_bytes) == 0);
            ++served;
        }
        check(served == rows.height());
    } catch (const korva_stream::Stream_Error& error) {
        check(error.offset() <= size);
    }
    return 0;
}
