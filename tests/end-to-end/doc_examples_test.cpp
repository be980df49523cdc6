// The examples of README.md and docs/plot-configuration.md, read from the documents and run as a
// user runs them: the built korva-plot in an installation of its own, from a shell's working
// folder, each document's examples in the order written. Each example must work and do what its
// text says: what it saves is in the configuration file, what it plots is in the plot file. A
// table here says what each example does; an example without its line, or a line without its
// example, fails, so the documents and the test cannot drift apart.
#include <gtest/gtest.h>

#include <command_stream.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver_install.h"
#include "plot_configuration.h"
#include "script.h"
#include "../../driver/job_blocks.h"
#include "../../driver/print_modes.h"
#include "../../driver/shared_tables.h"

namespace fs = std::filesystem;
using test_support::Driver_Install;
using test_support::read_file;

namespace {

// ---- The examples as the documents write them ----

// One line of an example: a korva-plot command, a folder made, or a file written with a here-document.
struct Example_Step {
    enum class Kind { command, make_folder, write_file } kind = Kind::command;
    std::vector<std::string> words;  // command: its words, the program first
    std::string path;                // make_folder, write_file
    std::string text;                // write_file: the file's text
    std::string line;                // as written (continued lines joined)
};

// The words of a shell line: blanks separate them, '...' and "..." quote. Anything a shell would
// do more with is refused, so that the example means what the test runs.
std::optional<std::vector<std::string>> shell_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = line.find(c, i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += line.substr(i + 1, end - i - 1);
            i = end;
            in_word = true;
        } else if (std::string("\\$`|&;<>()*?[]{}~").find(c) != std::string::npos || (c == '#' && !in_word)) {
            return std::nullopt;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// The example steps of a Markdown text: every fenced block with a korva-plot command is an
// example, and each of its lines must be a step the test knows.
std::vector<Example_Step> examples_of(const std::string& markdown, std::vector<std::string>& problems) {
    std::vector<std::vector<std::string>> blocks;
    std::istringstream lines(markdown);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            if (fenced) blocks.emplace_back();
        } else if (fenced) {
            blocks.back().push_back(line);
        }
    }
    std::vector<Example_Step> steps;
    for (const std::vector<std::string>& block : blocks) {
        bool example = false;
        for (const std::string& line : block) example = example || line.rfind("korva-plot ", 0) == 0;
        if (!example) continue;
        for (std::size_t i = 0; i < block.size(); ++i) {
            std::string line = block[i];
            while (!line.empty() && line.back() == '\\' && i + 1 < block.size()) {
                line.pop_back();
                line += block[++i];
            }
            Example_Step step;
            step.line = line;
            const std::optional<std::vector<std::string>> words = shell_words(line);
            const std::string here_start = "cat > ", here_end = " <<'EOF'";
            const bool here_document = line.size() > here_start.size() + here_end.size() &&
                                       line.rfind(here_start, 0) == 0 &&
                                       line.compare(line.size() - here_end.size(), here_end.size(), here_end) == 0;
            const std::optional<std::vector<std::string>> here_file =
                here_document ? shell_words(line.substr(here_start.size(), line.size() - here_start.size() - here_end.size()))
                              : std::nullopt;
            if (here_file && here_file->size() == 1) {
                step.kind = Example_Step::Kind::write_file;
                step.path = here_file->front();
                while (++i < block.size() && block[i] != "EOF") step.text += block[i] + '\n';
                if (i == block.size()) problems.push_back("a here-document without its EOF: " + line);
            } else if (words && words->size() == 3 && (*words)[0] == "mkdir" && (*words)[1] == "-p") {
                step.kind = Example_Step::Kind::make_folder;
                step.path = (*words)[2];
            } else if (words && !words->empty() && (*words)[0] == "korva-plot") {
                step.words = *words;
            } else {
                problems.push_back("a line of an example that the test does not know: " + line);
                continue;
            }
            steps.push_back(step);
        }
    }
    return steps;
}

