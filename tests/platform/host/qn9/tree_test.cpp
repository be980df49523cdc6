// The property tree: the shipped catalog read the way the driver reads it, iterators, paths,
// typed properties and bounded text reads.
#include <qn9.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalog_files.h"

using namespace qn9_tests;

namespace {

// Reads a text property as the driver does: size in bytes, size/2 + 1 characters, read with the
// size in bytes.
std::wstring read_like_driver(const QN_Object& tree, const wchar_t* path) {
    // The size counts two bytes per character including the terminating zero, so size / 2
    // characters cover the text and its zero. One more element is added and set to zero so the
    // string ends even if the read leaves it unterminated. For example, size 64 gives 33 elements.
    const std::size_t size = tree.property_size(path);
    std::vector<wchar_t> buffer(size / 2 + 1);
    buffer.back() = L'\0';
    // The size is passed in bytes, not as the element count of the buffer.
    EXPECT_TRUE(tree.read_property(path, buffer.data(), size));
    // Constructing the wstring stops at the first zero.
    return buffer.data();
}

// List has three child nodes and one property, and '#' starts a comment. The link text has its
// backslashes doubled once for C++ and once for the catalog's escapes, so the stored target is
// \List\First. "Third node" is quoted because its name holds a space. Empty holds a property but
// no child nodes.
const char several_nodes[] =
    "catalog 1\n"
    "List {\n"
    "  First { value = 1 }\n"
    "  count = 3                      # a property is not a node\n"
    "  Second -> \"\\\\List\\\\First\"  # a link\n"
    "  \"Third node\" { }\n"
    "}\n"
    "Empty { only = \"properties\" }\n";

}  // namespace

TEST(QnCatalog, ShippedCatalogHasOneModelNodeWithDescriptorAndInfo) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, shipped_catalog()), L"");

    // The caller owns the returned iterator, and unique_ptr deletes it.
    std::unique_ptr<QN_Iterator> models(tree.iterator(L"\\DPIA_directory", QN_ITERATE_CHILDREN));
    ASSERT_NE(models, nullptr);
    const QN_Node* model = models->nextNode();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->name(), L"KORVA_TR4410");
    EXPECT_EQ(model->type(), QN_NODE_GROUP);
    // A second nextNode returning null shows the catalog lists exactly one model.
    EXPECT_EQ(models->nextNode(), nullptr);

    const std::wstring descriptor = read_like_driver(tree, L"\\DPIA_directory\\KORVA_TR4410\\descriptor");
    const std::wstring info = read_like_driver(tree, L"\\DPIA_directory\\KORVA_TR4410\\info");
    // Size is (characters + 1) * 2. For example, the 31-character descriptor gives (31 + 1) * 2 =
    // 64.
    EXPECT_EQ(tree.property_size(L"\\DPIA_directory\\KORVA_TR4410\\descriptor"), (descriptor.size() + 1) * 2);
    EXPECT_EQ(tree.property_size(L"\\DPIA_directory\\KORVA_TR4410\\info"), (info.size() + 1) * 2);

    MX_String family, model_text;
    // The descriptor must split into a family part and a model part, as the values checked below
    // show.
    ASSERT_TRUE(extract_compound_str_ex(descriptor.c_str(), family, model_text));
    EXPECT_EQ(family, L"KORVA Large Format");
    EXPECT_EQ(model_text, L"KORVA TR4410");
    MX_String family_info, model_info;
    ASSERT_TRUE(extract_compound_str_ex(info.c_str(), family_info, model_info));
    EXPECT_FALSE(family_info.empty());
    EXPECT_FALSE(model_info.empty());
}

TEST(QnCatalog, DescriptorSizeCountsTwoBytesPerCharacterWithTheZero) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, shipped_catalog()), L"");
    // "KORVA Large Format|KORVA TR4410" is 31 characters.
    EXPECT_EQ(tree.property_size(L"\\DPIA_directory\\KORVA_TR4410\\descriptor"), 64u);
}

