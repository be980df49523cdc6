// Test fixture of korva-plot's faults: a tiny plot in a folder of its own, the state of a file to
// compare before and after a plot, and a body run in a child process of its own.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "driver_install.h"
#include "plot.h"

namespace plot_faults {

namespace fs = std::filesystem;

// A drawing with every kind of shape on a page of 2 x 1.5 mm (28 x 21 points at 360 dpi): small
// enough that a sweep can plot it once for every fault point.
constexpr char tiny_drawing[] = R"(clear
color 255 0 0
polygon 0.2 0.2 0.6 0.2 0.6 0.6 0.2 0.6
color 0 0 255
strip 1 0.2 1.4 0.2 1 0.6
color 0 0 0
line 0.1 1.4 1.9 1.2 0.1
dot 1.5 1
)";
constexpr float tiny_width_mm = 2, tiny_height_mm = 1.5;

// What a path is, as far as a plot could change it.
struct File_State {
    bool exists = false;
    mode_t mode = 0;  // type and permissions
    ino_t inode = 0;
    std::string content;  // of a regular file
    std::vector<std::string> entries;  // of a folder

    bool operator==(const File_State& other) const {
        return exists == other.exists && mode == other.mode && inode == other.inode && content == other.content &&
               entries == other.entries;
    }
};

inline std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline File_State state_of(const std::string& path) {
    File_State state;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return state;
    state.exists = true;
    state.mode = st.st_mode;
    state.inode = st.st_ino;
    if (S_ISREG(st.st_mode)) state.content = content_of(path);
    if (S_ISDIR(st.st_mode)) state.entries = entries_of(path);
    return state;
}

inline void PrintTo(const File_State& s, std::ostream* os) {
    if (!s.exists) {
        *os << "(missing)";
        return;
    }
    *os << "mode " << std::oct << s.mode << std::dec << ", inode " << s.inode << ", " << s.content.size()
        << " bytes, " << s.entries.size() << " entries";
}

// The folders of plots' own in `folder` where their copies files are spooled (".korva-plot.*").
inline std::vector<std::string> plot_folders_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : entries_of(folder))
        if (name.rfind(".korva-plot.", 0) == 0) found.push_back(folder + "/" + name);
    return found;
}

// The copies file that the driver spools while a plot into `folder` runs; empty when no plot's
// folder holds one (yet).
inline std::string spooled_copies_in(const std::string& folder) {
    for (const std::string& found : plot_folders_in(folder)) {
        struct stat st {};
        if (lstat((found + "/korva.cpy").c_str(), &st) == 0) return found + "/korva.cpy";
    }
    return std::string();
}

// A cancel query that takes the copies file away once the driver has made it, putting a folder in
// its place, so that the driver cannot open it again for the copies; `taken` says that it did.
inline std::function<bool()> copies_file_taken_away(const std::string& folder, bool& taken) {
    return [folder, &taken] {
        const std::string spooled = spooled_copies_in(folder);
        if (!taken && !spooled.empty() && std::filesystem::exists(spooled)) {
            std::filesystem::remove(spooled);
            std::filesystem::create_directory(spooled);
            taken = true;
        }
        return false;
    };
}

// How a child process ended: what its body said, or the signal that ended it.
struct Child_End {
    bool exited = false;
    int status = 0;  // exit status, or the signal
    std::string said;
};

// Runs `body` in a child process. What it says comes back through a pipe as it says it, so what a
// child said before it crashed is kept. The child ends with _exit, so nothing of the test program
// runs twice.
inline Child_End in_child_saying(const std::function<void(const std::function<void(const std::string&)>& say)>& body) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        body([&](const std::string& said) {
            std::size_t done = 0;
            while (done < said.size()) {
                const ssize_t n = write(channel[1], said.data() + done, said.size() - done);
                if (n <= 0) _exit(1);
                done += std::size_t(n);
            }
        });
        close(channel[1]);
        _exit(0);
    }
    close(channel[1]);
    Child_End end;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) end.said.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    return end;
}

// Reads a FIFO, standing for a printer's port, while `run` runs; answers what came through.
inline std::string read_fifo_while(const std::string& fifo, const std::function<void()>& run) {
    std::string received;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, std::size_t(n));
        if (fd >= 0) close(fd);
    });
    run();
    reader.join();
    return received;
}

// Runs `body` in a child process and answers what it answered.
inline Child_End in_child(const std::function<std::string()>& body) {
    return in_child_saying([&](const std::function<void(const std::string&)>& say) { say(body()); });
}

// Runs a plot that must fail, and answers its error.
inline korva_plot::Plot_Error failed_plot(const korva_plot::Plot_Options& options) {
    try {
        korva_plot::plot(options);
    } catch (const korva_plot::Plot_Error& error) {
        return error;
    }
    ADD_FAILURE() << "the plot succeeded";
    return korva_plot::Plot_Error(korva_plot::Plot_Error::Kind::setup, "");
}

class Fault_Plot : public testing::Test {
protected:
    std::string write_drawing(const std::string& text, const std::string& name = "drawing.kpd") {
        folder.write_file(name, text);
        return folder.path(name);
    }
    // The tiny drawing on a page of its size on A4 sheet paper, at 360 dpi.
    korva_plot::Plot_Options tiny_plot(const std::string& mode = "rgb") {
        korva_plot::Plot_Options options;
        options.driver = test_support::built_drivers_dir() + "/korva_TR4410_en_32_9.mqx";
        options.drawing = write_drawing(tiny_drawing);
        options.paper = "A4_Sheet";
        options.mode = mode;
        options.output = output;
        options.area = korva_plot::Area_mm{0, tiny_width_mm, 0, tiny_height_mm};
        return options;
    }
    korva_plot::Plot_Error failed_plot(const korva_plot::Plot_Options& options) { return plot_faults::failed_plot(options); }

    test_support::Driver_Install folder;
    const std::string output = folder.path("plot.prn");
};

}  // namespace plot_faults
