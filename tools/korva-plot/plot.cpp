// One plot through the plug-in, in the order in which the CAD host calls a device.
#include "plot.h"

#include <windows.h>

#include <command_stream.h>
#include <plugin_host.h>
#include <win32_platform.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "cancel.h"
#include "drawing.h"
#include "file_checks.h"
#include "output_target.h"
#include "preview.h"
#include "page_rows.h"
#include "plot_configuration.h"
#include "plot_spool.h"
#include "progress.h"
#include "renderer.h"
#include "stream_watch.h"
#include "text.h"
#include "text_lines.h"
#include "variant_note.h"

namespace fs = std::filesystem;

namespace korva_plot {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Host_Delete {
    void operator()(MX_Object* object) const { delete object; }
};
using Device_Handle = std::unique_ptr<MX_Plotter_Device_Data, Host_Delete>;

constexpr struct {
    const char* mode;
    const char* entry;
} mode_entries[] = {
    {"rgb", "RGB_Color"}, {"indexed", "Indexed_Color"}, {"grey", "Grayscale"}, {"mono", "Monochrome"}};

Host_Error describe(const MX_Exception& error) {
    Host_Error host;
    host.severity = error.severity();
    host.message_number = error.message_number();
    host.message = narrow(error.message_text().str());
    host.text1 = narrow(error.text1());
    host.text2 = narrow(error.text2());
    for (int i = 0; i < error.context_count(); ++i) host.contexts.push_back(narrow(error.context_name(i)));
    return host;
}

[[noreturn]] void setup_failure(const std::string& what) { throw Plot_Error(Plot_Error::Kind::setup, what); }

// "a, b, c" of the names a list offers, for messages.
template <class List, class Name>
std::string names_of(int count, List at, Name name_of) {
    std::string names;
    for (int i = 0; i < count; ++i) {
        if (!names.empty()) names += ", ";
        names += narrow(name_of(at(i)).str());
    }
    return names;
}

bool ends_in_separator(const std::string& path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

void check_options(const Plot_Options& options) {
    if (options.drawing.empty()) throw Usage_Error("no drawing file given");
    if (options.output.empty()) throw Usage_Error("no plot file given (--output FILE)");
    if (options.paper.empty()) throw Usage_Error("no paper given (--paper NAME)");
    if (mode_entry_name(options.mode).empty())
        throw Usage_Error("unknown mode '" + clipped(options.mode) + "' (rgb, indexed, grey or mono)");
    if (options.copies < 1) throw Usage_Error("the number of copies must be 1 or more");
    if (options.plot_file && !options.plot_file->empty() && !ends_in_separator(*options.plot_file))
        throw Usage_Error("--plot-file names a folder (ending in / or one that exists) or nothing for a plot to the "
                          "printer, not '" + *options.plot_file + "'; a plot to the file --output needs no --plot-file");
}

// A --plot-file that names an existing folder without a separator at its end names that folder.
Plot_Options with_plot_folder(Plot_Options options) {
    std::error_code error;
    if (options.plot_file && !options.plot_file->empty() && !ends_in_separator(*options.plot_file) &&
        fs::is_directory(*options.plot_file, error))
        *options.plot_file += '/';
    return options;
}

// The file in the plot settings' folder where the driver spools the copies for a plot to the
// printer, where the platform puts it; empty when the driver spools none.
std::string copies_file(const Plot_Options& options) {
    if (!options.plot_file || options.copies < 2) return std::string();
    return win32_platform::map_path(widen(*options.plot_file + "korva.cpy").c_str());
}

// The preview and the copies file must be writable: found before anything is drawn.
void check_other_files(const Plot_Options& options) {
    if (!options.preview.empty()) {
        const std::string why = why_unwritable(options.preview, Write_Way::beside);
        if (!why.empty())
            throw Plot_Error(Plot_Error::Kind::preview, "cannot write the preview " + options.preview + ": " + why);
    }
    // The driver spools it in the plot's own folder; a rename puts it in place at the end.
    const std::string copies = copies_file(options);
    if (copies.empty()) return;
    const std::string why = why_copies_file_unplaceable(copies);
    if (!why.empty()) throw Plot_Error(Plot_Error::Kind::output, "cannot write the copies file " + copies + ": " + why);
}

// The copies file put in place, or why not, said as a warning: the plot's result stands.
void hand_over_copies(std::optional<Plot_Spool>& spool, Plot_Progress& progress, std::ostream& warnings) {
    if (!spool) return;
    const std::string failure = spool->hand_over();
    if (failure.empty()) return;
    progress.finish();
    warnings << "korva-plot: warning: " << shown_lines(failure) << '\n';
}

// A plot to a file: the plot settings name it. A plot to the printer: they name a folder or
// nothing, and the printer's port is the output file; only then does the driver send copies.
void name_the_output(MX_Planvex_Shoebox& settings, const Plot_Options& options, const std::string& write_path) {
    if (!options.plot_file) {
        settings.set_plot_file_name(widen(write_path).c_str());
        return;
    }
    settings.set_plot_file_name(widen(*options.plot_file).c_str());
    MX_Plotter_IO::set_default_port(widen(write_path).c_str());
}

// The printer's port is the process's: no plot leaves it set.
struct Port_Reset {
    ~Port_Reset() { MX_Plotter_IO::set_default_port(nullptr); }
};

// What the configuration selected, as the renderer needs it.
struct Selection {
    double dpi = 0;
    int color_system = MX_Color_Indexed;
    double page_width_mm = 0, page_height_mm = 0;  // the printable area
};

// The paper source that the plot selects.
std::string source_of(const Plot_Options& options) {
    return options.source.empty() ? default_source(options.paper) : options.source;
}

void select_media(MX_Plotter_Capabilities& capabilities, MX_Plotter_Configuration& configuration,
                  const Plot_Options& options) {
    MX_Smart_Pointer<MX_Media_Capabilities> media = capabilities.get_media_capabilities();
    MX_Smart_Pointer<MX_Media_Configuration> chosen = configuration.get_media_configuration();
    if (!media || !chosen) setup_failure("the driver's definition has no media capabilities or configuration");

    const std::wstring paper = widen(options.paper);
    MX_Smart_Pointer<MX_Media_Size> size = media->media_size_named(paper.c_str());
    if (!size)
        setting_fault(options.paper_where,
                      "unknown paper '" + clipped(options.paper) + "'; the catalog offers: " +
                          names_of(media->media_size_count(), [&](int i) { return media->media_size_at(i); },
                                   [](const MX_Smart_Pointer<MX_Media_Size>& s) { return s->name(); }));
    if (options.area)
        chosen->set_selected_size(paper.c_str(), options.area->x_min, options.area->x_max, options.area->y_min,
                                  options.area->y_max);
    else
        chosen->select_size(size.get());

    const std::string source = source_of(options);
    if (!media->source_named(widen(source).c_str()))
        throw Usage_Error("unknown source '" + clipped(source) + "'; the catalog offers: " +
                          names_of(media->source_count(), [&](int i) { return media->source_at(i); },
                                   [](const MX_Smart_Pointer<MX_Media_Source>& s) { return s->name(); }));
    chosen->set_source_name(widen(source).c_str());
    chosen->set_copies(options.copies);
}

Selection select_entry(MX_Plotter_Capabilities& capabilities, MX_Plotter_Configuration& configuration,
                       const Plot_Options& options) {
    MX_Smart_Pointer<MX_ResColorMem_Capabilities> entries = capabilities.get_res_color_mem_capabilities();
    MX_Smart_Pointer<MX_ResColorMem_Configuration> chosen = configuration.get_res_color_mem_configuration();
    if (!entries || !chosen) setup_failure("the driver's definition has no resolution/colour capabilities");

    const std::wstring name = widen(mode_entry_name(options.mode));
    int entry_index = -1;
    for (int i = 0; i < entries->entry_count() && entry_index < 0; ++i)
        if (entries->entry_at(i)->name() == name.c_str()) entry_index = i;
    if (entry_index < 0)
        setup_failure("the catalog has no entry '" + narrow(name) + "' for the mode " + options.mode);
    MX_Smart_Pointer<MX_ResColorMem> entry = entries->entry_at(entry_index);

    int resolution_index = -1;
    std::string offered;
    for (int i = 0; i < entry->resolution_count(); ++i) {
        float x = 0, y = 0;
        entry->entry_resolution(i, x, y);
        if (x == float(options.dpi) && y == float(options.dpi) && resolution_index < 0) resolution_index = i;
        offered += (offered.empty() ? "" : ", ") + std::to_string(static_cast<int>(x));
    }
    if (resolution_index < 0)
        throw Usage_Error("the mode " + options.mode + " has no resolution of " + std::to_string(options.dpi) +
                          " dpi; the catalog offers: " + offered);
    chosen->set_selected_entry_index(entry_index);
    chosen->set_selected_resolution_index(resolution_index);

    Selection selection;
    selection.dpi = options.dpi;
    selection.color_system = entry->entry_color_system();
    return selection;
}

// As a host builds its configuration: every custom capability of the catalog becomes an item
// with the catalog's default, and the options' items (the configuration file's, then --item)
// replace those defaults.
void add_custom_items(MX_Plotter_Capabilities& capabilities, MX_Plotter_Configuration& configuration,
                      const Plot_Options& options) {
    MX_Smart_Pointer<MX_Custom_Capabilities> known = capabilities.get_custom_capabilities();
    MX_Smart_Pointer<MX_Custom_Configurations> items = configuration.get_custom_configuration();
    if (!known || !items) {
        if (options.items.empty()) return;
        setup_failure("the driver's definition has no custom capabilities or items");
    }
    for (const Custom_Item& item : options.items) {
        MX_Smart_Pointer<MX_Custom_Capability> capability = known->find_by_name(widen(item.name).c_str());
        if (!capability)
            setting_fault(item.where, "unknown custom item '" + clipped(item.name) + "'; the catalog lists: " +
                                          names_of(known->count(), [&](int i) { return known->at(i); },
                                                   [](const MX_Smart_Pointer<MX_Custom_Capability>& c) {
                                                       return c->name();
                                                   }));
        // The dialog opens on any value and shows it by its own rules; a plot takes none beyond the range.
        if ((item.value < capability->minimum() || item.value > capability->maximum()) &&
            !(options.dialog_decides_ranges && !item.where.empty()))
            setting_fault(item.where, "the custom item " + item.name + " takes values from " +
                                          std::to_string(capability->minimum()) + " to " +
                                          std::to_string(capability->maximum()) +
                                          ", not " + std::to_string(item.value));
    }
    for (int i = 0; i < known->count(); ++i) {
        MX_Smart_Pointer<MX_Custom_Capability> capability = known->at(i);
        const std::string name = narrow(capability->name().str());
        long value = capability->default_value();
        for (const Custom_Item& item : options.items)
            if (item.name == name) value = item.value;
        bool added;
        if (capability->kind() == MX_Custom_Boolean) {
            MX_Std_Boolean_Custom_Data data(value != 0);
            added = items->add_item(capability->name().c_str(), &data);
        } else {
            MX_Std_Long_Custom_Data data(static_cast<LONG>(value));
            added = items->add_item(capability->name().c_str(), &data);
        }
        if (!added) setup_failure("no memory for the custom item " + name);
    }
}

// A definition made by the plug-in's factory and set from the options, as the host makes it
// before it plots or configures.
struct Built_Definition {
    std::unique_ptr<MX_Std_Plotter_Class_Factory, Host_Delete> factory;
    MX_Smart_Pointer<MX_Error_Handler> handler;
    MX_Smart_Pointer<MX_Plotter_Definition> definition;
    Selection selection;
};

Built_Definition build_definition(Plugin_Host& plugin, const Plot_Options& options) {
    Built_Definition built;
    built.factory.reset(plugin.create_factory());
    if (!built.factory) setup_failure("the driver has no class factory");
    built.handler = MX_Smart_Pointer<MX_Error_Handler>(new MX_Error_Handler);
    if (!built.handler) setup_failure("no memory for the error handler");
    MX_Smart_Pointer<MX_Error_Handler>& handler = built.handler;
    built.definition = MX_Smart_Pointer<MX_Plotter_Definition>(built.factory->MQ_Create_Plotter_Definition(handler));
    MX_Smart_Pointer<MX_Plotter_Definition>& definition = built.definition;
    if (!definition) setup_failure("the driver made no plotter definition");

    std::unique_ptr<MX_Caps_Loader, Host_Delete> loader(built.factory->MQ_Create_Caps_Loader(handler));
    if (!loader) setup_failure("the driver has no capabilities loader");
    if (!loader->Load(definition, MX_Caps_Loader::Load_Replace)) {
        std::string reason = "the capabilities loader refused";
        if (!handler->reports().empty()) reason = narrow(handler->reports().back().text2);
        setup_failure("cannot load the driver's catalog: " + reason);
    }

    MX_Smart_Pointer<MX_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition->get_plotter_configuration();
    if (!capabilities || !configuration) setup_failure("the driver's definition has no capabilities or configuration");
    select_media(*capabilities, *configuration, options);
    built.selection = select_entry(*capabilities, *configuration, options);
    if (MX_Smart_Pointer<MX_Media_Configuration> media = configuration->get_media_configuration()) {
        float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
        media->printable_bounds(x_min, x_max, y_min, y_max);
        built.selection.page_width_mm = double(x_max) - x_min;
        built.selection.page_height_mm = double(y_max) - y_min;
    }
    add_custom_items(*capabilities, *configuration, options);
    return built;
}

// What the plot has written and whether it was cancelled, kept across the plug-in's unloading.
struct Job_Report {
    std::string plot_file;      // where the channel writes
    std::string output_reason;  // the channel's failure: "<file>: <reason>"
    bool variant_0 = false;     // the configuration's Device_ID was 0 or absent
    Stream_Watch* watch = nullptr;  // told the page's rows before the job
};

// The configuration's Device_ID item; 0 when it holds none.
long device_id(const MX_Plotter_Definition& definition) {
    MX_Smart_Pointer<MX_Plotter_Configuration> configuration = definition.get_plotter_configuration();
    MX_Smart_Pointer<MX_Custom_Configurations> items;
    if (configuration) items = configuration->get_custom_configuration();
    MX_Smart_Pointer<MX_Custom_Config_Item> item;
    if (items) item = items->find_by_name(L"Device_ID");
    MX_Smart_Pointer<MX_Custom_Data> data;
    if (item) data = item->get_data();
    if (!data || data->kind() != MX_Custom_Long) return 0;
    return static_cast<const MX_Std_Long_Custom_Data&>(*data).get_value();
}

// The progress callback's way out of the drawing when the user cancels.
struct Drawing_Stopped {};

// Everything of the plot that needs the plug-in loaded; host exceptions pass out of it.
void plot_with(Plugin_Host& plugin, const Plot_Options& options, const Drawing& drawing, Plot_Progress& progress,
               Clock::time_point start, Plot_Result& result, Job_Report& report) {
    Built_Definition built = build_definition(plugin, options);
    MX_Smart_Pointer<MX_Error_Handler>& handler = built.handler;
    MX_Smart_Pointer<MX_Plotter_Definition>& definition = built.definition;
    const Selection& selection = built.selection;
    report.variant_0 = device_id(*definition) == 0;
    if (report.watch) report.watch->expect_page_height(page_rows(*definition));

    // The plot settings: where the output channel writes, and the progress and cancel object.
    MX_Smart_Pointer<MX_Shoebox> shoebox = definition->get_shoebox();
    MX_Smart_Pointer<MX_Planvex_Shoebox> settings =
        shoebox ? shoebox->get_planvex_shoebox() : MX_Smart_Pointer<MX_Planvex_Shoebox>();
    if (!settings) setup_failure("the driver's definition has no plot settings");
    const Port_Reset port_reset;
    name_the_output(*settings, options, report.plot_file);
    settings->set_progress(&progress);

    using Create_Device = MX_Plotter_Device_Data* (*)();
    auto create_device = reinterpret_cast<Create_Device>(plugin.entry(plugin_exports::create_device));
    if (!create_device) setup_failure("the driver does not export MQ_Create_Plotter_Device");
    Device_Handle device(create_device());
    if (!device) setup_failure("the driver made no device");

    // The output channel reports its file's failures to the handler; they name the file's reason.
    struct Channel_Reason {
        ~Channel_Reason() {
            const std::wstring file = widen(report.plot_file);
            for (const MX_Error_Report& entry : handler->reports())
                if (entry.text1 == file.c_str()) report.output_reason = cannot_write(target, entry.message_number);
        }
        Job_Report& report;
        MX_Smart_Pointer<MX_Error_Handler>& handler;
        const std::string& target;
    } channel_reason{report, handler, options.output};

    device->set_error_handler(handler);
    device->set_plotter_definition(definition);
    device->establish_configuration();
    result.setup_seconds = seconds_since(start);

    progress.start_phase("drawing");
    const Clock::time_point drawing_start = Clock::now();
    MX_Document_Info info;
    info.title = widen(fs::path(drawing.name).filename().string());
    device->begin_picture(info);
    Render_Settings render;
    render.dpi = selection.dpi;
    render.color_system = selection.color_system;
    render.page_width_mm = selection.page_width_mm;
    render.page_height_mm = selection.page_height_mm;
    if (const MX_Renderer_Options* renderer = device->renderer_options()) render.palette = renderer->palette();
    try {
        render_drawing(*device, drawing, render, [&](std::size_t done, std::size_t total) {
            progress.commands_done(done, total);
            // A cancelled drawing stops; the picture still ends, as after the host's Cancel.
            if (progress.cancelled()) throw Drawing_Stopped();
        });
    } catch (const Drawing_Stopped&) {
    }
    result.drawing_seconds = seconds_since(drawing_start);

    progress.start_phase("job");
    const Clock::time_point job_start = Clock::now();
    device->end_picture();
    result.progress_window = progress.window_view();
    device.reset();
    result.job_seconds = seconds_since(job_start);
}

// Why the plug-in did not load: the system's reason for its file, else what the loader found.
std::string why_not_loaded(const std::string& driver) {
    const DWORD error = GetLastError();
    const std::string unreadable = why_unreadable(driver);
    if (!unreadable.empty()) return unreadable;
    switch (error) {
    case ERROR_BAD_EXE_FORMAT:
        return "not a module that can be loaded";
    case ERROR_MOD_NOT_FOUND:
        return "a module that it needs is missing";
    case ERROR_DLL_INIT_FAILED:
        return "its start-up failed";
    default:
        return "error " + std::to_string(error);
    }
}

// Loads the plug-in and runs `use` with it. Host exceptions hold texts of the plug-in: they are
// turned into texts before it is unloaded.
template <class Use>
void with_plugin(const Plot_Options& options, Use use) {
    const std::string driver = options.driver.empty() ? default_driver_path() : options.driver;
    Plugin_Host plugin(widen(driver));
    if (!plugin.loaded()) setup_failure("cannot load the driver " + driver + ": " + why_not_loaded(driver));
    try {
        use(plugin);
    } catch (const MX_Exception& error) {
        throw Plot_Error(describe(error));
    } catch (MX_Exception* error) {
        if (!error) setup_failure("the host raised an empty error");
        const Host_Error host = describe(*error);
        delete error;
        throw Plot_Error(host);
    }
}

void run_plot(const Plot_Options& options, const Drawing& drawing, Plot_Progress& progress, Plot_Result& result,
              Job_Report& report) {
    const Clock::time_point start = Clock::now();
    progress.start_phase("loading the driver");
    try {
        with_plugin(options,
                    [&](Plugin_Host& plugin) { plot_with(plugin, options, drawing, progress, start, result, report); });
    } catch (const Plot_Error& error) {
        if (error.kind() != Plot_Error::Kind::host) throw;
        Host_Error host = error.host();
        host.output_reason = report.output_reason;
        host.note = variant_note(host, options.paper, source_of(options), report.variant_0);
        if (host.output_reason.empty() && host.note.empty()) throw;
        throw Plot_Error(host);
    }
}

// Sees what the output channels write while it lives, and keeps the first job for the preview.
class Watching {
public:
    Watching(Stream_Watch& watch, First_Job_Copy* copy) : m_watch(watch), m_copy(copy) {
        MX_Plotter_IO::set_write_watcher(
            [](void* context, const void* data, DWORD count) {
                Watching& watching = *static_cast<Watching*>(context);
                const auto bytes = static_cast<const std::uint8_t*>(data);
                if (watching.m_copy) watching.m_copy->keep(watching.m_watch, bytes, count);
                watching.m_watch.feed(bytes, count);
            },
            this);
    }
    ~Watching() { MX_Plotter_IO::set_write_watcher(nullptr, nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    Stream_Watch& m_watch;
    First_Job_Copy* m_copy;
};

// What a failed plot left at its target: a file is left as it was (or not created), while a
// device or FIFO has already taken what the stream watch saw go out.
std::string what_the_target_got(const Output_Target& target, const Stream_Watch& watch) {
    if (!target.direct()) return target.target() + (target.existed() ? " is left as it was" : " was not created");
    if (watch.bytes() == 0) return target.target() + " got nothing";
    return target.target() + " got " + with_thousands(watch.bytes()) + " bytes: " + copies_held(watch);
}

// Whether the job that the stream holds is the whole plot; throws Plot_Error when it is not.
void check_job(const Output_Target& target, const Drawing& drawing, const Plot_Progress& progress,
               const Stream_Watch& watch, const Job_Report& report) {
    using Kind = Plot_Error::Kind;
    const std::string& output = target.target();
    const std::string left = "; " + what_the_target_got(target, watch);
    // A signal that came after the last cancel query still cancels a plot that is not yet in place;
    // a port or device that took the whole job has it, and the plot is not undone by saying otherwise.
    const bool gone_out_whole = target.direct() && watch.complete() && !progress.write_failed();
    if (progress.cancelled() || (cancel_signal() != 0 && !gone_out_whole))
        throw Plot_Error(Kind::cancelled, "the plot was cancelled" + left);
    if (progress.write_failed())
        throw Plot_Error(Kind::output, (report.output_reason.empty() ? cannot_write(output, EIO)
                                                                      : report.output_reason) +
                                           "; the plot is incomplete" + left);
    if (watch.bytes() == 0)
        throw Plot_Error(Kind::output, "the drawing " + drawing.name +
                                           " put nothing on the page, so the device sent no plot; no plot file written");
    if (!watch.complete()) {
        std::string missing = !watch.job_started()                ? "no job start"
                              : watch.broken()                    ? "bytes that are no command"
                              : !watch.page_ended()               ? "no page end"
                              : !watch.job_ended()                ? "no job end"
                              : watch.whole_jobs() < watch.jobs() ? "a copy with fewer rows than its page"
                                                                  : "a command cut off";
        throw Plot_Error(Kind::output, "the print job did not end well: its stream holds " + missing +
                                           " after " + with_thousands(watch.rows()) + " rows" + left);
    }
}

}  // namespace

std::string default_driver_path() {
    std::wstring program(4096, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &program[0], static_cast<DWORD>(program.size()));
    program.resize(length);
    const fs::path folder = fs::path(narrow(program)).parent_path();
    return (folder / ".." / "host" / "drivers" / "korva_TR4410_en_32_9.mqx").lexically_normal().string();
}

std::string default_source(const std::string& paper) {
    if (paper.find("Save_Roll") != std::string::npos) return "P1";
    if (paper.find("Roll") != std::string::npos) return "P0";
    if (paper.find("Sheet") != std::string::npos) return "P2";
    return "P0";
}

std::string mode_entry_name(const std::string& mode) {
    for (const auto& m : mode_entries)
        if (mode == m.mode) return m.entry;
    return std::string();
}

void with_definition(const Plot_Options& options, const std::function<void(MX_Plotter_Definition&)>& use) {
    with_plugin(options, [&](Plugin_Host& plugin) {
        Built_Definition built = build_definition(plugin, options);
        use(*built.definition);
    });
}

Plot_Result plot(const Plot_Options& given) {
    const Plot_Options options = with_plot_folder(given);
    check_options(options);
    check_distinct_files({{"--output", options.output},
                          {"--preview", options.preview},
                          {"the drawing", options.drawing},
                          {"the copies file", copies_file(options), true}});
    const Drawing drawing = read_drawing(options.drawing);
    if (!draws_something(drawing))
        throw Plot_Error(Plot_Error::Kind::drawing,
                         "the drawing " + drawing.name + " has nothing to draw (no clear, dot, strip, polygon or line); "
                         "no plot file written");
    // The files are checked, and the target's new file made, before any work.
    check_other_files(options);
    // The preview is made from the bytes as they went out: the target may be a port.
    std::optional<First_Job_Copy> copy;
    if (!options.preview.empty()) copy.emplace(options.preview);
    // A port or pipe whose reader has gone is a failed write, not the end of korva-plot.
    const Broken_Pipe_Fails broken_pipe_fails;
    Output_Target target(options.output);
    // The plot settings name the copies file's own folder, where no one else reaches it.
    std::optional<Plot_Spool> spool;
    Plot_Options settings = options;
    if (!copies_file(options).empty()) {
        spool.emplace(copies_file(options));
        settings.plot_file = spool->settings_folder();
    }
    Plot_Progress progress(options.progress_display);
    progress.set_user_cancels(options.user_cancels);
    Plot_Result result;
    Job_Report report;
    report.plot_file = target.write_path();
    Stream_Watch watch;
    report.watch = &watch;
    progress.follow_stream(&watch, options.plot_file ? options.copies : 1);
    try {
        {
            Watching watching(watch, copy ? &*copy : nullptr);
            run_plot(settings, drawing, progress, result, report);
        }
        hand_over_copies(spool, progress, *options.warnings);
        check_job(target, drawing, progress, watch, report);
        target.commit();
    } catch (const Plot_Error& error) {
        progress.finish();
        hand_over_copies(spool, progress, *options.warnings);
        target.abandon();
        // The driver's texts count the copies it sent; whether they reached the target is ours to say.
        if (error.kind() != Plot_Error::Kind::host || watch.bytes() == 0) throw;
        Host_Error host = error.host();
        host.delivered = what_the_target_got(target, watch);
        throw Plot_Error(host);
    } catch (...) {
        progress.finish();
        hand_over_copies(spool, progress, *options.warnings);
        target.abandon();
        throw;
    }
    result.rows_sent = watch.rows();
    // The copies the stream holds, each a whole job.
    result.copies = static_cast<int>(watch.whole_jobs());
    result.output_bytes = watch.bytes();
    if (!options.preview.empty()) {
        progress.start_phase("preview");
        const Clock::time_point start = Clock::now();
        write_preview(*copy, plot_is_complete(options.output, target.direct()), options.preview,
                      result.preview_width, result.preview_height, [&] { return progress.cancel_asked(); });
        result.preview_seconds = seconds_since(start);
    }
    return result;
}

}  // namespace korva_plot
