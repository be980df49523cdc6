// The errors of a korva-plot run: usage errors, drawing-file errors that name the line, host
// exceptions turned into texts while the plug-in that raised them is still loaded, and failures
// of the output or the preview.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva_plot {

// A host exception as the host shows it. The texts are copied: the exception's own texts live in
// the plug-in, which is unloaded when the plot ends.
struct Host_Error {
    int severity = 0;  // 2 error, 4 severe error
    int message_number = 0;
    std::string message;  // the message text of the number, from the resource module
    std::string text1, text2;
    std::vector<std::string> contexts;
    // What the output channel said of its file, when it failed: "<file>: <the system's reason>".
    std::string output_reason;
    // What the plot's target got when the driver had sent something: "<target> is left as it
    // was" ("was not created" where none stood), or what a device or FIFO took.
    std::string delivered;
    // What korva-plot adds that may help the user, or empty.
    std::string note;
};

class Plot_Error : public std::runtime_error {
public:
    // cancelled: the user (or a SIGINT or SIGTERM) cancelled; nothing was plotted.
    enum class Kind { usage, drawing, setup, host, output, preview, cancelled };

    Plot_Error(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    explicit Plot_Error(const Host_Error& host);

    Kind kind() const noexcept { return m_kind; }
    // Set for Kind::host only.
    const Host_Error& host() const noexcept { return m_host; }

private:
    Kind m_kind;
    Host_Error m_host;
};

class Usage_Error : public Plot_Error {
public:
    explicit Usage_Error(const std::string& message) : Plot_Error(Kind::usage, message) {}
};

// "<file>:<line>: <what>"; line 0 when the file cannot be read at all.
class Drawing_Error : public Plot_Error {
public:
    Drawing_Error(const std::string& file, std::uint64_t line, const std::string& what);
    std::uint64_t line() const noexcept { return m_line; }
    const std::string& what_text() const noexcept { return m_what; }

private:
    std::uint64_t m_line;
    std::string m_what;
};

}  // namespace korva_plot
