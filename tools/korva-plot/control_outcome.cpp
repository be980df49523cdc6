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

// The catalog's range of the control's one item, where known.
std::optional<Item_Range> range_of(const std::vector<std::string>& items, const Item_Ranges& ranges) {
    if (items.size() != 1) return std::nullopt;
    const auto range = ranges.find(items.front());
    if (range == ranges.end()) return std::nullopt;
    return range->second;
}

// " (FeedOffset_360 takes values from -70 to 70)"
std::string range_note(const std::vector<std::string>& items, const Item_Range& range) {
    return " (" + items.front() + " takes values from " + std::to_string(range.minimum) + " to " +
           std::to_string(range.maximum) + ")";
}

// What the dialog did to a text that reached it, when that explains what the edit holds: the
// steps in order, "" when the edit holds the text itself; nothing when it explains nothing.
// `only_form` says that the edit shows the number meant, in its own form ("+5" as "5").
struct Account {
    std::vector<std::string> steps;
    bool only_form = false;
};

std::optional<Account> account_of(const std::wstring& reached, const std::string& what, const std::wstring& held,
                                  const std::optional<Item_Range>& range) {
    Account account;
    if (held == reached) return account;
    if (held.empty()) {
        account.steps.push_back("the dialog emptied " + what);
        return account;
    }
    if (reached.compare(0, held.size(), held) == 0) {
        account.steps.push_back("the dialog cut " + what + (what == "it" ? "" : " to " + quoted(held)));
        return account;
    }
    const std::optional<long> meant = number_of(reached), shown = number_of(held);
    if (!meant || !shown) return std::nullopt;
    if (*meant == *shown) {
        account.steps.push_back("the dialog shows " + what + " as " + quoted(held));
        account.only_form = true;
        return account;
    }
    if (range && (*meant < range->minimum || *meant > range->maximum) &&
        *shown == std::clamp(*meant, range->minimum, range->maximum)) {
        account.steps.push_back("the dialog changed " + what + (what == "it" ? "" : " to " + quoted(held)));
        return account;
    }
    return std::nullopt;
}

// Why the edit holds `held` after `typed` (it held `before`): its length limit, then what the
// dialog did to the text that reached it; the item's range only where the number was outside it.
// Empty when it holds what was typed, or the same number in the dialog's own form.
std::string edit_reason(const std::wstring& typed, const std::wstring& held, const std::wstring& before, int limit,
                        const std::vector<std::string>& items, const Item_Ranges& ranges) {
    // An edit takes no control characters and no more than its limit.
    std::wstring typable;
    for (wchar_t c : typed)
        if (c >= L' ') typable += c;
    const std::size_t most = static_cast<std::size_t>(std::max(limit, 0));
    const std::optional<Item_Range> range = range_of(items, ranges);
    const auto outside = [&](const std::wstring& text) {
        const std::optional<long> number = number_of(text);
        return range && number && (*number < range->minimum || *number > range->maximum);
    };
    const auto limited = [&](const std::wstring& text) {
        return text.size() > most ? std::vector<std::string>{"it takes " + std::to_string(limit) + " characters"}
                                  : std::vector<std::string>();
    };
    // What may have reached the dialog: the characters the edit takes at once; the whole text,
    // where the dialog rewrites the edit while it is typed into; the text without its sign,
    // where the edit takes none.
    struct Reached {
        std::wstring text;
        std::vector<std::string> before_it;
        std::wstring meant;  // the number whose range is named
    };
    std::vector<Reached> ways = {{typable.substr(0, most), limited(typable), typable.substr(0, most)},
                                 {typable, {}, typable}};
    if (!typable.empty() && (typable[0] == L'-' || typable[0] == L'+')) {
        std::vector<std::string> steps = {"the dialog dropped the sign"};
        const std::wstring digits = typable.substr(1);
        ways.push_back({digits.substr(0, most), steps, typable});
        if (digits.size() > most) ways.back().before_it.push_back("it takes " + std::to_string(limit) + " characters");
    }
    std::vector<std::string> steps;
    bool only_form = false;
    std::wstring meant = typable;
    bool found = false;
    for (const Reached& way : ways) {
        const std::string what = way.text == typed && way.before_it.empty() ? "it" : quoted(way.text);
        const std::optional<Account> account = account_of(way.text, what, held, range);
        if (!account) continue;
        steps = way.before_it;
        for (const std::string& step : account->steps) {
            // "the dialog dropped the sign and changed ..."
            static const std::string dialog = "the dialog ";
            if (!steps.empty() && steps.back().rfind(dialog, 0) == 0 && step.rfind(dialog, 0) == 0)
                steps.back() += " and " + step.substr(dialog.size());
            else
                steps.push_back(step);
        }
        only_form = account->only_form && way.before_it.empty();
        meant = way.meant;
        found = true;
        break;
    }
    if (!found) {
        meant = typable.substr(0, most);
        steps = limited(typable);
        steps.push_back(held == before ? "the dialog kept what it held" : "the dialog changed it");
    }
    if (only_form) return "";
    std::string joined;
    for (const std::string& step : steps) joined += (joined.empty() ? "" : ", and ") + step;
    if (!joined.empty() && outside(meant)) joined += range_note(items, *range);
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

void Control_Outcomes::before_action(const scripted_user::dialog& user, const Script_Action& action) {
    m_before = action.kind == Action_Kind::type && user.control(action.id) ? user.text(action.id) : std::wstring();
}

void Control_Outcomes::after_action(const scripted_user::dialog& user, const Script_Action& action,
                                    const std::vector<std::string>& items, const Item_Ranges& ranges,
                                    Warnings& warnings) {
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
        reason = edit_reason(typed, held, m_before, user.edit_limit(action.id), items, ranges);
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
    if (!reason.empty()) warnings.warn(now + ": " + reason);
    outcome.held = then;
    m_outcomes.push_back(outcome);
}

void Control_Outcomes::report_saved(const std::vector<Custom_Item>& saved, Warnings& warnings) const {
    for (const Outcome& kept : m_outcomes)
        for (const Custom_Item& item : saved)
            if (std::find(kept.items.begin(), kept.items.end(), item.name) != kept.items.end() &&
                kept.number != std::optional<long>(item.value))
                warnings.warn(kept.held + "; OK saved " + item.name + '=' + std::to_string(item.value));
}

}  // namespace korva_plot
