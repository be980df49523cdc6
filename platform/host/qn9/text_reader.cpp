// The catalog's text format: a tokenizer over UTF-8 bytes and a recursive reader of nodes,
// properties and links. Every malformed input ends in an error text with its line number.
#include "text_reader.h"

#include <charconv>
#include <climits>
#include <cwchar>
#include <unordered_set>

namespace {

// Names start with an ASCII letter or '_'; quoted texts can also serve as names in read_items.
bool is_name_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// Later characters may also be digits, '.' or '-'; next() still stops a name before "->".
bool is_name_char(unsigned char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Each byte becomes one wchar_t, which is exact only because it is used on name bytes, and those
// are ASCII by is_name_char.
std::wstring widen_ascii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Printable ASCII other than space is quoted, as in "'@'"; anything else, space included, appears
// as "byte 0x20" style hex, so error texts stay readable for control and UTF-8 bytes.
std::wstring byte_text(unsigned char c) {
    wchar_t buffer[32];
    if (c > 0x20 && c < 0x7F)
        std::swprintf(buffer, 32, L"'%lc'", static_cast<wint_t>(c));
    else
        std::swprintf(buffer, 32, L"byte 0x%02X", static_cast<unsigned>(c));
    return buffer;
}

}  // namespace

// Top-level items go into an unnamed root node; on any failure the partly built tree is freed and
// null is returned with error set.
std::unique_ptr<QN_Node> QN_Parser::parse(const std::string& bytes, std::wstring& error) {
    QN_Parser parser(bytes);
    auto root = std::make_unique<QN_Node>();
    try {
        // A byte order mark is allowed in front of UTF-8 text.
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) parser.m_pos = 3;
        // Primes the first token: every reader expects m_token to hold the current, not yet
        // consumed token.
        parser.next();
        parser.read_header();
        parser.read_items(*root, 0, false);
    } catch (const Failure&) {
        error = parser.m_error;
        return nullptr;
    }
    return root;
}

// Failure is caught only in parse, which copies m_error out; the line is passed in because errors
// about a token use m_token_line, not the scan position.
void QN_Parser::fail(int line, const std::wstring& what) {
    m_error = L"line " + std::to_wstring(line) + L": " + what;
    throw Failure{};
}

// Integer and real tokens are both reported as "a number".
std::wstring QN_Parser::describe(Token token) {
    switch (token) {
    case Token::end: return L"the end of the file";
    case Token::name: return L"a name";
    case Token::text: return L"a text";
    case Token::integer:
    case Token::real: return L"a number";
    case Token::open: return L"'{'";
    case Token::close: return L"'}'";
    case Token::equals: return L"'='";
    case Token::arrow: return L"'->'";
    }
    return L"?";
}

// A '#' comment runs up to the newline but leaves it, so the next pass counts the line; '\r' is a
// plain blank, so CRLF text counts each line once.
void QN_Parser::skip_blanks() {
    while (m_pos < m_bytes.size()) {
        const char c = m_bytes[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++m_pos;
        } else if (c == '#') {
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n') ++m_pos;
        } else {
            return;
        }
    }
}

void QN_Parser::next() {
    skip_blanks();
    // Taken after the blanks, so errors about this token name the line it starts on.
    m_token_line = m_line;
    if (m_pos >= m_bytes.size()) {
        m_token = Token::end;
        return;
    }
    const auto c = static_cast<unsigned char>(m_bytes[m_pos]);
    // At the end of input after is 0, which matches neither '>' nor a digit.
    const auto after = m_pos + 1 < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_pos + 1]) : 0;
    if (c == '{' || c == '}' || c == '=') {
        m_token = c == '{' ? Token::open : c == '}' ? Token::close : Token::equals;
        ++m_pos;
    } else if (c == '-' && after == '>') {
        m_token = Token::arrow;
        m_pos += 2;
    } else if (is_digit(c) || (c == '-' && is_digit(after))) {
        read_number();
    } else if (c == '"') {
        read_text();
    } else if (is_name_start(c)) {
        const std::size_t start = m_pos;
        // A '-' directly before '>' starts an arrow, not more of the name.
        while (m_pos < m_bytes.size() && is_name_char(static_cast<unsigned char>(m_bytes[m_pos])) &&
               !(m_bytes[m_pos] == '-' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '>'))
            ++m_pos;
        // Example: "a->" yields the name "a" and leaves "->" for the arrow token, while "a-b"
        // stays one name.
        m_text = widen_ascii(m_bytes.substr(start, m_pos - start));
        m_token = Token::name;
    } else {
        fail(m_line, L"unexpected " + byte_text(c));
    }
}

