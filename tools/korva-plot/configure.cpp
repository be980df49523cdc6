// korva-plot configure: the host's Custom Properties command, with a scripted user.
#include "configure.h"

#include <windows.h>

#include <devmodel9.h>
#include <kvreg9.h>
#include <replacing_file.h>
#include <scripted_user.h>
#include <win32_platform.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "configuration_save.h"
#include "configure_report.h"
#include "control_outcome.h"
#include "dialog_items.h"
#include "dialog_view.h"
#include "driver_claim.h"
#include "driver_module_ids.h"
#include "cancel.h"
#include "exchange_report.h"
#include "file_checks.h"
#include "text.h"
#include "text_lines.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

bool ends_dialog(Action_Kind kind) {
    return kind == Action_Kind::ok || kind == Action_Kind::cancel || kind == Action_Kind::escape ||
           kind == Action_Kind::enter || kind == Action_Kind::close;
}

// Whether the action works on a control whose state it may change.
bool changes_a_control(Action_Kind kind) {
    return kind == Action_Kind::click || kind == Action_Kind::check || kind == Action_Kind::choose_text ||
           kind == Action_Kind::choose_position || kind == Action_Kind::type || kind == Action_Kind::slider;
}

// The help the driver asked the host for since `before` requests had been made: the host's help
// launcher records each request.
void report_help(int before, std::ostream& out) {
    if (kvreg9_test::help_request_count() == before) {
        out << "  the driver asked for no help\n";
        return;
    }
    const kvreg9_test::Help_Request request = kvreg9_test::last_help_request();
    out << "  the driver asked for help: the file " << narrow(request.file) << ", topic " << narrow(request.topic)
        << '\n';
}

bool act(scripted_user::dialog& user, const Script_Action& action, Exchange_Watch& exchange, std::ostream& out) {
    switch (action.kind) {
        case Action_Kind::click: return user.click(action.id);
        case Action_Kind::check:
            return user.checked(action.id) == action.on || (user.click(action.id) && user.checked(action.id) == action.on);
        case Action_Kind::choose_text: return user.choose(action.id, widen(action.text));
        case Action_Kind::choose_position: return user.choose(action.id, action.number);
        case Action_Kind::type: return user.type(action.id, widen(action.text));
        case Action_Kind::slider: return user.drag_slider(action.id, {action.number});
        case Action_Kind::ok: return user.ok();
        case Action_Kind::cancel: return user.cancel();
        case Action_Kind::escape: return user.press_escape();
        case Action_Kind::enter: return user.press_enter();
        case Action_Kind::close: return user.close_box();
        case Action_Kind::help:
        case Action_Kind::f1: {
            const int before = kvreg9_test::help_request_count();
            if (!(action.kind == Action_Kind::help ? user.click(IDC_HELP_BUTTON) : user.press_f1())) return false;
            report_help(before, out);
            return true;
        }
        case Action_Kind::show: show_dialog(user, out); return true;
        case Action_Kind::file: exchange.queue_answer(action); return true;
        case Action_Kind::file_cancel: scripted_user::queue_file_dialog_cancel(); return true;
        case Action_Kind::answer: scripted_user::queue_message_box(action.number); return true;
        case Action_Kind::color: scripted_user::queue_color_picker(action.number); return true;
        case Action_Kind::color_cancel: scripted_user::queue_color_picker_cancel(); return true;
        case Action_Kind::reopen: return false;  // played between openings, never on a dialog
    }
    return false;
}

// The items the configuration holds, by name.
using Item_Values = std::map<std::string, long>;

// Plays one script over the dialog and every dialog that an action of it opens (Paper Config):
// an action acts on the dialog open at that moment, as the user's would, and the transcript names
// that dialog before each action. Each dialog that opens takes the actions from where the one
// below it stopped.
struct Script_Player {
    Script_Player(const std::vector<const Script_Action*>& actions, const Item_Values& held_items, int resolution,
                  std::ostream& output)
        : script(actions), held(held_items), dpi(resolution), out(output) {}

    const std::vector<const Script_Action*>& script;
    const Item_Values& held;
    int dpi;
    std::ostream& out;
    // What the actions left in the controls, and what Import and Export did; set by the caller.
    Control_Outcomes* outcomes = nullptr;
    const Item_Ranges* ranges = nullptr;
    Exchange_Watch* exchange = nullptr;
    Warnings* warnings = nullptr;
    std::size_t next = 0;
    bool ran = false;
    std::string failed;                 // the script's action that the user could not do, and why
    std::vector<std::string> captions;  // the dialogs open, the first one outermost
    std::set<std::string> touched;      // the items whose controls an action worked on

