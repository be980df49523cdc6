// Import and Export as korva-plot reports them. The script's `file PATH` answers a file dialog as
// a user would: a path that the dialog refuses (a file to open that does not exist, a folder to
// save into that does not) is an action the user could not do. What the dialog then did is found
// from the files, since it reports no failed copy: what Import installed, what Export wrote, and
// whether OK stored the presets in the driver's definitions file.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "script.h"
#include "warnings.h"

namespace korva_plot {

// The driver's definitions file, beside the driver; Export copies it under this name.
constexpr char definitions_file_name[] = "korva4410.px_";

// A file as it stands: a replacement is a new file, so the identity says whether one was put in
// its place.
struct File_Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;

    static File_Identity of(const std::string& path);
    bool operator==(const File_Identity& other) const;
    bool operator!=(const File_Identity& other) const { return !(*this == other); }
};

class Exchange_Watch {
public:
    explicit Exchange_Watch(std::string definitions_file);

    // Queues the answer of a `file PATH` action for the next file dialog.
    void queue_answer(const Script_Action& action);

    // The answers taken so far; the next two look at those taken since such a mark.
    std::size_t mark() const { return m_taken->size(); }
    // The script's failure when a file dialog refused an answer; empty when none did.
    std::string refusal_since(std::size_t mark) const;
    // What Import installed and Export wrote with the answers, each said once: in the transcript,
    // or as a warning where the dialog wrote nothing and does not say so.
    void report_since(std::size_t mark, Warnings& report);

    // Just before an action that may end the custom properties; after they ended with OK, whether
    // OK stored the presets (warned when not).
    void before_ending();
    bool report_ok(Warnings& report) const;

private:
    struct Taken {
        std::string source, where;  // the action
        std::string path;           // as the script gave it
        bool save = false;          // Export's dialog; else Import's
        std::string title;
        std::string refusal;        // why the dialog refused the path
        std::string target;         // the file the dialog's handler writes, as messages name it
        std::string target_file;    // and on this system
        File_Identity before;       // the target when the answer was given
        std::size_t message_boxes = 0;
        bool reported = false;
    };

    std::string m_definitions;
    std::shared_ptr<std::vector<Taken>> m_taken = std::make_shared<std::vector<Taken>>();
    File_Identity m_before_ending;
};

}  // namespace korva_plot
