// Messages of korva-plot's errors.
#include "plot_error.h"

namespace korva_plot {

namespace {
std::string host_message(const Host_Error& host) {
    // Severity 4 reads "severe error" and any other "error". Severity 2, number 17 and no text
    // give "error 17: (no message text)".
    std::string text = std::string(host.severity == 4 ? "severe error " : "error ") +
                       std::to_string(host.message_number) + ": " +
                       (host.message.empty() ? "(no message text)" : host.message);
    // Each optional part is added on its own indented line only when it is not empty.
    if (!host.text1.empty()) text += "\n  where: " + host.text1;
    if (!host.text2.empty()) text += "\n  detail: " + host.text2;
    if (!host.contexts.empty()) {
        text += "\n  context:";
        for (const std::string& name : host.contexts) text += " " + name;
    }
    if (!host.output_reason.empty()) text += "\n  plot file: " + host.output_reason;
    if (!host.delivered.empty()) text += "\n  target: " + host.delivered;
    if (!host.note.empty()) text += "\n  note: " + host.note;
    return text;
}
}  // namespace

// Only this constructor fills m_host, so host() is meaningful for Kind::host alone.
Plot_Error::Plot_Error(const Host_Error& host)
    : std::runtime_error(host_message(host)), m_kind(Kind::host), m_host(host) {}

Drawing_Error::Drawing_Error(const std::string& file, std::uint64_t line, const std::string& what)
    : Plot_Error(Kind::drawing, file + ":" + (line > 0 ? std::to_string(line) + ":" : std::string()) + " " + what),
      m_line(line),
      m_what(what) {}

}  // namespace korva_plot