    void play(scripted_user::dialog& user) {
        ran = true;
        captions.push_back(narrow(user.caption()));
        // Ready for a dialog that the next action may open; one stays queued while none opens.
        scripted_user::queue_dialog([this](scripted_user::dialog& opened) { play(opened); });
        const std::string prompt = captions.back() + "> ";
        while (failed.empty() && next < script.size()) {
            // A noted SIGINT or SIGTERM stops the user: the dialog is left as a failed script leaves it.
            if (cancel_signal() != 0) {
                failed = std::string(cancel_signal_name()) + " came while the dialog was open";
                break;
            }
            const Script_Action& action = *script[next++];
            if (ends_dialog(action.kind)) show_dialog(user, out);
            // The platform echoes the message boxes that the action opens on stderr, unbuffered.
            out << prompt << action.source << '\n' << std::flush;
            const std::vector<std::string> items =
                changes_a_control(action.kind) ? items_of_control(user.caption(), action.id, dpi)
                                               : std::vector<std::string>();
            const std::string control = items.empty() ? std::string() : describe_control(user, action.id);
            std::string reason = why_not(user, action);
            const std::size_t answers = exchange->mark();
            if (ends_dialog(action.kind) && captions.size() == 1) exchange->before_ending();
            if (reason.empty()) outcomes->before_action(user, action);
            if (reason.empty() && !act(user, action, *exchange, out)) reason = "the dialog did not take it";
            // A file dialog that refused the script's answer: the user could not go on from there.
            if (failed.empty() && reason.empty()) failed = exchange->refusal_since(answers);
            if (!failed.empty()) break;
            if (!reason.empty()) {
                failed = action.where + ": the user could not do '" + action.source + "' in \"" + captions.back() +
                         "\": " + reason + nesting();
                break;
            }
            touched.insert(items.begin(), items.end());
            for (const std::string& item : items)
                if (!held.count(item))
                    warnings->warn(control + " sets the item " + item +
                                   ", which the configuration does not hold (the driver's catalog lists no such "
                                   "custom capability): OK does not save it");
            if (changes_a_control(action.kind)) outcomes->after_action(user, action, items, *ranges, *warnings);
            exchange->report_since(answers, *warnings);
            if (user.ended()) break;
        }
        // Left open, the dialog is ended with the Escape key, as the user leaves it.
        if (failed.empty() && !user.ended()) {
            show_dialog(user, out);
            out << prompt << "escape (the script's end)\n";
        }
        captions.pop_back();
    }

    // For a failure in a dialog over another: which dialog the actions act on until when.
    std::string nesting() const {
        if (captions.size() < 2) return "";
        return "; the actions act on \"" + captions.back() + "\", open over \"" + captions[captions.size() - 2] +
               "\", until ok, cancel, escape or close ends it";
    }
};

// The custom items the configuration holds, as korva-plot writes them.
std::vector<Custom_Item> stored_items(MX_Plotter_Definition& definition) {
    std::vector<Custom_Item> items;
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Custom_Configurations> custom =
        configuration ? configuration->get_custom_configuration() : MX_Smart_Pointer<MX_Custom_Configurations>();
    if (!custom) return items;
    for (int i = 0; i < custom->count(); ++i) {
        MX_Smart_Pointer<MX_Custom_Config_Item> item = custom->at(i);
        MX_Smart_Pointer<MX_Custom_Data> data = item ? item->get_data() : MX_Smart_Pointer<MX_Custom_Data>();
        if (!data) continue;
        Custom_Item stored;
        stored.name = narrow(item->name().str());
        if (data->kind() == MX_Custom_Boolean)
            stored.value = static_cast<const MX_Std_Boolean_Custom_Data&>(*data).get_value() ? 1 : 0;
        else if (data->kind() == MX_Custom_Long)
            stored.value = static_cast<const MX_Std_Long_Custom_Data&>(*data).get_value();
        else
            continue;
        items.push_back(stored);
    }
    return items;
}

// The driver's module as the system finds it when it loads it: a link to it (--driver through a
// link into another folder) does not move the folder where the dialog keeps its definitions file.
std::string module_of(const std::string& driver) {
    char* real = ::realpath(driver.c_str(), nullptr);
    const std::string module = real ? real : driver;
    std::free(real);
    return module;
}

// Beside the driver's module, where the dialog reads and writes it.
std::string definitions_file_of(const std::string& module) {
    return (fs::path(module).parent_path() / definitions_file_name).string();
}

