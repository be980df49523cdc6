// What a control holds after the script's `type` or `slider`, when that is not what the action
// asked: an edit takes only so many characters, a slider stays within its range, and the dialog
// checks what is typed. korva-plot played the action, so it says what the control kept and, after
// OK, what was saved where that differs again.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plot.h"
#include "script.h"
#include "warnings.h"

class MX_Plotter_Definition;

namespace scripted_user {
class dialog;
}

namespace korva_plot {

// The values the catalog allows a custom item, by name.
struct Item_Range {
    long minimum = 0;
    long maximum = 0;
};
using Item_Ranges = std::map<std::string, Item_Range>;

Item_Ranges item_ranges(MX_Plotter_Definition& definition);

class Control_Outcomes {
public:
    // Just before an action: what an edit that the action types into holds.
    void before_action(const scripted_user::dialog& user, const Script_Action& action);

    // After an action that changed the control of these items: warns when a `type` or `slider`
    // left the control holding something else than asked (not when an edit shows the number typed
    // in its own form, "5" for "+5" or "05"), and keeps the control for
    // report_saved when it was warned about or holds no number. Any action on the same items
    // replaces what an earlier one left.
    void after_action(const scripted_user::dialog& user, const Script_Action& action,
                      const std::vector<std::string>& items, const Item_Ranges& ranges, Warnings& warnings);

    // After OK: each kept control whose item OK saved with another value than the control held.
    void report_saved(const std::vector<Custom_Item>& saved, Warnings& warnings) const;

private:
    struct Outcome {
        std::string held;              // 'Paper Config: the edit 1035 (...) held "" after typing "abc"'
        std::optional<long> number;    // what the control held, as a number
        std::vector<std::string> items;
    };
    std::vector<Outcome> m_outcomes;
    std::wstring m_before;  // what the edit held before the action
};

}  // namespace korva_plot
