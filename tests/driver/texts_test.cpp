// The user-visible texts that the driver holds (the resource module's strings, the message boxes,
// the revision texts, the print-job error texts, the option lists, the paper types, the driver
// module's strings, its dialogs' and the progress windows' captions and control texts, and the
// texts of the copies' errors), compared
// with the committed golden file tests/golden/texts.txt, exactly and in both directions.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "app.h"
#include "copies_spool.h"
#include "definitions_exchange.h"
#include "driver_module_ids.h"
#include "errors.h"
#include "job_output.h"
#include "message_boxes.h"
#include "progress_window.h"
#include "resource_module_ids.h"
#include "shared_tables.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The golden file
// ---------------------------------------------------------------------------------------------

std::filesystem::path golden_file() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "golden" / "texts.txt";
}

struct Golden_Line {
    int line;
    std::string table, index;
    std::wstring text;
};

struct Golden_File {
    std::vector<Golden_Line> lines;
    std::vector<std::string> errors;  // "line N: what is wrong"
};

// Decodes UTF-8; false on a malformed sequence.
bool decode_utf8(const std::string& bytes, std::wstring& text) {
    text.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        text += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The text of a line: between double quotes, with \" \\ and \n.
bool unquote(const std::string& quoted, std::string& bytes) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    bytes.clear();
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return false;
        if (c == '\\') {
            if (i + 2 >= quoted.size()) return false;
            c = quoted[++i];
            if (c == 'n') c = '\n';
            else if (c != '"' && c != '\\') return false;
        }
        bytes += c;
    }
    return true;
}

Golden_File read_golden_file() {
    Golden_File file;
    std::ifstream in(golden_file(), std::ios::binary);
    if (!in) {
        file.errors.push_back("cannot open " + golden_file().string());
        return file;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        std::string bytes;
        Golden_Line golden{number, line.substr(0, first), {}, {}};
        if (second == std::string::npos || first == 0 || second == first + 1) {
            file.errors.push_back("line " + std::to_string(number) + ": not <table> <index> \"<text>\"");
            continue;
        }
        golden.index = line.substr(first + 1, second - first - 1);
        if (!unquote(line.substr(second + 1), bytes) || !decode_utf8(bytes, golden.text)) {
            file.errors.push_back("line " + std::to_string(number) + ": the text is not one quoted UTF-8 text");
            continue;
        }
        file.lines.push_back(golden);
    }
    return file;
}

// ---------------------------------------------------------------------------------------------
// The texts of the code, by table
// ---------------------------------------------------------------------------------------------

using Texts = std::map<std::string, std::wstring>;  // index -> text

// Every string of the resource module as the driver loads it (string numbers are 16 bits).
Texts resource_strings() {
    Texts texts;
    for (int id = 0; id <= 0xFFFF; ++id) {
        const MX_String text = load_message_text(id);
        if (!text.empty()) texts[std::to_string(id)] = text.str();
    }
    return texts;
}

Texts message_boxes() {
    return {{"missing_resource_module", missing_resource_message}, {"missing_job_module", job_module_missing_text}};
}

Texts message_box_captions() { return {{"missing_job_module", job_module_missing_caption}}; }

Texts revision_texts() {
    return {{"raster", revision::raster},
            {"rasterdraw", revision::rasterdraw},
            {"rasterplcaps", revision::rasterplcaps},
            {"rasterplcfg", revision::rasterplcfg},
            {"rasterpldef", revision::rasterpldef}};
}

std::wstring job_error(int code) {
    MX_String text;
    job_error_text(code, text);
    return text.str();
}

// "other" is the text of a code far from any known one; every code that gives another text is
// listed by its number.
Texts job_error_texts() {
    Texts texts{{"other", job_error(INT_MIN)}};
    std::vector<int> codes = {INT_MAX, INT_MIN + 1};
    for (int code = -1000; code <= 1000; ++code) codes.push_back(code);
    for (int code : codes)
        if (job_error(code) != texts["other"]) texts[std::to_string(code)] = job_error(code);
    return texts;
}

// A list as the dialog fills it: the names up to the ending record.
template <std::size_t N>
Texts option_names(const OptionEntry (&table)[N]) {
    Texts texts;
    for (int position = 0; position < option_count(table); ++position) texts[std::to_string(position)] = table[position].name;
    return texts;
}

Texts paper_type_names() {
    Texts texts;
    for (int position = 0; position < paper_type_count; ++position) texts[std::to_string(position)] = paper_types[position];
    return texts;
}

// Every string of the driver module's own string table (this program plays the plug-in).
Texts driver_strings() {
    Texts texts;
    wchar_t buffer[512];
    for (int id = 0; id <= 0xFFFF; ++id)
        if (LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), buffer, 512) > 0)
            texts[std::to_string(id)] = buffer;
    return texts;
}

