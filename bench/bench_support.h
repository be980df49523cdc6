// Measurements shared by the benchmarks: elapsed time and the process's memory figures.
#pragma once

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A "key:   1234 kB" line of a /proc/self file, in MiB; -1 when missing.
[[maybe_unused]] double proc_mib(const char* file, const char* key) {
    std::ifstream status(file);
    std::string line;
    const std::size_t key_length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, key_length, key) == 0 && line.size() > key_length &&
            line[key_length] == ':')
            return std::atof(line.c_str() + key_length + 1) / 1024.0;
    return -1;
}

[[maybe_unused]] double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