// ---- What the examples do ----

// A run example's folder, and the configuration it left.
struct Example_Folder {
    std::string dir;
    std::string path(const std::string& name) const { return dir + "/" + name; }
    korva_plot::Plot_Configuration configuration(const std::string& name) const {
        return korva_plot::read_configuration(path(name));
    }
};

std::optional<long> item(const korva_plot::Plot_Configuration& configuration, const wchar_t* wide) {
    const std::string name(wide, wide + std::wcslen(wide));
    for (const korva_plot::Custom_Item& held : configuration.items)
        if (held.name == name) return held.value;
    return std::nullopt;
}

// The plot's job carries the configuration's values at its resolution, as the device maps them.
void expect_job_of(const Example_Folder& folder, const std::string& config, const std::string& plot) {
    const korva_plot::Plot_Configuration saved = folder.configuration(config);
    const Resolution_Items& at = saved.dpi == 360 ? items_360 : items_720;
    const korva_stream::Job_Values values = korva_stream::Page_Rows::from_file(folder.path(plot)).values();
    EXPECT_EQ(values.media.resolution_x, saved.dpi);
    const auto value = [&](const wchar_t* name) {
        const std::optional<long> held = item(saved, name);
        EXPECT_TRUE(held) << config << " holds no item " << test_support::narrow(name);
        return static_cast<int>(held.value_or(-1));
    };
    const Print_Mode& mode = color_print_modes[print_mode_index(saved.dpi, value(item_paper_kind), value(item_cartridge))];
    EXPECT_EQ(values.media.media_code, mode.words[0]);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(values.mode.record[i], mode.words[i + 1]) << "mode word " << i + 1;
    EXPECT_EQ(values.settings.feed_offset, value(at.feed_offset));
    EXPECT_EQ(values.settings.path_delay, value(at.path_delay));
    EXPECT_EQ(values.settings.paper_thick, value(at.paper_thick));
    EXPECT_EQ(values.settings.suction, suction_codes[value(at.vacuum)]);
    EXPECT_EQ(values.settings.cut_method, cut_methods[value(at.cut_adjust)].value);
    EXPECT_EQ(values.settings.density_factor, (value(at.ink_density) + 100) * 1024 / 100);
    EXPECT_EQ(values.page.gamma, gamma_modes[value(at.gamma)].value);
    EXPECT_EQ(values.page.color_correction, color_correct_modes[value(item_color_correct)].value);
}

void expect_items(const Example_Folder& folder, const std::string& config,
                  const std::vector<std::pair<const wchar_t*, long>>& wanted) {
    const korva_plot::Plot_Configuration saved = folder.configuration(config);
    EXPECT_EQ(saved.items.size(), custom_item_names.size()) << read_file(folder.path(config));
    for (const auto& one : wanted)
        EXPECT_EQ(item(saved, one.first), one.second) << test_support::narrow(one.first) << " in "
                                                      << read_file(folder.path(config));
}

// How many pixels of the plot's page the predicate holds for (red, green, blue).
std::size_t pixels_where(const std::string& plot, const std::function<bool(int, int, int)>& which) {
    korva_stream::Page_Rows rows = korva_stream::Page_Rows::from_file(plot);
    std::size_t count = 0;
    while (const std::uint8_t* row = rows.next())
        for (std::uint32_t x = 0; x < rows.width() * 3; x += 3) count += which(row[x], row[x + 1], row[x + 2]);
    return count;
}

