// The property tree: loading a catalog file, finding nodes and properties by path, iterating over
// children and reading property values.
#include <qn9.h>

#include <devmodel9.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "text_reader.h"

namespace {

constexpr int load_error_number = 103;
const wchar_t load_text1[] = L"QN_Object::load";
const wchar_t revision[] = L"qn9";

// The error is thrown as a pointer, so handlers must catch MX_Error*.
[[noreturn]] void throw_load_error(const std::wstring& detail) {
    throw new MX_Error(nullptr, load_error_number, load_text1, detail.c_str(), revision);
}

// The file is also closed when read_whole_file throws at the read error below.
struct File_Closer {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Binary mode keeps every byte, including "\r\n", for the parser. Reading stops at the first short
// chunk, which comes either from the end of the file or from an error, and ferror tells the two
// apart.
std::string read_whole_file(const wchar_t* path) {
    std::unique_ptr<FILE, File_Closer> file(_wfopen(path, L"rb"));
    if (!file) throw_load_error(std::wstring(L"cannot open \"") + path + L"\"");
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) throw_load_error(std::wstring(L"cannot read \"") + path + L"\"");
    return bytes;
}

// Splits an absolute path into its parts: "\" has none, "\A\B" has A and B. False when the path
// is null, relative or has an empty part.
bool split_path(const wchar_t* path, std::vector<std::wstring>& parts) {
    if (!path || path[0] != L'\\') return false;
    parts.clear();
    const wchar_t* p = path + 1;
    if (*p == L'\0') return true;
    for (;;) {
        const wchar_t* end = std::wcschr(p, L'\\');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::wcslen(p);
        // Doubled or trailing separators fail: "\A\\B" and "\A\" both give false.
        if (length == 0) return false;
        parts.emplace_back(p, length);
        if (!end) return true;
        p = end + 1;
    }
}

// Follows the first count parts and stops at null as soon as one is missing; child does not look
// at node types.
const QN_Node* walk(const QN_Node* node, const std::vector<std::wstring>& parts, std::size_t count) {
    for (std::size_t i = 0; node && i < count; ++i) node = node->child(parts[i]);
    return node;
}

}  // namespace

// Linear search for the first match; the parser keeps names unique within a node.
const QN_Node* QN_Node::child(const std::wstring& name) const noexcept {
    for (const auto& node : m_children)
        if (node->m_name == name) return node.get();
    return nullptr;
}

const QN_Property* QN_Node::property(const std::wstring& name) const noexcept {
    for (const auto& property : m_properties)
        if (property.name == name) return &property;
    return nullptr;
}

QN_Iterator::~QN_Iterator() = default;

// Hands out children in file order, then null after the last one.
const QN_Node* QN_Iterator::nextNode() noexcept {
    if (!m_parent || m_next >= m_parent->m_children.size()) return nullptr;
    return m_parent->m_children[m_next++].get();
}

// Before any load the root is an empty node, so lookups find nothing rather than dereferencing
// null.
QN_Object::QN_Object() : m_root(std::make_unique<QN_Node>()) {}

QN_Object::QN_Object(MX_Smart_Pointer<MX_Error_Handler> handler)
    : m_handler(std::move(handler)), m_root(std::make_unique<QN_Node>()) {}

QN_Object::~QN_Object() = default;

MX_Smart_Pointer<MX_Error_Handler> QN_Object::error_handler() const { return m_handler; }