TEST(QnIterator, GivesChildNodesInFileOrderWithTheirTypes) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    // Mode 1 is the mode the cases below accept; modes 0 and 2 give no iterator.
    std::unique_ptr<QN_Iterator> it(tree.iterator(L"\\List", 1));
    ASSERT_NE(it, nullptr);
    std::vector<std::pair<std::wstring, int>> seen;
    while (const QN_Node* node = it->nextNode()) seen.emplace_back(node->name(), node->type());
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"First", QN_NODE_GROUP}, {L"Second", QN_NODE_LINK}, {L"Third node", QN_NODE_GROUP}};
    EXPECT_EQ(seen, expected);
    // Calling nextNode past the end keeps answering null instead of wrapping around.
    EXPECT_EQ(it->nextNode(), nullptr);  // stays at the end
}

TEST(QnIterator, RootIteratesTheTopLevelNodes) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    // The path "\" on its own names the root, whose children are the top-level nodes.
    std::unique_ptr<QN_Iterator> it(tree.iterator(L"\\", 1));
    ASSERT_NE(it, nullptr);
    EXPECT_STREQ(it->nextNode()->name(), L"List");
    EXPECT_STREQ(it->nextNode()->name(), L"Empty");
    EXPECT_EQ(it->nextNode(), nullptr);
}

TEST(QnIterator, NodeWithoutChildrenGivesAnIteratorThatEndsAtOnce) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    std::unique_ptr<QN_Iterator> it(tree.iterator(L"\\Empty", 1));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->nextNode(), nullptr);
}

TEST(QnIterator, NoIteratorForMissingPathsLinksOrUnknownModes) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    // The cases cover a missing node, a link node, a property, unaccepted modes, a path without
    // the leading backslash, a trailing backslash, an empty path and a null path.
    const struct {
        const wchar_t* path;
        int mode;
    } cases[] = {
        {L"\\Missing", 1},      {L"\\List\\Second", 1}, {L"\\List\\count", 1},
        {L"\\List", 0},         {L"\\List", 2},         {L"List", 1},
        {L"\\List\\", 1},       {L"", 1},               {nullptr, 1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QN_Iterator> it(tree.iterator(c.path, c.mode));
        EXPECT_EQ(it, nullptr) << (c.path ? c.path : L"(null)") << " mode " << c.mode;
    }
}

TEST(QnIterator, FailingHostAllocationGivesNoIterator) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    // The switch is turned off right after the call so that only the iterator creation is
    // affected.
    mx_test::fail_allocation(1);
    QN_Iterator* it = tree.iterator(L"\\List", 1);
    mx_test::fail_allocation(0);
    EXPECT_EQ(it, nullptr);
    // Deleting a null pointer does nothing; the delete only matters if the expectation above
    // fails.
    delete it;
}

TEST(QnIterator, LinkNodeKeepsItsTargetAndIsNotFollowed) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file(several_nodes)), L"");
    const QN_Node* link = tree.node(L"\\List\\Second");
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->link_target(), L"\\List\\First");
    // Looking up a path through the link finds nothing, so lookups do not follow links.
    EXPECT_EQ(tree.property_type(L"\\List\\Second\\value"), QN_PROPERTY_NONE);
    EXPECT_EQ(tree.property_type(L"\\List\\First\\value"), QN_PROPERTY_INTEGER);
}

