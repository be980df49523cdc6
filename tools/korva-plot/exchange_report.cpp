// Import and Export as korva-plot reports them, from the file dialogs' answers and the files.
#include "exchange_report.h"

#include <replacing_file.h>
#include <scripted_user.h>
#include <win32_platform.h>
#include <win32_test.h>

#include <utility>
#include <vector>

#include "file_checks.h"
#include "text.h"
#include "text_lines.h"

namespace korva_plot {

namespace {

// Why the dialog could not put a new file in place of `path`, as far as the system tells;
// " (reason)" or nothing.
std::string why_not_replaced(const std::string& path) {
    struct stat st {};
    // A read-only file is not replaced on this platform, whoever asks.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return " (it is read-only)";
    const std::string why = why_unwritable(path, Write_Way::beside);
    return why.empty() ? std::string() : " (" + why + ")";
}

}  // namespace

File_Identity File_Identity::of(const std::string& path) {
    File_Identity identity;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return identity;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.modified = st.st_mtim;
    identity.size = st.st_size;
    return identity;
}

bool File_Identity::operator==(const File_Identity& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

Exchange_Watch::Exchange_Watch(std::string definitions_file) : m_definitions(std::move(definitions_file)) {}

void Exchange_Watch::queue_answer(const Script_Action& action) {
    Taken answer;
    answer.source = action.source;
    answer.where = action.where;
    answer.path = action.text;
    // The answer may stay queued after this object when no dialog takes it: it keeps the list alive.
    std::shared_ptr<std::vector<Taken>> taken = m_taken;
    const std::string definitions = m_definitions;
    scripted_user::queue_file_dialog([taken, answer, definitions](const scripted_user::file_dialog_request& request) {
        Taken given = answer;
        given.save = request.save;
        given.title = narrow(request.title);
        const scripted_user::file_dialog_choice choice = scripted_user::file_dialog_choose(request, widen(given.path));
        given.refusal = narrow(choice.refusal);
        if (given.save) {
            // Export copies into the folder chosen (a folder's name opens it), under the driver file's own name.
            const std::string chosen = narrow(choice.path);
            given.target = chosen.substr(0, chosen.find_last_of("/\\") + 1) + definitions_file_name;
            given.target_file = win32_platform::map_path(widen(given.target).c_str());
            // What an Export killed before its end left beside that file goes first.
            if (given.refusal.empty()) korva_stream::remove_stale_beside(given.target_file);
        } else {
            given.target = given.target_file = definitions;
        }
        given.before = File_Identity::of(given.target_file);
        given.message_boxes = win32_test::message_boxes().size();
        taken->push_back(given);
        // Refused, the user can only give up: the dialog is cancelled.
        return given.refusal.empty() ? scripted_user::file_dialog_answer{true, widen(given.path)}
                                     : scripted_user::file_dialog_answer{};
    });
}

std::string Exchange_Watch::refusal_since(std::size_t mark) const {
    for (std::size_t i = mark; i < m_taken->size(); ++i) {
        const Taken& answer = (*m_taken)[i];
        if (!answer.refusal.empty())
            return answer.where + ": the user could not do '" + answer.source + "' in the " +
                   (answer.save ? "save" : "open") + " dialog \"" + answer.title + "\": " + shown(answer.refusal);
    }
    return "";
}

void Exchange_Watch::report_since(std::size_t mark, Warnings& report) {
    std::ostream& out = report.transcript();
    for (std::size_t i = mark; i < m_taken->size(); ++i) {
        Taken& answer = (*m_taken)[i];
        if (answer.reported || !answer.refusal.empty()) continue;
        answer.reported = true;
        if (File_Identity::of(answer.target_file) != answer.before) {
            if (answer.save)
                out << "  exported the definitions to " << shown(answer.target) << '\n';
            else
                out << "  imported the definitions of " << shown(answer.path) << " into " << shown(answer.target)
                    << '\n';
            continue;
        }
        // The dialog's own refusal is a message box that says why.
        const std::vector<win32_test::message_box_record> boxes = win32_test::message_boxes();
        bool told = false, asked = false;
        for (std::size_t box = answer.message_boxes; box < boxes.size(); ++box) {
            const bool question = (boxes[box].type & 0xFu) == MB_YESNO;
            asked = asked || question;
            told = told || !question;
        }
        if (told) continue;
        const std::string why = why_not_replaced(answer.target_file);
        if (answer.save && asked && why.empty())
            // The file could be replaced: the save dialog's question whether to replace it got no Yes.
            report.warn("Export wrote nothing: the save dialog asked whether to replace " + shown(answer.target) +
                        " and got no yes ('answer yes' before the click gives it)");
        else if (answer.save)
            report.warn("Export wrote nothing: " + shown(answer.target) + " could not be written" + why +
                        ", and the dialog does not say so");
        else
            report.warn("Import did not install " + shown(answer.path) + ": " + shown(answer.target) + " could not be written" +
                        why + ", and the dialog does not say so; it shows the imported values, the file keeps its "
                              "presets");
    }
}

void Exchange_Watch::before_ending() { m_before_ending = File_Identity::of(m_definitions); }

bool Exchange_Watch::report_ok(Warnings& report) const {
    // OK rewrites the definitions file whole, as a new file that takes its place.
    if (File_Identity::of(m_definitions) != m_before_ending) return true;
    report.warn("the presets were not stored: the driver's definitions file " + m_definitions + " could not be written" +
                why_not_replaced(m_definitions) + ", and the dialog's OK does not say so");
    return false;
}

}  // namespace korva_plot