// Every check and the whole parse finish before m_root is replaced, so a throw leaves the loaded
// tree untouched. A null root keeps the whole file.
void QN_Object::load(const wchar_t* path, int file_type, const wchar_t* root) {
    if (!path || !*path) throw_load_error(L"no file name");
    if (file_type != QN_FILE_TEXT) throw_load_error(L"unknown file type " + std::to_wstring(file_type));
    std::vector<std::wstring> root_parts;
    if (root && !split_path(root, root_parts)) throw_load_error(std::wstring(L"bad root \"") + root + L"\"");

    const std::string bytes = read_whole_file(path);
    std::wstring error;
    std::unique_ptr<QN_Node> tree = QN_Parser::parse(bytes, error);
    if (!tree) throw_load_error(error);

    // Keep the subtree at root: detach that node from its parent and make it the tree.
    std::unique_ptr<QN_Node>* kept = &tree;
    for (const std::wstring& part : root_parts) {
        std::unique_ptr<QN_Node>* found = nullptr;
        for (auto& child : (*kept)->m_children)
            if (child->m_name == part) found = &child;
        // Only a group can become the root. Example: root "\A\B" keeps the children and properties
        // of group B inside A.
        if (!found || (*found)->m_type != QN_NODE_GROUP)
            throw_load_error(std::wstring(L"no node \"") + root + L"\" in the file");
        kept = found;
    }
    // Moving out leaves a null slot in the parent's list; the rest of the parsed tree is freed
    // when tree goes out of scope.
    std::unique_ptr<QN_Node> new_root = std::move(*kept);
    // Cleared so the kept node looks like the parser's unnamed root.
    new_root->m_name.clear();
    m_root = std::move(new_root);
}

const QN_Node* QN_Object::node(const wchar_t* path) const {
    std::vector<std::wstring> parts;
    if (!split_path(path, parts)) return nullptr;
    return walk(m_root.get(), parts, parts.size());
}

// Only child iteration is supported; the caller owns the returned iterator.
QN_Iterator* QN_Object::iterator(const wchar_t* path, int mode) const {
    if (mode != QN_ITERATE_CHILDREN) return nullptr;
    const QN_Node* parent = node(path);
    if (!parent || parent->type() != QN_NODE_GROUP) return nullptr;
    return new QN_Iterator(parent);  // host allocator: null when it fails
}

// The last part names the property and the others name nodes: "\A\size" is property size of node
// A; "\" has no parts and finds nothing.
const QN_Property* QN_Object::find_property(const wchar_t* path) const {
    std::vector<std::wstring> parts;
    if (!split_path(path, parts) || parts.empty()) return nullptr;
    const QN_Node* owner = walk(m_root.get(), parts, parts.size() - 1);
    return owner ? owner->property(parts.back()) : nullptr;
}

int QN_Object::property_type(const wchar_t* path) const {
    const QN_Property* property = find_property(path);
    return property ? property->type : QN_PROPERTY_NONE;
}

std::size_t QN_Object::property_size(const wchar_t* path) const {
    const QN_Property* property = find_property(path);
    if (!property || property->type != QN_PROPERTY_TEXT) return 0;
    // Bytes at two per wchar_t, terminator included: "abc" gives 8.
    return (property->text.size() + 1) * 2;
}

bool QN_Object::read_property(const wchar_t* path, wchar_t* buffer, std::size_t size_in_bytes) const {
    // Room in characters; an odd byte count is rounded down.
    const std::size_t room = size_in_bytes / 2;
    if (!buffer || room == 0) return false;
    const QN_Property* property = find_property(path);
    if (!property || property->type != QN_PROPERTY_TEXT) return false;
    const std::wstring& text = property->text;
    // Text that does not fit is cut to room - 1 characters plus the terminator and returns false:
    // "abcd" with 8 bytes copies "abc".
    const std::size_t copied = text.size() < room ? text.size() : room - 1;
    text.copy(buffer, copied);
    buffer[copied] = L'\0';
    return copied == text.size();
}

bool QN_Object::read_integer(const wchar_t* path, long& value) const {
    const QN_Property* property = find_property(path);
    // A real property does not convert to an integer, while read_real does widen integers.
    if (!property || property->type != QN_PROPERTY_INTEGER) return false;
    value = property->integer;
    return true;
}

bool QN_Object::read_real(const wchar_t* path, double& value) const {
    const QN_Property* property = find_property(path);
    if (!property) return false;
    if (property->type == QN_PROPERTY_REAL)
        value = property->real;
    else if (property->type == QN_PROPERTY_INTEGER)
        value = static_cast<double>(property->integer);
    else
        return false;
    return true;
}
