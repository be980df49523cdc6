// The paper tables against their committed dump (paper_tables.txt beside this file): every record
// of every device variant and paper source, so that no change to how the tables are written can
// change a value unseen. When they differ the test writes the tables' dump into the build folder
// to compare with, or to commit when a change of the values is meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "paper_tables.h"

namespace {

namespace fs = std::filesystem;

const char* const source_names[3] = {"roll", "save-roll", "sheet"};

std::string ascii(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += *text > 0 && *text < 0x7F ? char(*text) : '?';
    return out;
}

std::string dump_of_tables() {
    std::ostringstream out;
    out << "# variant source position | host name | display name | paper code | width x height |"
           " printable width x height (dots at 360 dpi)\n";
    for (int device_id = 0; device_id < 2; ++device_id)
        for (int source = 0; source < 3; ++source) {
            const Paper_Table* table = paper_table(device_id, source);
            for (int i = 0; i < table->count; ++i) {
                const Paper_Geometry& p = table->entries[i].paper;
                out << device_id << ' ' << source_names[source] << ' ' << i << " | "
                    << ascii(table->entries[i].host_name) << " | " << ascii(p.name) << " | " << p.paper_code << " | "
                    << p.width << " x " << p.height << " | " << p.printable_width << " x " << p.printable_height
                    << '\n';
            }
        }
    return out.str();
}

TEST(PaperTablesDump, EveryRecordEqualsTheCommittedDump) {
    const fs::path committed = fs::path(__FILE__).parent_path() / "paper_tables.txt";
    std::ifstream file(committed, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << committed;
    const std::string expected{std::istreambuf_iterator<char>(file), {}};
    const std::string actual = dump_of_tables();
    if (actual == expected) return;

    const fs::path written = fs::path(KORVA_BUILD_DIR) / "tests" / "paper_tables.actual.txt";
    std::ofstream(written, std::ios::binary) << actual;
    ADD_FAILURE() << "the paper tables differ from their dump; compare: diff -u " << committed << ' ' << written;
}

}  // namespace
