// Helpers of the catalog tests: the shipped catalog's path, catalog texts written to files of the
// build tree, and loading that turns the thrown error pointer into its text.
#pragma once

#include <qn9.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace qn9_tests {

inline std::wstring shipped_catalog() {
    return (std::filesystem::path(KORVA_SOURCE_DIR) / "resources" / "korva_TR4410_en_32_9.DRC").wstring();
}

inline std::string read_bytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of this build for the running test (each test runs in a process of its own).
inline std::filesystem::path test_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    auto folder = std::filesystem::path(KORVA_BUILD_DIR) / "tests" / "qn9_files" / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes bytes to a file of the test's folder and answers its path.
inline std::wstring write_file(const std::string& bytes, const char* name = "catalog.DRC") {
    const auto path = test_folder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.wstring();
}

// The outcome of a load: empty when it succeeded, else text 2 of the thrown error. Fails the
// test when the error is not the MX_Error 103 of the tree.
inline std::wstring load_error(QN_Object& tree, const std::wstring& path, int type = QN_FILE_TEXT,
                               const wchar_t* root = L"\\") {
    try {
        tree.load(path.c_str(), type, root);
    } catch (MX_Exception* thrown) {
        std::unique_ptr<MX_Exception> error(thrown);
        EXPECT_NE(dynamic_cast<MX_Error*>(thrown), nullptr);
        EXPECT_EQ(error->message_number(), 103);
        EXPECT_STREQ(error->text1(), L"QN_Object::load");
        std::wstring text = error->text2();
        EXPECT_FALSE(text.empty());
        return text;
    }
    return L"";
}

inline std::wstring load_text_error(const std::string& text) {
    QN_Object tree;
    return load_error(tree, write_file(text));
}

}  // namespace qn9_tests
