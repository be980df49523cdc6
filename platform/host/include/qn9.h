// Host property-tree library (qn9): the catalog tree loaded from a .DRC text file, iterators over
// its nodes, typed property reads by path, and the split of compound texts. The file format is
// described in docs/catalog-format.md.
#pragma once

#include <marlo9.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#define QN_API __attribute__((visibility("default")))

class MX_Error_Handler;

// File types that QN_Object::load understands.
enum QN_File_Type { QN_FILE_TEXT = 5 };

// Node types, as QN_Node::type gives them. 2 is not used by the text format.
enum QN_Node_Type {
    QN_NODE_GROUP = 1,  // an ordinary node: properties and child nodes
    QN_NODE_LINK = 3,   // a link to another path; the tree never follows it
};

// Iteration modes of QN_Object::iterator.
enum QN_Iterator_Mode { QN_ITERATE_CHILDREN = 1 };

// Value types of a property.
enum QN_Property_Type {
    QN_PROPERTY_NONE = 0,  // no property at that path
    QN_PROPERTY_TEXT = 1,
    QN_PROPERTY_INTEGER = 2,  // signed 32-bit
    QN_PROPERTY_REAL = 3,     // double precision
};

// A property as the tree keeps it: the member of its type holds the value.
struct QN_Property {
    std::wstring name;
    int type = QN_PROPERTY_NONE;
    std::wstring text;
    long integer = 0;
    double real = 0.0;
};

// A node of the tree. Nodes belong to their QN_Object: pointers to them stay valid until the
// tree is loaded again or destroyed, and are never deleted by the caller.
class QN_API QN_Node {
public:
    const wchar_t* name() const noexcept { return m_name.c_str(); }
    int type() const noexcept { return m_type; }
    // The path a link names (empty for a group node).
    const wchar_t* link_target() const noexcept { return m_target.c_str(); }

    // A direct child node or a property of this node by name; null when there is none.
    const QN_Node* child(const std::wstring& name) const noexcept;
    const QN_Property* property(const std::wstring& name) const noexcept;

private:
    friend class QN_Iterator;
    friend class QN_Object;
    friend class QN_Parser;  // builds the nodes (qn9's text reader)

    std::wstring m_name;
    int m_type = QN_NODE_GROUP;
    std::wstring m_target;
    std::vector<std::unique_ptr<QN_Node>> m_children;  // in file order
    std::vector<QN_Property> m_properties;             // in file order
};

// Walks the direct children of one node in file order. Created by QN_Object::iterator with the
// host allocator; the caller deletes it (before or after the tree, but it must not be advanced
// once the tree is gone or reloaded).
class QN_API QN_Iterator : public MX_Object {
public:
    explicit QN_Iterator(const QN_Node* parent) noexcept : m_parent(parent) {}
    ~QN_Iterator() override;
    // The next child node, or null after the last one. The node belongs to the tree.
    const QN_Node* nextNode() noexcept;

private:
    const QN_Node* m_parent;
    std::size_t m_next = 0;
};

// The property tree. Paths are absolute and case-sensitive: "\" is the root, "\A\B" the node B
// under A, and for property operations the last part names a property of the node before it
// ("\A\B\descriptor"). Empty parts ("\A\\B", a trailing "\") name nothing.
class QN_API QN_Object : public MX_Object {
public:
    QN_Object();
    explicit QN_Object(MX_Smart_Pointer<MX_Error_Handler> handler);
    ~QN_Object() override;
    QN_Object(const QN_Object&) = delete;
    QN_Object& operator=(const QN_Object&) = delete;

    // Loads a file of file_type (QN_FILE_TEXT) and keeps the subtree of the file's node at root
    // ("\" keeps the whole file) as the tree, replacing what was loaded before. A failure (file
    // missing or unreadable, parse error, unknown type, no node at root) throws a pointer to a
    // new MX_Error 103 with text 1 "QN_Object::load" and text 2 the detail ("line 12: expected
    // '}'"); the catcher deletes it. The previous tree is kept then.
    void load(const wchar_t* path, int file_type, const wchar_t* root);

    // An iterator over the node at path (mode QN_ITERATE_CHILDREN: its direct children), or
    // null when there is no node there, the node is a link, the mode is unknown or the storage
    // cannot be allocated. The caller deletes it.
    QN_Iterator* iterator(const wchar_t* path, int mode) const;

    // The node at path, or null. Owned by the tree.
    const QN_Node* node(const wchar_t* path) const;

    // The type of the property at path (QN_PROPERTY_NONE when there is none).
    int property_type(const wchar_t* path) const;

    // Size in bytes of a text property with its terminating zero, counted as two bytes per
    // character (the character count, size / 2, is what a reader must provide). 0 when there is
    // no text property at path.
    std::size_t property_size(const wchar_t* path) const;

    // Copies a text property into buffer, writing at most size_in_bytes / 2 characters including
    // the terminating zero. Answers false when there is no text property there or it does not
    // fit (then the part that fits is copied, zero-terminated, if there is room for the zero).
    bool read_property(const wchar_t* path, wchar_t* buffer, std::size_t size_in_bytes) const;

    // Typed reads; false (value unchanged) when path holds no property of that type. An integer
    // property also reads as a real.
    bool read_integer(const wchar_t* path, long& value) const;
    bool read_real(const wchar_t* path, double& value) const;

    MX_Smart_Pointer<MX_Error_Handler> error_handler() const;

private:
    const QN_Property* find_property(const wchar_t* path) const;

    MX_Smart_Pointer<MX_Error_Handler> m_handler;  // kept for the owner; the tree reports by throwing
    std::unique_ptr<QN_Node> m_root;
};

// Splits a compound text "first|second" at its one unescaped '|'; inside a compound "\|" stands
// for '|' and "\\" for '\'. Answers false, leaving first and second unchanged, when compound is
// null, has no '|' or more than one, or has a '\' that is not followed by '|' or '\'. Either
// part may be empty.
QN_API bool extract_compound_str_ex(const wchar_t* compound, MX_String& first, MX_String& second);