// Accepts an optional '-', digits, then optionally '.' with at least one digit; there is no
// exponent, so "1.5e3" fails at the name-character check and "1." fails as malformed.
void QN_Parser::read_number() {
    const std::size_t start = m_pos;
    if (m_bytes[m_pos] == '-') ++m_pos;
    while (m_pos < m_bytes.size() && is_digit(static_cast<unsigned char>(m_bytes[m_pos]))) ++m_pos;
    bool real = false;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '.') {
        real = true;
        ++m_pos;
        const std::size_t fraction = m_pos;
        while (m_pos < m_bytes.size() && is_digit(static_cast<unsigned char>(m_bytes[m_pos]))) ++m_pos;
        if (m_pos == fraction) fail(m_line, L"malformed number");
    }
    // A number glued to name characters, such as "12ab", is refused instead of being split into
    // two tokens.
    if (m_pos < m_bytes.size() && is_name_char(static_cast<unsigned char>(m_bytes[m_pos])))
        fail(m_line, L"malformed number");

    const char* first = m_bytes.data() + start;
    const char* last = m_bytes.data() + m_pos;
    if (real) {
        // from_chars reports values beyond the double range through ec, and result.ptr must reach
        // the end of the scanned span.
        const auto result = std::from_chars(first, last, m_real);
        if (result.ec != std::errc() || result.ptr != last) fail(m_line, L"number out of range");
        m_token = Token::real;
    } else {
        long long value = 0;
        const auto result = std::from_chars(first, last, value);
        // Parsed as long long so that values just past 32 bits are caught by the explicit range
        // check; 2147483648 fails, and anything beyond long long fails through ec.
        if (result.ec != std::errc() || result.ptr != last || value < INT32_MIN || value > INT32_MAX)
            fail(m_line, L"integer out of range");
        m_integer = static_cast<long>(value);
        m_token = Token::integer;
    }
}

// A text must close on its own line; an unterminated text reports the line where its quote opened.
void QN_Parser::read_text() {
    const int start_line = m_line;
    ++m_pos;  // the opening quote
    m_text.clear();
    for (;;) {
        if (m_pos >= m_bytes.size() || m_bytes[m_pos] == '\n') fail(start_line, L"unterminated text");
        const auto c = static_cast<unsigned char>(m_bytes[m_pos]);
        if (c == '"') {
            ++m_pos;
            m_token = Token::text;
            return;
        }
        if (c == '\\') {
            // A '\' as the last byte reads '\0' here, which falls to the unknown-escape error.
            const char e = m_pos + 1 < m_bytes.size() ? m_bytes[m_pos + 1] : '\0';
            if (e == '"' || e == '\\')
                m_text += static_cast<wchar_t>(e);
            else if (e == 'n')
                m_text += L'\n';
            else if (e == 't')
                m_text += L'\t';
            else
                fail(m_line, L"unknown escape in text");
            // Skips both the '\' and its escape letter.
            m_pos += 2;
            continue;
        }
        // A raw tab is kept; every other byte below 0x20, '\r' included, is refused ('\n' was
        // already caught above).
        if (c < 0x20 && c != '\t') fail(m_line, L"control character in text");
        if (c < 0x80) {
            m_text += static_cast<wchar_t>(c);
            ++m_pos;
            continue;
        }
        // A UTF-8 sequence: shortest form only, no surrogates, nothing above U+10FFFF.
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        unsigned long code = length == 4 ? (c & 0x07u) : length == 3 ? (c & 0x0Fu) : (c & 0x1Fu);
        // The bound check comes before the continuation bytes are read, so a sequence cut off by
        // the end of the input fails without reading past it.
        bool valid = length != 0 && c <= 0xF4 && m_pos + length <= m_bytes.size();
        for (int i = 1; valid && i < length; ++i) {
            const auto b = static_cast<unsigned char>(m_bytes[m_pos + i]);
            valid = (b & 0xC0) == 0x80;
            code = (code << 6) | (b & 0x3Fu);
        }
        // Indexed by sequence length to refuse overlong forms: C0 80 decodes to 0, below 0x80, and
        // fails.
        static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            fail(m_line, L"invalid UTF-8 in text");
        m_text += static_cast<wchar_t>(code);
        m_pos += length;
    }
}