TEST(QnProperty, TypedValuesReadBackAsWritten) {
    QN_Object tree;
    // The text uses the escapes \", \\, \t and \n, and several properties share one line separated
    // only by spaces.
    ASSERT_EQ(load_error(tree, write_file("catalog 1\n"
                                          "N { t = \"a \\\"quoted\\\" \\\\ text\\tand\\nmore\"\n"
                                          "    i = -2147483648 j = 2147483647 r = -12.5 z = 0.0 }\n")),
              L"");
    EXPECT_EQ(tree.property_type(L"\\N\\t"), QN_PROPERTY_TEXT);
    EXPECT_EQ(tree.property_type(L"\\N\\i"), QN_PROPERTY_INTEGER);
    EXPECT_EQ(tree.property_type(L"\\N\\r"), QN_PROPERTY_REAL);
    EXPECT_EQ(read_like_driver(tree, L"\\N\\t"), L"a \"quoted\" \\ text\tand\nmore");

    // The value is preset to 7 so that a read which must fail can be seen to leave it unchanged.
    long value = 7;
    EXPECT_TRUE(tree.read_integer(L"\\N\\i", value));
    // Writing the minimum as -2147483647L - 1 keeps the expression a long even where long has 32
    // bits and 2147483648L would not fit.
    EXPECT_EQ(value, -2147483647L - 1);
    EXPECT_TRUE(tree.read_integer(L"\\N\\j", value));
    EXPECT_EQ(value, 2147483647L);
    double real = 0;
    EXPECT_TRUE(tree.read_real(L"\\N\\r", real));
    EXPECT_DOUBLE_EQ(real, -12.5);
    EXPECT_TRUE(tree.read_real(L"\\N\\j", real));  // an integer reads as a real
    EXPECT_DOUBLE_EQ(real, 2147483647.0);

    // Wrong types and missing properties answer false and leave the value alone.
    value = 7;
    EXPECT_FALSE(tree.read_integer(L"\\N\\r", value));
    EXPECT_FALSE(tree.read_integer(L"\\N\\t", value));
    EXPECT_FALSE(tree.read_integer(L"\\N\\missing", value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(tree.read_real(L"\\N\\t", real));
    EXPECT_EQ(tree.property_size(L"\\N\\i"), 0u);  // numbers are not texts
    // Only buffer[0] is L'x'; the other elements are zero.
    wchar_t buffer[8] = {L'x'};
    // sizeof buffer gives the size in bytes, the unit read_property takes.
    EXPECT_FALSE(tree.read_property(L"\\N\\i", buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], L'x');
}

TEST(QnProperty, Utf8TextBecomesOneWideCharacterPerCodePoint) {
    QN_Object tree;
    // "Größe €" and U+1F5A8 (printer): eight code points.
    ASSERT_EQ(load_error(tree, write_file("catalog 1\nt = \"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\xF0\x9F\x96\xA8\"\n")), L"");
    // U+1F5A8 is stored as a single wchar_t, with no surrogate pair.
    EXPECT_EQ(read_like_driver(tree, L"\\t"), std::wstring(L"Gr\u00F6\u00DFe \u20AC") + wchar_t(0x1F5A8));
    // Eight code points plus the zero, at two bytes each: (8 + 1) * 2 = 18.
    EXPECT_EQ(tree.property_size(L"\\t"), 18u);
}

TEST(QnProperty, PathsWithEmptyPartsOrWithoutLeadingBackslashNameNothing) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, shipped_catalog()), L"");
    // The paths are rejected because each lacks the leading backslash, has an empty part, has a
    // trailing backslash, has a differently cased name, names a node rather than a property, is
    // the root, or is empty or null.
    const wchar_t* bad[] = {
        L"DPIA_directory\\KORVA_TR4410\\descriptor",   L"\\DPIA_directory\\\\KORVA_TR4410\\descriptor",
        L"\\DPIA_directory\\KORVA_TR4410\\descriptor\\", L"\\dpia_directory\\KORVA_TR4410\\descriptor",
        L"\\DPIA_directory\\KORVA_TR4410",               L"\\",
        L"",                                             nullptr,
    };
    for (const wchar_t* path : bad) {
        EXPECT_EQ(tree.property_type(path), QN_PROPERTY_NONE) << (path ? path : L"(null)");
        EXPECT_EQ(tree.property_size(path), 0u) << (path ? path : L"(null)");
    }
}

TEST(QnProperty, ReadPropertyNeverWritesBeyondHalfTheSizeInCharacters) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, write_file("catalog 1\nt = \"abcdef\"\n")), L"");
    // "abcdef" is 6 characters plus the zero, at two bytes each: (6 + 1) * 2 = 14.
    const std::size_t needed = tree.property_size(L"\\t");
    ASSERT_EQ(needed, 14u);
    // Sizes 0 to 17 cover too small, exact and larger buffers, including the odd sizes.
    for (std::size_t size = 0; size <= needed + 3; ++size) {
        wchar_t buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        const bool whole = tree.read_property(L"\\t", buffer, size);
        // Room is the number of whole characters the size allows. For example, size 7 gives room
        // 3, which holds "ab" and the zero.
        const std::size_t room = size / 2;
        for (std::size_t i = room; i < 16; ++i) ASSERT_EQ(buffer[i], L'#') << "size " << size << " index " << i;
        // The read reports the whole text only from size 14 up. Size 13 still gives room 6, which
        // holds "abcde" and the zero, but the result is false.
        EXPECT_EQ(whole, size >= needed) << "size " << size;
        // With room 0 nothing is written, not even a zero, so the buffer would have no end to read
        // up to.
        if (room > 0) {
            // What fits is copied and terminated.
            EXPECT_EQ(std::wstring(buffer), std::wstring(L"abcdef").substr(0, room - 1)) << "size " << size;
        }
    }
    EXPECT_FALSE(tree.read_property(L"\\t", nullptr, 100));
}