// An item that changed while no action worked on its control took its value from the driver's
// definitions file: the other resolution's items at OK, or the presets that a change of paper
// type or cartridge option, or an Import, loaded for the dialog's resolution.
std::string origin_of_change(const std::string& item, const std::set<std::string>& touched) {
    return !touched.count(item) && held_in_definitions_file(item) ? " (from korva4410.px_)" : "";
}

// Whether the configuration file exists. Any other reason why it cannot be looked at (a link
// loop, a folder that may not be searched) is told before the dialog opens.
bool configuration_exists(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;  // the save check names what is missing
    throw Configuration_Error(file, 0, with_read_reason("cannot read the configuration file", file));
}

// OK must be able to save: the file behind its links replaced, or created, by a new file in its
// folder. Checked before the dialog opens, as a plot checks its target before drawing.
void check_saveable(const std::string& file) {
    const std::string target = korva_stream::followed_links(file);
    std::string why = target.empty() ? std::strerror(errno) : why_unwritable(target, Write_Way::in_place);
    if (why.empty()) why = why_unwritable(target, Write_Way::beside);
    if (why.empty()) why = why_not_in_sticky_folder(target);
    if (!why.empty())
        throw Plot_Error(Plot_Error::Kind::setup, "cannot write the configuration file " + file + ": " + why);
}

Item_Values values_of(const std::vector<Custom_Item>& items) {
    Item_Values values;
    for (const Custom_Item& item : items) values[item.name] = item.value;
    return values;
}

}  // namespace

