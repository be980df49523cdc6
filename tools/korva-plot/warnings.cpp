// configure's warnings and notes, in the transcript and on the error stream.
#include "warnings.h"

#include "text_lines.h"

namespace korva_plot {

void Warnings::say(const char* kind, const std::string& said) {
    // A file's name in a warning is the user's and may hold bytes a terminal does not show.
    const std::string text = shown_lines(said);
    m_out << kind << ": " << text << '\n';
    // Both streams may reach one terminal or file: the transcript's lines come first.
    m_out.flush();
    m_err << "korva-plot: " << kind << ": " << text << '\n';
    m_err.flush();
}

}  // namespace korva_plot
