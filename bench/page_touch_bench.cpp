// The floor of a whole-page plot: the first touch of a page-sized block of memory (mapped with
// huge pages, as the imaging library maps a page image) and one read of all of it. With --warm it
// only touches the given number of GiB and gives them back, to leave the machine's memory in the
// "just freed" state before another job (bench/run.sh).
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_support.h"

namespace {

std::uint8_t* map_block(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(block);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "--bytes") != 0 && std::strcmp(argv[1], "--warm") != 0)) {
        std::fprintf(stderr,
                     "usage: page_touch_bench --bytes N   first touch and one read of N bytes\n"
                     "       page_touch_bench --warm G    touch G GiB and free them\n");
        return 2;
    }
    const bool warm = std::strcmp(argv[1], "--warm") == 0;
    const double amount = std::atof(argv[2]);
    const auto bytes = static_cast<std::size_t>(warm ? amount * (1 << 30) : amount);
    if (bytes == 0) return 2;
    auto start = std::chrono::steady_clock::now();
    std::uint8_t* block = map_block(bytes);
    if (!block) {
        std::fprintf(stderr, "page_touch_bench: no memory for %zu bytes\n", bytes);
        return 1;
    }
    std::memset(block, 0xFF, bytes);
    const double touch = seconds_since(start);
    if (warm) {
        munmap(block, bytes);
        return 0;
    }
    start = std::chrono::steady_clock::now();
    std::uint64_t sum = 0;
    const auto* words = reinterpret_cast<const std::uint64_t*>(block);
    for (std::size_t i = 0; i < bytes / 8; ++i) sum += words[i];
    const double read = seconds_since(start);
    const double peak = proc_mib("/proc/self/status", "VmHWM");
    munmap(block, bytes);
    std::printf("first touch %.3f s, one read %.3f s (check %llx), peak %.0f MiB\n", touch, read,
                static_cast<unsigned long long>(sum & 0xF), peak);
    std::printf("result touch=%.3f read=%.3f total=%.3f peak_mib=%.0f\n", touch, read, touch + read, peak);
    return 0;
}