Configure_Ending configure(const Configure_Options& options, std::ostream& out, std::ostream& err) {
    Plot_Options plot;
    Configuration_Seen seen;
    bool file_exists = false;
    std::optional<Plot_Configuration> held;  // the file as read, to say what OK changes in it
    const auto read_and_check = [&] {
        plot = options.plot;
        seen = see_configuration(options.config);
        file_exists = configuration_exists(options.config);
        held.reset();
        if (file_exists) held = read_configuration(options.config);
        if (held) apply_configuration(*held, options.given, plot);
        plot.dialog_decides_ranges = true;
        if (plot.paper.empty())
            throw Usage_Error("no paper given: " + options.config + " does not exist yet, so --paper NAME is needed");
        check_saveable(options.config);
    };
    // Checked before the wait for the driver, and read again once it is claimed: the run that held
    // it may have saved this file meanwhile.
    read_and_check();
    const std::string driver = plot.driver.empty() ? default_driver_path() : plot.driver;
    const std::string module = module_of(driver);
    const std::string definitions = definitions_file_of(module);
    const Driver_Claim claim(driver, module, definitions, err);
    read_and_check();
    if (cancel_signal() != 0)
        throw Plot_Error(Plot_Error::Kind::cancelled,
                         std::string(cancel_signal_name()) + " came before the dialog opened: nothing saved");
    const File_Identity definitions_before = File_Identity::of(definitions);

    // The openings of the dialog: each `reopen` starts the next.
    std::vector<std::vector<const Script_Action*>> openings(1);
    std::vector<const Script_Action*> reopens;
    for (const Script_Action& action : options.script) {
        if (action.kind == Action_Kind::reopen) {
            openings.emplace_back();
            reopens.push_back(&action);
        } else {
            openings.back().push_back(&action);
        }
    }

    Configure_Ending ending = Configure_Ending::cancelled;
    // What a dialog killed while it wrote the definitions file left beside it.
    korva_stream::remove_stale_beside(definitions);

    Item_Values before;
    std::set<std::string> touched;
    std::vector<Custom_Item> items;
    std::string failed;                  // the action the user could not do, or one after the dialog ended
    std::string failed_note;             // what the failure left
    bool ok_stored = false;              // an OK stored its presets in the definitions file
    Control_Outcomes outcomes;
    Exchange_Watch exchange(definitions);
    Warnings warnings(out, err);
    with_definition(plot, [&](MX_Plotter_Definition& definition) {
        before = values_of(stored_items(definition));
        const Item_Ranges ranges = item_ranges(definition);
        HWND host = CreateWindowExW(0, L"Static", L"korva-plot", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr, nullptr, nullptr);
        if (!host) throw Plot_Error(Plot_Error::Kind::setup, "cannot create the host window");
        for (std::size_t opening = 0; opening < openings.size() && failed.empty(); ++opening) {
            if (opening > 0) out << "> " << reopens[opening - 1]->source << '\n' << std::flush;
            Script_Player player(openings[opening], before, plot.dpi, out);
            player.outcomes = &outcomes;
            player.ranges = &ranges;
            player.exchange = &exchange;
            player.warnings = &warnings;
            scripted_user::queue_dialog([&](scripted_user::dialog& user) { player.play(user); });
            bool configured = false;
            try {
                configured = definition.CustomConfigure(host) != 0;
            } catch (...) {
                DestroyWindow(host);
                throw;
            }
            // Answers the script queued and no window took are not left for a later run.
            while (scripted_user::take_if([](const scripted_user::script&) { return true; })) {
            }
            if (!player.ran) {
                DestroyWindow(host);
                throw Plot_Error(Plot_Error::Kind::setup, "the driver opened no custom-properties dialog");
            }
            if (!player.failed.empty()) {
                failed = player.failed;
                failed_note = " (the dialog was left with Escape; ";
            } else if (player.next < player.script.size()) {
                const Script_Action& action = *player.script[player.next];
                failed = action.where + ": the dialog has ended before '" + action.source + "' (reopen opens it again)";
                failed_note = " (";
            }
            touched.insert(player.touched.begin(), player.touched.end());
            if (configured) ending = Configure_Ending::ok;
            if (configured && exchange.report_ok(warnings)) ok_stored = true;
        }
        DestroyWindow(host);
        items = stored_items(definition);
    });
    // A definitions file that the dialog replaced stays after a Cancel or a failure: the user is
    // told where it is (after an OK it is the dialog's to save). The defaults that a first opening
    // writes where no file stood replace nothing of the user's.
    const std::string definitions_note =
        !definitions_before.exists || File_Identity::of(definitions) == definitions_before
            ? std::string()
            : "the driver's definitions file " + definitions +
                  " was replaced while the dialog was open (by the OK of an earlier opening, an Import, or with the "
                  "defaults over a file the dialog could not use); that stays";
    // "nothing saved" only while it is true of every file.
    const std::string nothing_saved = definitions_note.empty() ? "nothing saved: " : "";
    // A run that ends with the configuration file not saved says what the dialog wrote all the same.
    const std::string written_all_the_same =
        ok_stored ? "the configuration file " + options.config +
                        " was not saved; the dialog's OK has stored its presets in the driver's definitions file " +
                        definitions + ", where they stay"
        : definitions_note.empty() ? std::string()
                                   : "the configuration file " + options.config + " was not saved; " + definitions_note;
    const auto unsaved = [&](const std::string& why) {
        const Plot_Error::Kind kind = cancel_signal() != 0 ? Plot_Error::Kind::cancelled : Plot_Error::Kind::setup;
        return Plot_Error(kind, written_all_the_same.empty() ? why : why + "\n  " + written_all_the_same);
    };
    if (!failed.empty())
        throw Plot_Error(cancel_signal() != 0 ? Plot_Error::Kind::cancelled : Plot_Error::Kind::setup,
                         failed + failed_note +
                             (definitions_note.empty() ? "nothing saved)"
                                                       : options.config + " is unchanged)\n  " + definitions_note));

    out << (ending == Configure_Ending::ok ? "OK" : "cancelled") << "; the configuration holds "
        << items.size() << " custom item" << (items.size() == 1 ? "" : "s") << '\n';
    for (const Custom_Item& item : items) {
        out << "  item " << item.name << '=' << item.value;
        const auto was = before.find(item.name);
        if (was != before.end() && was->second != item.value)
            out << " (was " << was->second << ')' << origin_of_change(item.name, touched);
        out << '\n';
    }
    if (ending == Configure_Ending::ok) {
        outcomes.report_saved(items, warnings);
        Plot_Configuration saved;
        saved.paper = plot.paper;
        saved.source = plot.source;
        saved.mode = plot.mode;
        saved.dpi = plot.dpi;
        saved.items = items;
        // Said once the save went through: a refused save changes nothing in the file.
        std::ostringstream changes;
        report_file_changes(options.config, held, seen.text, saved, changes);
        if (cancel_signal() != 0)
            throw unsaved(std::string(cancel_signal_name()) + " came after the dialog had ended: " + options.config +
                          " was not saved");
        try {
            save_configuration(options.config, saved, seen);
        } catch (const Plot_Error& error) {
            throw unsaved(error.what());
        }
        out << changes.str() << "saved " << shown(options.config) << '\n';
        warn_device_variant(options.config, saved, warnings);
    } else if (file_exists) {
        out << nothing_saved << shown(options.config) << " is unchanged\n";
    } else {
        out << nothing_saved << shown(options.config) << " does not exist and was not created\n";
    }
    if (ending != Configure_Ending::ok && !definitions_note.empty()) warnings.note(definitions_note);
    return ending;
}

}  // namespace korva_plot
