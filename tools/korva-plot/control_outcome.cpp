// What an edit or a slider kept of the script's action, and what OK saved from it.
#include "control_outcome.h"

#include <windows.h>

#include <commctrl.h>
#include <devmodel9.h>
#include <scripted_user.h>

#include <algorithm>

#include "dialog_view.h"
#include "text.h"

namespace korva_plot {

namespace {

// The caption of the innermost group box around the control: what the dialog calls its value.
std::wstring group_caption(const scripted_user::dialog& user, int id) {
    RECT inner{};
    if (!GetWindowRect(user.control(id), &inner)) return L"";
    std::wstring caption;
    long smallest = -1;
    for (HWND child = GetWindow(user.window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[64] = {};
        GetClassNameW(child, kind, 64);
        RECT box{};
        if (std::wstring(kind) != L"Button" || (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX ||
            !GetWindowRect(child, &box))
            continue;
        if (box.left > inner.left || box.top > inner.top || box.right < inner.right || box.bottom < inner.bottom)
            continue;
        const long area = long(box.right - box.left) * long(box.bottom - box.top);
        if (smallest >= 0 && area >= smallest) continue;
        smallest = area;
        wchar_t text[256] = {};
        GetWindowTextW(child, text, 256);
        caption = text;
    }
    return caption;
}

// "Paper Config: the edit 1035 (Paper Feed Adjustment)"
std::string control_named(const scripted_user::dialog& user, int id) {
    const std::wstring group = group_caption(user, id);
    return narrow(user.caption()) + ": " + describe_control(user, id) +
           (group.empty() ? std::string() : " (" + narrow(group) + ")");
}

// A decimal whole number with an optional sign, as the dialog's value edits take them.
std::optional<long> number_of(const std::wstring& text) {
    const std::size_t digits = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (text.size() == digits || text.size() > digits + 9) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    return std::stol(narrow(text));
}

// " (FeedOffset_360 takes values from -70 to 70)" for the one item of the control, where known.
std::string range_note(const std::vector<std::string>& items, const Item_Ranges& ranges) {
    if (items.size() != 1) return "";
    const auto range = ranges.find(items.front());
    if (range == ranges.end()) return "";
    return " (" + items.front() + " takes values from " + std::to_string(range->second.minimum) + " to " +
           std::to_string(range->second.maximum) + ")";
}

// Why the edit holds `held` after `typed`: its length limit, then what the dialog did to the text
// that reached it. Empty when it holds what was typed.
std::string edit_reason(const std::wstring& typed, const std::wstring& held, int limit,
                        const std::vector<std::string>& items, const Item_Ranges& ranges) {
    // An edit takes no control characters and no more than its limit.
    std::wstring typable, reached;
    for (wchar_t c : typed)
        if (c >= L' ') typable += c;
    reached = typable.substr(0, static_cast<std::size_t>(std::max(limit, 0)));
    std::vector<std::string> reasons;
    if (typable.size() > reached.size()) reasons.push_back("it takes " + std::to_string(limit) + " characters");
    if (held != reached) {
        const std::string what = reached == typed ? "it" : quoted(reached);
        if (held.empty())
            reasons.push_back("the dialog emptied " + what);
        else if (reached.compare(0, held.size(), held) == 0)
            reasons.push_back("the dialog cut " + what + (reached == typed ? "" : " to " + quoted(held)));
        else
            reasons.push_back("the dialog changed " + what + (reached == typed ? "" : " to " + quoted(held)) +
                              range_note(items, ranges));
    }
    std::string joined;
    for (const std::string& reason : reasons) joined += (joined.empty() ? "" : ", and ") + reason;
    return joined;
}

}  // namespace

Item_Ranges item_ranges(MX_Plotter_Definition& definition) {
    Item_Ranges ranges;
    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition.get_plotter_capabilities();
    MX_Smart_Pointer<MX_Custom_Capabilities> known =
        capabilities ? capabilities->get_custom_capabilities() : MX_Smart_Pointer<MX_Custom_Capabilities>();
    if (!known) return ranges;
    for (int i = 0; i < known->count(); ++i) {
        MX_Smart_Pointer<MX_Custom_Capability> capability = known->at(i);
        if (capability) ranges[narrow(capability->name().str())] = {capability->minimum(), capability->maximum()};
    }
    return ranges;
}

void Control_Outcomes::after_action(const scripted_user::dialog& user, const Script_Action& action,
                                    const std::vector<std::string>& items, const Item_Ranges& ranges,
                                    std::ostream& out) {
    m_outcomes.erase(std::remove_if(m_outcomes.begin(), m_outcomes.end(),
                                    [&](const Outcome& kept) {
                                        for (const std::string& item : kept.items)
                                            if (std::find(items.begin(), items.end(), item) != items.end()) return true;
                                        return false;
                                    }),
                     m_outcomes.end());
    if (items.empty() || (action.kind != Action_Kind::type && action.kind != Action_Kind::slider)) return;
    const std::string control = control_named(user, action.id);
    std::string now, then, reason;
    Outcome outcome;
    outcome.items = items;
    if (action.kind == Action_Kind::type) {
        const std::wstring typed = widen(action.text), held = user.text(action.id);
        outcome.number = number_of(held);
        reason = edit_reason(typed, held, user.edit_limit(action.id), items, ranges);
        const std::string after = " after typing " + quoted(action.text);
        now = control + " holds " + quoted(held) + after;
        then = control + " held " + quoted(held) + after;
        // A text that is no number sets no value: what OK saves is not what the edit shows.
        if (reason.empty() && outcome.number) return;
    } else {
        const int position = user.slider_position(action.id);
        const std::pair<int, int> range = user.slider_range(action.id);
        if (position == action.number) return;
        outcome.number = position;
        const std::string after = std::to_string(position) + " after sliding to " + std::to_string(action.number);
        now = control + " is at " + after;
        then = control + " was at " + after;
        reason = position == std::clamp(action.number, range.first, range.second)
                     ? "it goes from " + std::to_string(range.first) + " to " + std::to_string(range.second)
                     : "the dialog moved it";
    }
    if (!reason.empty()) out << "warning: " << now << ": " << reason << '\n';
    outcome.held = then;
    m_outcomes.push_back(outcome);
}

void Control_Outcomes::report_saved(const std::vector<Custom_Item>& saved, std::ostream& out) const {
    for (const Outcome& kept : m_outcomes)
        for (const Custom_Item& item : saved)
            if (std::find(kept.items.begin(), kept.items.end(), item.name) != kept.items.end() &&
                kept.number != std::optional<long>(item.value))
                out << "warning: " << kept.held << "; OK saved " << item.name << '=' << item.value << '\n';
}

}  // namespace korva_plot
