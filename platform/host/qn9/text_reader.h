// The reader of the catalog's text format: turns the bytes of a .DRC file into a node tree, or
// into an error text that names the line.
#pragma once

#include <qn9.h>

#include <memory>
#include <string>

class QN_Parser {
public:
    // The root node of the text, or null with error set to "line N: what was wrong".
    static std::unique_ptr<QN_Node> parse(const std::string& bytes, std::wstring& error);

    // Nodes deeper than this are refused, so that no input can exhaust the stack.
    static constexpr int max_depth = 64;

private:
    enum class Token { end, name, text, integer, real, open, close, equals, arrow };
    struct Failure {};  // unwinds the parse; the text is in m_error

    explicit QN_Parser(const std::string& bytes) : m_bytes(bytes) {}

    [[noreturn]] void fail(int line, const std::wstring& what);
    void skip_blanks();
    void next();  // reads the token after the current one into m_token and its fields
    void read_text();
    void read_number();
    void read_header();
    void read_items(QN_Node& node, int depth, bool until_close);
    static std::wstring describe(Token token);

    const std::string& m_bytes;
    std::size_t m_pos = 0;
    int m_line = 1;
    std::wstring m_error;

    Token m_token = Token::end;
    int m_token_line = 1;
    std::wstring m_text;  // a name or a text
    long m_integer = 0;
    double m_real = 0.0;
};
