// configure's warnings and notes, in the transcript and on the error stream.
#include "warnings.h"

namespace korva_plot {

void Warnings::say(const char* kind, const std::string& text) {
    m_out << kind << ": " << text << '\n';
    // Both streams may reach one terminal or file: the transcript's lines come first.
    m_out.flush();
    m_err << "korva-plot: " << kind << ": " << text << '\n';
    m_err.flush();
}

}  // namespace korva_plot