// A dialog template of the driver module (or of another) as the dialog manager finds it: its
// caption and the texts of its controls by template position (a picture's number is no text).
Texts dialog_texts(int id, HMODULE module = GetModuleHandleW(nullptr)) {
    Texts texts;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!found) return texts;
    const auto* dialog = static_cast<const DIALOG_TEMPLATE*>(LockResource(LoadResource(module, found)));
    if (!dialog) return texts;
    if (dialog->caption) texts["caption"] = dialog->caption;
    for (std::size_t i = 0; i < dialog->item_count; ++i)
        if (dialog->items[i].text && !IS_INTRESOURCE(dialog->items[i].text) && *dialog->items[i].text)
            texts[std::to_string(i)] = dialog->items[i].text;
    return texts;
}

Texts spool_failure_texts() {
    using device_state::Spool_Failure;
    return {{"create", spool_failure_text(Spool_Failure::create)},
            {"write", spool_failure_text(Spool_Failure::write)},
            {"reopen", spool_failure_text(Spool_Failure::reopen)},
            {"read", spool_failure_text(Spool_Failure::read)},
            {"memory", spool_failure_text(Spool_Failure::memory)}};
}

struct Text_Table {
    const char* name;   // as in the golden file
    const char* label;  // the test's name
    Texts (*code_texts)();
};

// Names the table in test listings.
void PrintTo(const Text_Table& table, std::ostream* out) { *out << table.name; }

const Text_Table text_tables[] = {
    {"resource_string", "ResourceStrings", resource_strings},
    {"message_box", "MessageBoxes", message_boxes},
    {"message_box_caption", "MessageBoxCaptions", message_box_captions},
    {"revision_text", "RevisionTexts", revision_texts},
    {"job_error_text", "JobErrorTexts", job_error_texts},
    {"gamma_modes", "GammaModes", [] { return option_names(gamma_modes); }},
    {"color_correct_modes", "ColorCorrectModes", [] { return option_names(color_correct_modes); }},
    {"cut_methods", "CutMethods", [] { return option_names(cut_methods); }},
    {"paper_types", "PaperTypes", paper_type_names},
    {"driver_string", "DriverStrings", driver_strings},
    {"dialog_101", "CustomPropertiesDialog", [] { return dialog_texts(IDD_CUSTOM_PROPERTIES); }},
    {"dialog_133", "PaperConfigDialog", [] { return dialog_texts(IDD_PAPER_CONFIG); }},
    {"definitions_exchange", "DefinitionsExchange", [] {
         Texts texts;
         for (const Named_Text& entry : exchange_texts) texts[entry.name] = entry.text;
         return texts;
     }},
    {"dialog_112", "PrinterSpoolStatusDialog",
     [] { return dialog_texts(IDD_SPOOL_STATUS_PRINTER, get_resource_module()); }},
    {"dialog_116", "FileSpoolStatusDialog", [] { return dialog_texts(IDD_SPOOL_STATUS_FILE, get_resource_module()); }},
    {"dialog_117", "NoOutputSpoolStatusDialog",
     [] { return dialog_texts(IDD_SPOOL_STATUS_NO_OUTPUT, get_resource_module()); }},
    {"spool_status_caption", "SpoolStatusCaptions", [] { return Texts{{"copies", spool_status_copies_caption}}; }},
    {"spool_failure_text", "SpoolFailureTexts", spool_failure_texts},
};

// ---------------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------------

TEST(GoldenTextFile, EveryLineIsWellFormedAndNamesAKnownTableAndIndexOnce) {
    const Golden_File file = read_golden_file();
    for (const std::string& error : file.errors) ADD_FAILURE() << golden_file().string() << ": " << error;
    EXPECT_FALSE(file.lines.empty());
    std::map<std::string, int> seen;
    for (const Golden_Line& line : file.lines) {
        bool known = false;
        for (const Text_Table& table : text_tables) known = known || line.table == table.name;
        EXPECT_TRUE(known) << "line " << line.line << ": no test reads table " << line.table;
        const auto [place, added] = seen.emplace(line.table + " " + line.index, line.line);
        EXPECT_TRUE(added) << "line " << line.line << ": " << line.table << " " << line.index << " stands already on line "
                           << place->second;
    }
}

class GoldenTexts : public testing::TestWithParam<Text_Table> {};

TEST_P(GoldenTexts, CodeHoldsExactlyTheTextsOfTheFile) {
    const Text_Table& table = GetParam();
    Texts golden;
    std::map<std::string, int> line_of;
    for (const Golden_Line& line : read_golden_file().lines)
        if (line.table == table.name) {
            golden[line.index] = line.text;
            line_of[line.index] = line.line;
        }
    const Texts code = table.code_texts();
    EXPECT_FALSE(code.empty());
    for (const auto& [index, text] : golden) {
        const auto found = code.find(index);
        if (found == code.end())
            ADD_FAILURE() << "line " << line_of[index] << ": the code has no " << table.name << " " << index;
        else
            EXPECT_EQ(found->second, text) << "line " << line_of[index] << ": " << table.name << " " << index;
    }
    for (const auto& [index, text] : code)
        EXPECT_TRUE(golden.count(index)) << table.name << " " << index << " of the code is missing from the golden file";
}

INSTANTIATE_TEST_SUITE_P(Tables, GoldenTexts, testing::ValuesIn(text_tables),
                         [](const testing::TestParamInfo<Text_Table>& info) { return std::string(info.param.label); });

}  // namespace
