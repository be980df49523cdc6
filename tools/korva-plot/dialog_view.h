// The driver's dialogs as korva-plot's scripted user sees them: the controls printed as shown,
// a control named for messages, and what keeps an action of the script from being done.
#pragma once

#include <ostream>
#include <string>

#include "script.h"

namespace scripted_user {
class dialog;
}

namespace korva_plot {

// A control's or the script's text in double quotes, as the transcript shows it ('\"' and '\\'
// escaped, line breaks as \n and \r, what else a terminal would not show as \xNN).
std::string quoted(const std::string& text);
std::string quoted(const std::wstring& text);

// The dialog's controls as the user sees them, one a line in tab order.
void show_dialog(const scripted_user::dialog& user, std::ostream& out);

// 'the check box 1001 "Apply Color Conversion"', 'the list 1002', ...
std::string describe_control(const scripted_user::dialog& user, int id);

// Why the user cannot do the action on this dialog as it is now (a control that is missing,
// hidden or disabled, of another kind, a list without that entry, ...); empty when nothing
// stands in the way.
std::string why_not(const scripted_user::dialog& user, const Script_Action& action);

}  // namespace korva_plot
