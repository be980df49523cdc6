// configure's warnings and notes. Each stands in the transcript where it arises, and goes to the
// error stream with the program's prefix as well: a user who sends the long transcript elsewhere
// (or to /dev/null) still reads them, as a plot's notes are read.
#pragma once

#include <ostream>
#include <string>

namespace korva_plot {

class Warnings {
public:
    Warnings(std::ostream& transcript, std::ostream& err) : m_out(transcript), m_err(err) {}

    void warn(const std::string& text) { say("warning", text); }
    void note(const std::string& text) { say("note", text); }

    std::ostream& transcript() { return m_out; }

private:
    void say(const char* kind, const std::string& text);

    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace korva_plot
