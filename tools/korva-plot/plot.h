// One plot as the CAD host makes it: load the plug-in, build the definition and configuration
// from the options, create the device, call it in the host's order, render the drawing through
// its actions, and optionally decode the stream's first copy, as it went out, into a PNG preview.
#pragma once

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plot_error.h"
#include "progress.h"

class MX_Plotter_Definition;

namespace korva_plot {

struct Custom_Item {
    Custom_Item(std::string item_name = {}, long item_value = 0, std::string item_where = {})
        : name(std::move(item_name)), value(item_value), where(std::move(item_where)) {}
    std::string name;
    long value = 0;
    std::string where;  // "FILE:LINE" of a configuration file, or empty (--item)
};

// A printable area in millimetres (x across the paper, y along it).
struct Area_mm {
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

struct Plot_Options {
    std::string driver;   // the plug-in; empty: default_driver_path()
    std::string drawing;  // the drawing file
    std::string paper;    // a media size name of the catalog
    std::string paper_where;  // "FILE:LINE" when a configuration file gave the paper
    std::string source;   // P0, P1 or P2; empty: default_source(paper)
    std::string mode = "rgb";  // rgb, indexed, grey or mono
    int dpi = 360;
    int copies = 1;
    std::string output;   // the plot file: the printer's port when plot_file is given
    // What the plot settings name for a plot to the printer: a folder (ending in a separator),
    // where the driver keeps its copies file, or nothing (the current folder). None: a plot to
    // the file `output`, which the plot settings name (one copy).
    std::optional<std::string> plot_file;
    std::vector<Custom_Item> items;
    // Configure: the items of a configuration file may hold values beyond the catalog's range
    // (an Import brings such values in); the dialog decides what it shows of them.
    bool dialog_decides_ranges = false;
    std::string preview;  // a PNG file, or empty for none
    // The selected size's printable area instead of the catalog's, as a host sets it for a paper
    // of its own (tests plot small pages this way).
    std::optional<Area_mm> area;
    std::ostream* progress_display = nullptr;  // where progress is shown, or nowhere
    std::ostream* warnings = &std::cerr;      // where warnings that do not fail the plot go
    // Asked at each of the device's cancel queries besides SIGINT and SIGTERM: true when the user
    // cancels (from then on every query is answered "cancelled").
    std::function<bool()> user_cancels;
};

struct Plot_Result {
    long rows_sent = 0;               // raster rows the plot file holds
    std::uintmax_t output_bytes = 0;  // size of the plot file
    double setup_seconds = 0;         // loading, configuration, device set-up
    double drawing_seconds = 0;       // begin_picture and the drawing's commands
    double job_seconds = 0;           // end_picture: the print job
    double preview_seconds = 0;
    std::uint32_t preview_width = 0, preview_height = 0;
    int copies = 1;                     // copies sent: a plot to a file makes one
    Spool_Window_View progress_window;  // the driver's progress window as it last showed
};

// The plug-in beside the program: <program folder>/../host/drivers/korva_TR4410_en_32_9.mqx.
std::string default_driver_path();
// The source for a paper name: "Save_Roll" P1, else "Roll" P0, else "Sheet" P2, else P0.
std::string default_source(const std::string& paper);
// The catalog's resolution/colour entry of a mode, or empty for an unknown mode.
std::string mode_entry_name(const std::string& mode);

// Loads the plug-in and builds its definition as a plot does (catalog, paper, source, mode,
// resolution, custom items), then runs `use` with it while the plug-in is loaded. Host exceptions
// come out as Plot_Error.
void with_definition(const Plot_Options& options, const std::function<void(MX_Plotter_Definition&)>& use);

// Throws Plot_Error (Usage_Error, Drawing_Error) when the plot fails or is cancelled (Kind::cancelled).
// The drawing, the target, the preview's folder and the copies file are checked before anything
// is drawn. The plot file is written beside the target and put in its place only when the stream
// holds the whole job; otherwise the target is left as it was. A write to a port or pipe whose
// reader has gone is a failed write. The preview is made from the first copy as it was written,
// never read back from the target; one that fails (Kind::preview) or is cancelled
// (Kind::cancelled) after that leaves the plot in place and writes no picture, and says that the
// plot is complete.
Plot_Result plot(const Plot_Options& options);

}  // namespace korva_plot