bool is_png(const std::string& file) { return read_file(file).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// What one command of the examples does; `names` is a part of its line that tells it apart.
struct Example_Check {
    const char* names;
    std::function<void(const Example_Folder&)> check;
};

const long red_item = static_cast<long>(*basic_colors[1].item_value);

// The colour picker's colour 200 (red in the lowest byte), which the script example converts red into.
bool is_converted(int red, int green, int blue) {
    const Color_Value color = index_colors[200];
    return red == static_cast<int>(color & 0xFF) && green == static_cast<int>((color >> 8) & 0xFF) &&
           blue == static_cast<int>((color >> 16) & 0xFF);
}

const std::vector<Example_Check> readme_checks = {
    {"--preview out/chart.png samples/test-chart.kpd",
     [](const Example_Folder& f) {
         EXPECT_EQ(korva_stream::Page_Rows::from_file(f.path("out/chart.prn")).values().pages, 1);
         EXPECT_TRUE(is_png(f.path("out/chart.png")));
     }},
    {"--mode mono --dpi 720 --item RASTER_RGB_Back_Color=0xFFFFFF",
     [](const Example_Folder& f) {
         // Black on white paper: only black and white pixels, the first row white.
         korva_stream::Page_Rows rows = korva_stream::Page_Rows::from_file(f.path("a4.prn"));
         std::size_t black = 0, other = 0, row_number = 0, white_first = 0;
         while (const std::uint8_t* row = rows.next()) {
             for (std::uint32_t x = 0; x < rows.width() * 3; x += 3) {
                 const bool is_black = row[x] == 0 && row[x + 1] == 0 && row[x + 2] == 0;
                 const bool is_white = row[x] == 255 && row[x + 1] == 255 && row[x + 2] == 255;
                 black += is_black;
                 other += !is_black && !is_white;
                 if (row_number == 0) white_first += is_white;
             }
             ++row_number;
         }
         EXPECT_GT(black, 0u);
         EXPECT_EQ(other, 0u);
         EXPECT_EQ(white_first, rows.width());
     }},
    {"--plot-file out/ --copies 3",
     [](const Example_Folder& f) {
         const std::string stream = read_file(f.path("out/printer.prn"));
         EXPECT_EQ(korva_stream::job_lengths(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()).size(),
                   3u);
         EXPECT_TRUE(fs::exists(f.path("out/korva.cpy")));
     }},
    {"configure --config a1.cfg --paper A1_Roll_Paper_Portrait --do 'check 1001 on' --do ok",
     [](const Example_Folder& f) { expect_items(f, "a1.cfg", {{item_change_color, 1}}); }},
    {"plot --config a1.cfg --output a1.prn drawing.kpd",
     [](const Example_Folder& f) { expect_job_of(f, "a1.cfg", "a1.prn"); }},
};

const std::vector<Example_Check> configuration_checks = {
    {"--paper A1_Roll_Paper_Portrait --do show --do ok",
     [](const Example_Folder& f) {
         EXPECT_EQ(f.configuration("a1.cfg").paper, "A1_Roll_Paper_Portrait");
         expect_items(f, "a1.cfg", {{item_change_color, 0}, {items_360.paper_thick, 1}});
     }},
    {"--do 'check 1001 on' --do 'choose 1002 #1' --do ok",
     [](const Example_Folder& f) { expect_items(f, "a1.cfg", {{item_change_color, 1}, {item_paper_kind, 1}}); }},
    {"--script a1.script",
     [](const Example_Folder& f) {
         expect_items(f, "a1.cfg",
                      {{item_change_color, 1},
                       {item_convert_color[0], 1},
                       {item_compare_color[0], red_item},
                       {item_swap_color[0], static_cast<long>(index_colors[200])}});
     }},
    {"--do 'click 1034'",
     [](const Example_Folder& f) { EXPECT_TRUE(fs::exists(f.path("backup/korva4410.px_"))); }},
    {"--do 'click 1033' --do ok",
     [](const Example_Folder& f) { expect_items(f, "a1.cfg", {{item_change_color, 1}, {item_paper_kind, 1}}); }},
    {"--do 'type 1035 -12' --do 'slider 1040 3'",
     [](const Example_Folder& f) {
         expect_items(f, "a1.cfg",
                      {{item_paper_kind, 3}, {item_cartridge, 1}, {items_360.feed_offset, -12}, {items_360.vacuum, 3}});
     }},
    {"plot --config a1.cfg --output a1.prn drawing.kpd",
     [](const Example_Folder& f) {
         ASSERT_EQ(f.configuration("a1.cfg").dpi, 360);
         expect_job_of(f, "a1.cfg", "a1.prn");
     }},
    // The 720 dpi values set; the 360 dpi ones come back from the definitions file as the OK
    // before stored them.
    {"--dpi 720 --do 'click 1032' --do 'type 1035 -8'",
     [](const Example_Folder& f) {
         EXPECT_EQ(f.configuration("a1.cfg").dpi, 720);
         expect_items(f, "a1.cfg", {{items_720.feed_offset, -8}, {items_360.feed_offset, -12}, {items_360.vacuum, 3}});
     }},
    {"plot --config a1.cfg --paper A4_Sheet --output a4.prn drawing.kpd",
     [](const Example_Folder& f) { expect_job_of(f, "a1.cfg", "a4.prn"); }},
    // The drawing's red square, with the substitution row of the script example.
    {"--item RASTER_RGB_Back_Color=0xFFFFFF --output grey.prn",
     [](const Example_Folder& f) {
         const std::string plot = f.path("grey.prn");
         EXPECT_GT(pixels_where(plot, is_converted), 0u);
         EXPECT_EQ(pixels_where(plot, [](int r, int g, int b) { return !is_converted(r, g, b) && (r != g || g != b); }),
                   0u);
     }},
    {"--mode rgb --output rgb.prn",
     [](const Example_Folder& f) {
         const std::string plot = f.path("rgb.prn");
         EXPECT_GT(pixels_where(plot, [](int r, int g, int b) { return r == 255 && g == 0 && b == 0; }), 0u);
         EXPECT_EQ(pixels_where(plot, is_converted), 0u);
     }},
};

// ---- Running them ----

// korva-plot installed as a build lays it out: the program, its drivers folder (the plug-in, its
// companions and the colour picker) and the print-job module's drv folder, all of its own, so
// that the advanced definitions the examples change are this test's alone.
class Installation {
public:
    Installation() {
        root.make_dir("host");
        root.make_dir("host/drivers");
        root.make_dir("host/drv");
        const fs::perms executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
        fs::permissions(root.copy(test_support::built_file("host/korva-plot"), "host/korva-plot"), executable);
        for (const char* folder : {"host/drivers", "host/drv"})
            for (const auto& file : fs::directory_iterator(test_support::built_file(folder)))
                if (file.path().filename().string().rfind(".", 0) != 0 && file.path().extension() != ".px_")
                    root.copy(file.path().string(), std::string(folder) + "/" + file.path().filename().string());
    }
    std::string program() const { return root.path("host/korva-plot"); }

private:
    Driver_Install root;
};

struct Document_Case {
    const char* name;
    const char* document;  // relative to the source folder
    const std::vector<Example_Check>* checks;
};

void PrintTo(const Document_Case& c, std::ostream* out) { *out << c.name; }

class DocumentExamples : public testing::TestWithParam<Document_Case> {};

TEST_P(DocumentExamples, RunAsWrittenInOrderAndDoWhatTheySay) {
    const Document_Case& c = GetParam();
    std::vector<std::string> problems;
    const std::vector<Example_Step> steps = examples_of(read_file(KORVA_SOURCE_DIR "/" + std::string(c.document)), problems);
    for (const std::string& problem : problems) ADD_FAILURE() << c.document << ": " << problem;
    std::vector<const Example_Step*> commands;
    for (const Example_Step& step : steps)
        if (step.kind == Example_Step::Kind::command) commands.push_back(&step);
    ASSERT_EQ(commands.size(), c.checks->size()) << c.document << ": one line of the table for each example";
    for (std::size_t i = 0; i < commands.size(); ++i)
        ASSERT_NE(commands[i]->line.find((*c.checks)[i].names), std::string::npos)
            << "example " << i + 1 << " of " << c.document << " is not the one the table expects: " << commands[i]->line;

    const Installation installation;
    Driver_Install work, logs;
    // The user's own drawing, and the project's sample chart that the README plots.
    work.write_file("drawing.kpd", "clear\ncolor 255 0 0\npolygon 10 10 60 10 60 40 10 40\n"
                                   "color 0 0 0\nline 5 5 100 80 0.5\n");
    work.make_dir("samples");
    work.copy(KORVA_SOURCE_DIR "/samples/test-chart.kpd", "samples/test-chart.kpd");
    const Example_Folder folder{work.dir()};

    std::size_t command = 0;
    for (const Example_Step& step : steps) {
        if (step.kind == Example_Step::Kind::make_folder) {
            fs::create_directories(work.path(step.path));
            continue;
        }
        if (step.kind == Example_Step::Kind::write_file) {
            work.write_file(step.path, step.text);
            continue;
        }
        test_support::Child_Run run;
        run.program = installation.program();
        run.arguments.assign(step.words.begin() + 1, step.words.end());
        run.folder = work.dir();
        run.output = logs.path("out.txt");
        run.errors = logs.path("err.txt");
        const int status = test_support::run_child(run);
        const std::string transcript =
            step.line + "\n-- stdout:\n" + read_file(run.output) + "-- stderr:\n" + read_file(run.errors);
        ASSERT_EQ(status, 0) << transcript;
        SCOPED_TRACE(transcript);
        (*c.checks)[command++].check(folder);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExamples,
                         testing::Values(Document_Case{"Readme", "README.md", &readme_checks},
                                         Document_Case{"PlotConfiguration", "docs/plot-configuration.md",
                                                       &configuration_checks}),
                         [](const testing::TestParamInfo<Document_Case>& info) { return std::string(info.param.name); });

// What the test reads as an example, on a small document of its own.
TEST(DocumentExampleReader, TakesCommandsFoldersAndHereDocumentsAndRefusesTheRest) {
    std::vector<std::string> problems;
    const std::vector<Example_Step> steps = examples_of(
        "text\n```\nusage: korva-plot configure\n```\n"
        "```\nmkdir -p out\ncat > a.script <<'EOF'\nok\n# end\nEOF\n"
        "korva-plot configure --do 'check 1001 on' \\\n    --do \"choose 1002 #1\"\n```\n"
        "```\nkorva-plot plot x.kpd | tee log\nrm -rf out\n```\n",
        problems);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, Example_Step::Kind::make_folder);
    EXPECT_EQ(steps[0].path, "out");
    EXPECT_EQ(steps[1].kind, Example_Step::Kind::write_file);
    EXPECT_EQ(steps[1].path, "a.script");
    EXPECT_EQ(steps[1].text, "ok\n# end\n");
    EXPECT_EQ(steps[2].words, (std::vector<std::string>{"korva-plot", "configure", "--do", "check 1001 on", "--do",
                                                        "choose 1002 #1"}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("| tee log"), std::string::npos);
    EXPECT_NE(problems[1].find("rm -rf out"), std::string::npos);
}

// The script actions that the documentation lists are those that korva-plot knows, in its order.
TEST(DocumentedScriptActions, AreTheActionsOfKorvaPlot) {
    const std::string text = read_file(KORVA_SOURCE_DIR "/docs/plot-configuration.md");
    std::vector<std::string> documented;
    std::istringstream lines(text.substr(text.find("| action | what the user does |")));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("| `", 0) == 0) documented.push_back(line);
    std::vector<std::string> known;
    for (std::size_t i = 0; i < korva_plot::script_action_count; ++i) {
        std::string form = korva_plot::script_actions[i].form;
        for (std::size_t bar = form.find('|'); bar != std::string::npos; bar = form.find('|', bar + 2))
            form.replace(bar, 1, "\\|");
        known.push_back("| `" + form + "` | " + korva_plot::script_actions[i].meaning + " |");
    }
    EXPECT_EQ(documented, known);
}

}  // namespace
