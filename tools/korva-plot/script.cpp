// The configure script: its actions parsed from the command line and from script files.
#include "script.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <fstream>
#include <sstream>

#include "plot_error.h"
#include "text.h"
#include "text_lines.h"

namespace korva_plot {

// Each form's first word feeds action_words and the whole table feeds script_actions_help;
// parse_action does not read it, so a new action must also get a branch in parse_action or an
// entry in plain_actions.
const Action_Form script_actions[] = {
    {"click ID", "clicks the button (or focuses a static or an edit)"},
    {"check ID on|off", "clicks the check box or option button when it is not yet in that state"},
    {"choose ID TEXT", "drops the list open and clicks the entry with exactly this text (the rest of the line)"},
    {"choose ID #N", "the same with the entry at position N, from 0"},
    {"type ID TEXT", "selects the edit's whole text and types TEXT (the rest of the line)"},
    {"slider ID N", "drags the slider's thumb to position N"},
    {"ok", "clicks OK"},
    {"cancel", "clicks Cancel"},
    {"enter", "presses the Enter key"},
    {"escape", "presses the Escape key"},
    {"close", "clicks the close box"},
    {"help", "clicks the dialog's Help button and prints the help the driver asked for"},
    {"f1", "presses F1 and prints the help the driver asked for"},
    {"show", "prints the controls as shown now (no user action)"},
    {"file PATH", "answers the next file dialog the dialog opens (Import, Export) with OK and this path (the rest of "
                  "the line): a file that exists to import, a name in a folder that exists or that folder's name to "
                  "export into"},
    {"file-cancel", "answers the next file dialog with Cancel"},
    {"answer ok|cancel|yes|no", "answers the next message box with that button"},
    {"color N", "answers the next colour picker (Other Colors of a print-colour list) with the colour at index N of "
                "its palette, 0 to 255"},
    {"color-cancel", "answers the next colour picker with Cancel"},
    {"reopen", "after the dialog has ended, opens the custom properties again"},
};
const std::size_t script_action_count = std::size(script_actions);

namespace {

// Words that stand alone on their line; parse_action tries these first and refuses any further
// word, so "ok now" fails.
constexpr struct {
    const char* word;
    Action_Kind kind;
} plain_actions[] = {{"ok", Action_Kind::ok},         {"cancel", Action_Kind::cancel}, {"escape", Action_Kind::escape},
                     {"enter", Action_Kind::enter},   {"close", Action_Kind::close},   {"help", Action_Kind::help},
                     {"f1", Action_Kind::f1},         {"show", Action_Kind::show},
                     {"file-cancel", Action_Kind::file_cancel}, {"color-cancel", Action_Kind::color_cancel},
                     {"reopen", Action_Kind::reopen}};

// Maps the words of "answer" to the Win32 dialog button identifiers.
constexpr struct {
    const char* word;
    int answer;
} message_box_answers[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};

// Parsed as long and range-checked so that the cast to int cannot narrow where long is wider than
// int; text that is not a number throws a Usage_Error naming the action.
int control_id(const std::string& text, const std::string& where, const std::string& action) {
    long value = 0;
    if (!parse_long(text, value) || value < INT_MIN || value > INT_MAX)
        throw Usage_Error(where + ": '" + action + "' takes a control identifier (a number), not '" + clipped(text) + "'");
    return static_cast<int>(value);
}

// The words of an action: the first two and the rest of the line.
void split(const std::string& text, std::string& first, std::string& second, std::string& rest) {
    // Callers pass empty strings, so a missing word stays empty. For "choose 1001  Letter size
    // \r", first is "choose", second "1001" and rest "Letter size", with the blanks before it and
    // the blanks and CR after it dropped.
    std::istringstream in(text);
    in >> first >> second;
    std::getline(in, rest);
    const std::size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? std::string() : rest.substr(start);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
}

// "click, check, choose, ...": the first words of the forms, once each.
std::string action_words() {
    // "choose" has two forms, so it is listed once; words come in table order.
    std::vector<std::string> seen;
    std::string words;
    for (const Action_Form& action : script_actions) {
        const std::string form = action.form;
        const std::string word = form.substr(0, form.find(' '));
        if (std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
        seen.push_back(word);
        words += (words.empty() ? "" : ", ") + word;
    }
    return words;
}

// Appends `text` as lines of at most `width` columns, each indented by `indent`; the first line
// goes on from `column`.
void wrap(std::string& out, const std::string& text, std::size_t indent, std::size_t column, std::size_t width) {
    std::istringstream words(text);
    std::string word;
    bool first = true;
    while (words >> word) {
        if (!first && column + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    out += '\n';
}

}  // namespace

// The form is padded to column 28 and the meaning wrapped from there. A form of 26 characters or
// more, with its two leading spaces, would leave no gap, so it gets a line of its own and the
// meaning starts at column 28 of the next line.
std::string script_actions_help(std::size_t width) {
    constexpr std::size_t indent = 28;
    std::string out;
    for (const Action_Form& action : script_actions) {
        std::string line = "  " + std::string(action.form);
        if (line.size() + 1 > indent) {
            out += line + '\n';
            line.clear();
        }
        line.resize(indent, ' ');
        out += line;
        wrap(out, action.meaning, indent, indent, width);
    }
    return out;
}

Script_Action parse_action(const std::string& text, const std::string& where) {
    Script_Action action;
    action.source = shown(text);
    action.where = where;
    std::string word, second, rest;
    split(text, word, second, rest);
    // Plain words are matched before the other forms.
    for (const auto& plain : plain_actions)
        if (word == plain.word) {
            if (!second.empty()) throw Usage_Error(where + ": '" + word + "' takes nothing more, not '" + clipped(text) + "'");
            action.kind = plain.kind;
            return action;
        }
    auto need = [&](bool ok, const std::string& form) {
        if (!ok) throw Usage_Error(where + ": '" + clipped(text) + "' is not of the form '" + form + "'");
    };
    // The path is cut from the raw text rather than taken from split, so runs of blanks inside it
    // and blanks after it stay part of the path; only the blanks before it are dropped. The first
    // "file" found is the action word because the word is the first token.
    if (word == "file") {
        std::string path = text.substr(text.find("file") + 4);
        const std::size_t start = path.find_first_not_of(" \t");
        need(start != std::string::npos, "file PATH");
        action.kind = Action_Kind::file;
        action.text = path.substr(start);
        return action;
    }
    if (word == "color") {
        long index = -1;
        // Exactly one number from 0 to 255: "color 12 x" fails because rest is not empty.
        need(rest.empty() && parse_long(second, index) && index >= 0 && index <= 255, "color INDEX (0 to 255)");
        action.kind = Action_Kind::color;
        action.number = static_cast<int>(index);
        return action;
    }
    // need(false) always throws, so an unknown answer word never falls through to the branches
    // below.
    if (word == "answer") {
        need(rest.empty(), "answer ok|cancel|yes|no");
        for (const auto& known : message_box_answers)
            if (second == known.word) {
                action.kind = Action_Kind::answer;
                action.number = known.answer;
                return action;
            }
        need(false, "answer ok|cancel|yes|no");
    }
    // These forms all take a control identifier as the second word. It is parsed only after the
    // branch has checked the form, so "click abc" is reported as a bad identifier, not a bad form.
    if (word == "click") {
        need(!second.empty() && rest.empty(), "click ID");
        action.kind = Action_Kind::click;
    } else if (word == "check") {
        // Compared exactly, so "check 5 ON" is refused.
        need(rest == "on" || rest == "off", "check ID on|off");
        action.kind = Action_Kind::check;
        action.on = rest == "on";
    } else if (word == "choose") {
        need(!rest.empty(), "choose ID TEXT or choose ID #POSITION");
        // A leading '#' always means a position, so an entry whose text begins with '#' cannot be
        // chosen by text.
        if (rest[0] == '#') {
            action.kind = Action_Kind::choose_position;
            long position = -1;
            need(parse_long(rest.substr(1), position) && position >= 0 && position <= INT_MAX, "choose ID #POSITION");
            action.number = static_cast<int>(position);
        } else {
            action.kind = Action_Kind::choose_text;
            action.text = rest;
        }
    } else if (word == "type") {
        // An empty TEXT is accepted, since only the identifier is required.
        need(!second.empty(), "type ID TEXT");
        action.kind = Action_Kind::type;
        action.text = rest;
    } else if (word == "slider") {
        // The whole rest must be the number: "slider 7 10 x" fails.
        long position = 0;
        need(parse_long(rest, position) && position >= INT_MIN && position <= INT_MAX, "slider ID POSITION");
        action.kind = Action_Kind::slider;
        action.number = static_cast<int>(position);
    } else {
        // The message lists every action word so that a typo can be matched at a glance.
        throw Usage_Error(where + ": unknown action '" + clipped(word) + "' (" + action_words() +
                          "; korva-plot --help lists them)");
    }
    action.id = control_id(second, where, word);
    return action;
}

namespace {

// A fault of the script file is the file's, not wrong usage of the command line: the run fails.
struct Script_File_Error : Plot_Error {
    explicit Script_File_Error(const std::string& what) : Plot_Error(Kind::setup, what) {}
};

}  // namespace

// The number counts every line, blank and comment lines included, so `where` always names the line
// as it stands in the file.
std::vector<Script_Action> read_script(const std::string& file) {
    // A FIFO is read as it comes, line by line: a script may come from another program.
    const std::string refused = why_not_text_file(file, "a script file", false);
    if (!refused.empty()) throw Script_File_Error(file + ": " + refused);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Script_File_Error("cannot read the script " + file);
    std::vector<Script_Action> script;
    std::string line;
    Line_Reader lines(in);
    for (int number = 1;; ++number) {
        const std::string where = file + ":" + std::to_string(number);
        Line_Reader::Result read;
        // A failure thrown while reading becomes a script error that names the line reached.
        try {
            read = lines.next(line);
        } catch (const std::ios_base::failure&) {
            throw Script_File_Error(where + ": read error");
        }
        if (read == Line_Reader::Result::end) break;
        // A line too long to hold ends the run instead of being split into actions.
        if (read == Line_Reader::Result::too_long) throw Script_File_Error(where + ": " + too_long_text());
        // A byte order mark can only lead the first line.
        if (number == 1) drop_byte_order_mark(line);
        // A line ends with LF or CR LF: the CR is no part of a `file` action's path, nor of the echo.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Checked before blank and comment lines are skipped, so a control byte in a comment also
        // fails the run.
        const std::string fault = control_byte_fault(line);
        if (!fault.empty()) throw Script_File_Error(where + ": " + fault);
        // Lines that are blank or whose first non-blank character is '#' are comments; the action
        // is parsed from its first non-blank character.
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        try {
            script.push_back(parse_action(line.substr(start), where));
        } catch (const Usage_Error& error) {
            throw Script_File_Error(error.what());
        }
    }
    // The loop ends on end of file; bad() tells a read error from that end.
    if (in.bad()) throw Script_File_Error("cannot read the script " + file + ": read error");
    return script;
}

}  // namespace korva_plot