TEST(QnLoad, RootKeepsOnlyThatSubtree) {
    QN_Object tree;
    // The named node becomes the root, and paths are then given relative to it.
    ASSERT_EQ(load_error(tree, shipped_catalog(), QN_FILE_TEXT, L"\\DPIA_directory"), L"");
    EXPECT_EQ(tree.property_type(L"\\KORVA_TR4410\\descriptor"), QN_PROPERTY_TEXT);
    // The chosen node's own name and the nodes outside it are gone.
    EXPECT_EQ(tree.node(L"\\DPIA_directory"), nullptr);
    EXPECT_EQ(tree.node(L"\\Device"), nullptr);
}

TEST(QnLoad, RootThatTheFileDoesNotHoldFails) {
    QN_Object tree;
    EXPECT_EQ(load_error(tree, shipped_catalog(), QN_FILE_TEXT, L"\\Nothing"),
              L"no node \"\\Nothing\" in the file");
    // A path that names a property rather than a node fails the same way as a missing node.
    EXPECT_EQ(load_error(tree, shipped_catalog(), QN_FILE_TEXT, L"\\DPIA_directory\\KORVA_TR4410\\info"),
              L"no node \"\\DPIA_directory\\KORVA_TR4410\\info\" in the file");
}

TEST(QnLoad, FailedLoadKeepsThePreviousTree) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, shipped_catalog()), L"");
    EXPECT_NE(load_error(tree, write_file("catalog 1\nA {\n")), L"");
    // The previous catalog must still be readable after the failed load.
    EXPECT_EQ(tree.property_type(L"\\DPIA_directory\\KORVA_TR4410\\descriptor"), QN_PROPERTY_TEXT);
    EXPECT_EQ(tree.node(L"\\A"), nullptr);
}

TEST(QnLoad, SecondLoadReplacesTheTree) {
    QN_Object tree;
    ASSERT_EQ(load_error(tree, shipped_catalog()), L"");
    // The second load replaces the tree rather than merging into it, so \DPIA_directory is gone
    // afterwards.
    ASSERT_EQ(load_error(tree, write_file("catalog 1\nA { }\n")), L"");
    EXPECT_NE(tree.node(L"\\A"), nullptr);
    EXPECT_EQ(tree.node(L"\\DPIA_directory"), nullptr);
}

TEST(QnLoad, MissingFileUnreadableFileAndUnknownTypeAreThrownErrors) {
    QN_Object tree;
    // Text 2 keeps at most 127 characters of a long path.
    const std::wstring missing = (test_folder() / "absent.DRC").wstring();
    // substr leaves a message shorter than max_text2 unchanged and cuts a longer one to max_text2
    // characters.
    EXPECT_EQ(load_error(tree, missing), (L"cannot open \"" + missing + L"\"").substr(0, MX_Exception::max_text2));
    const std::wstring folder = test_folder().wstring();
    // A folder that exists gives "cannot read" rather than "cannot open".
    EXPECT_EQ(load_error(tree, folder), (L"cannot read \"" + folder + L"\"").substr(0, MX_Exception::max_text2));
    EXPECT_EQ(load_error(tree, shipped_catalog(), 4), L"unknown file type 4");
    EXPECT_EQ(load_error(tree, L""), L"no file name");
}

TEST(QnLoad, WindowsStylePathFindsTheFile) {
    // The path of the file with '\' separators and a drive letter, as the driver builds it.
    std::wstring path = L"c:" + write_file("catalog 1\nA { }\n");
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    QN_Object tree;
    EXPECT_EQ(load_error(tree, path), L"");
    EXPECT_NE(tree.node(L"\\A"), nullptr);
}
