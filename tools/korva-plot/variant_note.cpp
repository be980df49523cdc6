// The variant note, with the sizes of each device variant taken from the driver's paper tables.
#include "variant_note.h"

#include <paper_tables.h>

#include <cstddef>

namespace korva_plot {

namespace {
// The print-job module's text for a job it refused without a known cause, as the driver words it.
constexpr char unidentified_cause[] = "An error has occurred. The cause cannot be identified.";
constexpr int job_failure = 104;

// Sources as the driver reads them: an unknown name is the roll.
int source_index(const std::string& source) {
    if (source == "P1") return paper_save_roll;
    if (source == "P2") return paper_sheet;
    return paper_roll;
}

bool begins_with(const std::string& name, const wchar_t* start) {
    std::size_t i = 0;
    for (; start[i]; ++i)
        if (i >= name.size() || static_cast<wchar_t>(static_cast<unsigned char>(name[i])) != start[i])
            return false;
    return true;
}

// As the driver recognises a size: an entry of the table that begins the name; "User-" names are
// the user-defined size, which has no size of its own.
bool recognised(const Paper_Table& table, const std::string& paper) {
    if (paper.rfind("User-", 0) == 0) return false;
    for (int i = 0; i < table.count; ++i) {
        const wchar_t* entry = table.entries[i].host_name;
        if (!paper_rules::same_text(entry, user_defined_paper) && begins_with(paper, entry)) return true;
    }
    return false;
}
}  // namespace

bool variant_1_paper(const std::string& paper, const std::string& source) {
    const int at = source_index(source);
    return recognised(*paper_table(1, at), paper) && !recognised(*paper_table(0, at), paper);
}

std::string variant_note(const Host_Error& error, const std::string& paper, const std::string& source,
                         bool device_id_0) {
    if (error.message_number != job_failure || error.text2 != unidentified_cause || !error.output_reason.empty() ||
        !device_id_0 || !variant_1_paper(paper, source))
        return std::string();
    return "the plot had Device_ID 0, and " + paper +
           " is a size of device variant 1, which the driver does not know with Device_ID 0 (README.md, section "
           "korva-plot, lists them): plot it with --item Device_ID=1";
}

}  // namespace korva_plot