// The file must open with the name "catalog" and the integer 1; on success the token after them is
// current.
void QN_Parser::read_header() {
    if (m_token != Token::name || m_text != L"catalog") fail(m_token_line, L"expected the header 'catalog 1'");
    next();
    if (m_token != Token::integer) fail(m_token_line, L"expected the header 'catalog 1'");
    if (m_integer != 1) fail(m_token_line, L"unsupported format version " + std::to_wstring(m_integer));
    next();
}

// Names must be unique among one node's properties and children together, though the same name may
// recur in other nodes; until_close chooses the terminator: end of input for the root, '}' for a
// group.
void QN_Parser::read_items(QN_Node& node, int depth, bool until_close) {
    std::unordered_set<std::wstring> names;
    for (;;) {
        if (m_token == Token::end) {
            if (until_close) fail(m_token_line, L"unexpected end of file, expected '}'");
            return;
        }
        if (m_token == Token::close) {
            if (!until_close) fail(m_token_line, L"'}' without a node to close");
            next();
            return;
        }
        if (m_token != Token::name && m_token != Token::text)
            fail(m_token_line, L"expected a name, found " + describe(m_token));

        const std::wstring name = m_text;
        const int name_line = m_token_line;
        // Only the quoted text "" can give an empty name.
        if (name.empty()) fail(name_line, L"empty name");
        // Refused because lookup paths use '\' to separate their parts (see split_path).
        if (name.find(L'\\') != std::wstring::npos) fail(name_line, L"a name cannot hold '\\'");
        // insert reports false as its second value when the name is already in the set.
        if (!names.insert(name).second) fail(name_line, L"duplicate name '" + name + L"'");
        next();

        if (m_token == Token::equals) {
            next();
            QN_Property property;
            property.name = name;
            if (m_token == Token::text) {
                property.type = QN_PROPERTY_TEXT;
                property.text = m_text;
            } else if (m_token == Token::integer) {
                property.type = QN_PROPERTY_INTEGER;
                property.integer = m_integer;
            } else if (m_token == Token::real) {
                property.type = QN_PROPERTY_REAL;
                property.real = m_real;
            } else {
                fail(m_token_line, L"expected a value after '=', found " + describe(m_token));
            }
            node.m_properties.push_back(std::move(property));
            next();
        } else if (m_token == Token::open) {
            // Top-level items are at depth 0, so at most max_depth groups nest; the next '{' fails
            // here before any recursion.
            if (depth + 1 > max_depth)
                fail(m_token_line, L"nodes nested deeper than " + std::to_wstring(max_depth) + L" levels");
            auto child = std::make_unique<QN_Node>();
            child->m_name = name;
            child->m_type = QN_NODE_GROUP;
            next();
            // The call consumes everything up to the matching '}' and reads the token after it.
            read_items(*child, depth + 1, true);
            node.m_children.push_back(std::move(child));
        } else if (m_token == Token::arrow) {
            next();
            if (m_token != Token::text) fail(m_token_line, L"expected a text after '->', found " + describe(m_token));
            auto child = std::make_unique<QN_Node>();
            child->m_name = name;
            child->m_type = QN_NODE_LINK;
            // The target text is stored as written; nothing here checks that it names an existing
            // node.
            child->m_target = m_text;
            node.m_children.push_back(std::move(child));
            next();
        } else {
            fail(m_token_line, L"expected '=', '{' or '->' after '" + name + L"', found " + describe(m_token));
        }
    }
}
