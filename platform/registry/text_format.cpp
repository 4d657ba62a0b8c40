#include "platform/registry/text_format.h"

#include "platform/registry/names.h"

#include "platform/base/utf.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace registry::detail {
namespace {

constexpr std::string_view kFirstLine = "REGEDIT4";
constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";
// Counted in UTF-16 units, not UTF-8 bytes: it is compared with the name after conversion.
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kHexLineWidth = 76;

constexpr DWORD kRegSz = 1;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

// Copies in the machine's byte order, so the bytes count as UTF-16LE on a little-endian machine.
// The division drops an odd last byte; plainString refuses such data before calling.
std::u16string unitsOf(const std::vector<BYTE>& data)
{
    std::u16string units(data.size() / 2, u'\0');
    std::memcpy(units.data(), data.data(), units.size() * sizeof(char16_t));
    return units;
}

std::vector<BYTE> bytesOf(std::u16string_view units)
{
    std::vector<BYTE> data(units.size() * sizeof(char16_t));
    std::memcpy(data.data(), units.data(), data.size());
    return data;
}

void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        // These two are the only escapes parseQuoted accepts, so escaping anything else here would
        // make the line unreadable.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// The text of a REG_SZ that can be written as "text" and read back to the same bytes.
bool plainString(const Value& value, std::string& text)
{
    // An odd size, or less than one unit, cannot be text with its closing NUL; such data goes out
    // as hex(1) so that its exact bytes survive.
    if (value.type != kRegSz || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    std::u16string units = unitsOf(value.data);
    if (units.back() != u'\0')
        return false;
    // Only the last NUL is dropped, because the parser adds exactly one. A NUL further inside is
    // caught by the control character test below and sends the value to hex.
    units.pop_back();
    for (char16_t c : units) {
        // A line feed inside the quotes would split the value over two lines, and the parser reads
        // a quoted text from one line only.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    std::optional<std::string> utf8 = base::toUtf8(units, base::Undecodable::Refuse);
    if (!utf8)
        return false;
    text = std::move(*utf8);
    return true;
}

// Writes the bytes as comma-separated pairs, broken into continued lines. Empty data gives just
// the prefix, which parseHexBytes reads back as no bytes.
void appendHex(std::string& out, const Value& value)
{
    std::size_t lineStart = out.size();
    if (value.type == kRegBinary) {
        out += "hex:";
    } else {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        out += prefix;
    }
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        // The 3 is the next pair and its comma. After "hex:" (4 characters) 24 bytes fit, 4 + 24 *
        // 3 = 76, and the backslash then comes on top. The value name before the prefix is not
        // counted.
        if (i > 0 && out.size() - lineStart + 3 > kHexLineWidth) {
            out += "\\\n  ";
            // Stepping back 2 counts the indent as part of the new line's width.
            lineStart = out.size() - 2;
        }
        out += digits[value.data[i] >> 4];
        out += digits[value.data[i] & 0xF];
        // The comma goes out before a possible line break, so the joined lines read as one list.
        // None follows the last byte, since the parser refuses a list that ends with a comma.
        if (i + 1 < value.data.size())
            out += ',';
    }
}

void appendValue(std::string& out, const Value& value)
{
    // Stored names are well-formed (isStorableName).
    const std::string name = base::toUtf8(value.name, base::Undecodable::Refuse).value_or(std::string());
    if (value.name.empty())
        out += '@';
    else
        appendQuoted(out, name);
    out += '=';
    std::string text;
    if (plainString(value, text)) {
        appendQuoted(out, text);
    } else if (value.type == kRegDword && value.data.size() == 4) {
        // The number is copied in machine order, as the parser copies it back: on a little-endian
        // machine the bytes 01 00 00 00 become dword:00000001. A REG_DWORD of another size falls
        // through to hex(4).
        DWORD number = 0;
        std::memcpy(&number, value.data.data(), 4);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(number));
        out += buffer;
    } else {
        appendHex(out, value);
    }
    out += '\n';
}

// header is the full path of key, without brackets; each level of the recursion adds a backslash
// and the subkey's name to it.
void appendKey(std::string& out, const Key& key, const std::string& header, bool isRoot)
{
    // A key without values still needs its header, or it would be gone after the next read. The
    // root can do without one, as it exists before parsing starts.
    if (!isRoot || !key.values.empty()) {
        out += "\n[" + header + "]\n";
        for (const auto& value : key.values)
            appendValue(out, value);
    }
    for (const auto& subkey : key.subkeys) {
        const std::string name = base::toUtf8(subkey.name, base::Undecodable::Refuse).value_or(std::string());
        appendKey(out, subkey, header + "\\" + name, false);
    }
}

// Folds only ASCII letters, independent of the locale; used for the hive names.
bool sameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Dropping '\r' at the end is what makes CRLF files work, because nextLine splits at '\n'
    // alone.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHexNumber(std::string_view s, DWORD& number)
{
    // Eight digits fill the 32 bits of a DWORD, so the shift below cannot push a digit out. Fewer
    // are accepted: "1f" gives 1 * 16 + 15 = 31. On failure number may hold a partial result.
    if (s.empty() || s.size() > 8)
        return false;
    number = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        number = (number << 4) | static_cast<DWORD>(d);
    }
    return true;
}

class Parser {
public:
    Parser(std::string_view text, Key& root, ParseError* error) : m_text(text), m_root(root), m_error(error) {}

    // Every line that parses is kept; one that does not is left out and noted.
    bool run()
    {
        // The byte order mark has to go first, or the comparison with kFirstLine would fail.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_text.remove_prefix(3);
        // An empty or blank text counts as an empty registry, not as a damaged one.
        if (trim(m_text).empty())
            return true;
        std::string_view line;
        nextLine(line);
        if (trim(line) != kFirstLine) {
            note("the first line is not " + std::string(kFirstLine));
            // The line may be a key header whose values follow, so it is still parsed: without
            // REGEDIT4 above it, the key is kept and the text is merely reported as damaged.
            takeLine(line);
        }
        while (nextLine(line))
            takeLine(line);
        return m_error == nullptr || m_error->leftOut == 0;
    }

private:
    bool nextLine(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        const std::size_t end = m_text.find('\n', m_pos);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        // Without a final '\n' this lands one past the size, which the test at the top also takes
        // as the end.
        m_pos = stop + 1;
        ++m_line;
        return true;
    }

    void takeLine(std::string_view line)
    {
        line = trim(line);
        if (line.empty() || line.front() == ';')
            return;
        if (line.front() == '[') {
            if (!parseHeader(line))
                m_current = nullptr; // its values have no key to go to
        } else {
            parseValue(line);
        }
    }

    // Always returns false, so that a parsing method can note the reason and give up in one
    // statement.
    bool fail(std::string reason)
    {
        note(std::move(reason));
        return false;
    }

    void note(std::string reason)
    {
        if (!m_error)
            return;
        // Only the first problem keeps its line and reason; later ones just raise the count.
        if (m_error->leftOut++ == 0) {
            m_error->line = m_line;
            m_error->reason = std::move(reason);
        }
    }

    bool parseHeader(std::string_view line)
    {
        if (line.size() < 2 || line.back() != ']')
            return fail("a key header does not end with ']'");
        std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-')
            return fail("key deletion entries are not kept in a registry file");
        const std::size_t slash = path.find('\\');
        const std::string_view hive = path.substr(0, slash);
        KeyPath keyPath;
        if (sameAscii(hive, kClassesRoot))
            keyPath = {u"Software", u"Classes"};
        else if (!sameAscii(hive, kCurrentUser))
            return fail("unknown hive '" + std::string(hive) + "'");
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (slash != std::string_view::npos && rest.empty())
            return fail("empty key name");
        while (slash != std::string_view::npos) {
            const std::size_t next = rest.find('\\');
            const std::string_view component = rest.substr(0, next);
            if (component.empty())
                return fail("empty key name");
            std::optional<std::u16string> name = base::toUtf16(component, base::Undecodable::Refuse);
            if (!name)
                return fail("a key name is not UTF-8");
            if (name->size() > kMaxKeyName || !isStorableName(*name))
                return fail("a key name is too long or holds control characters");
            keyPath.push_back(std::move(*name));
            if (next == std::string_view::npos)
                break;
            rest = rest.substr(next + 1);
            if (rest.empty())
                return fail("empty key name");
        }
        m_current = &keyAt(keyPath);
        return true;
    }

    // The key of a header, made on first sight. Looked up by folded path, so a file of many keys
    // parses in linear time.
    Key& keyAt(const KeyPath& keyPath)
    {
        Key* key = &m_root;
        m_currentPath.clear();
        for (const std::u16string& component : keyPath) {
            m_currentPath += u'\\';
            m_currentPath += foldedName(component);
            const auto [at, added] = m_keyIndex.emplace(m_currentPath, key->subkeys.size());
            if (added)
                key->subkeys.push_back(Key{component, {}, {}});
            key = &key->subkeys[at->second];
        }
        return *key;
    }

    // As Key::setValue, found by folded name rather than searched for.
    void setValue(std::u16string name, DWORD type, std::vector<BYTE> data)
    {
        const auto [at, added] =
            m_valueIndex.emplace(m_currentPath + u'\n' + foldedName(name), m_current->values.size());
        if (added) {
            m_current->values.push_back(Value{std::move(name), type, std::move(data)});
            return;
        }
        Value& value = m_current->values[at->second];
        value.type = type;
        value.data = std::move(data);
    }

    // Reads a "quoted" text at the start of s; s keeps what follows the closing quote.
    bool parseQuoted(std::string_view& s, std::u16string& out)
    {
        std::string text;
        // Starts behind the opening quote, which the callers have already checked.
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= s.size())
                return fail("a quoted text does not end");
            const char c = s[i];
            if (c == '"')
                break;
            // Stepping over the backslash adds the next character unseen by the quote test, so an
            // escaped quote does not end the text: "a\"b"= yields a"b and leaves = in s.
            if (c == '\\') {
                if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                    return fail("unknown escape in a quoted text");
                ++i;
            }
            text += s[i];
        }
        s.remove_prefix(i + 1);
        std::optional<std::u16string> converted = base::toUtf16(text, base::Undecodable::Refuse);
        if (!converted)
            return fail("a quoted text is not UTF-8");
        out = std::move(*converted);
        return true;
    }

    // Blanks around pairs and commas are allowed. "00,ff" gives the bytes 0 and 15 * 16 + 15 =
    // 255.
    bool parseHexBytes(std::string_view s, std::vector<BYTE>& data)
    {
        s = trim(s);
        while (!s.empty()) {
            if (s.size() < 2 || hexDigit(s[0]) < 0 || hexDigit(s[1]) < 0)
                return fail("bad hex byte");
            data.push_back(static_cast<BYTE>(hexDigit(s[0]) * 16 + hexDigit(s[1])));
            s = trim(s.substr(2));
            if (s.empty())
                break;
            if (s.front() != ',')
                return fail("hex bytes are not separated by commas");
            s = trim(s.substr(1));
            if (s.empty())
                return fail("a hex list ends with a comma");
        }
        return true;
    }

    bool parseValue(std::string_view line)
    {
        if (!m_current)
            return fail("a value comes before any key header");
        std::u16string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (line.front() == '"') {
            if (!parseQuoted(line, name))
                return false;
            if (!isStorableName(name))
                return fail("a value name holds control characters");
        } else {
            return fail("a line is neither a key header nor a value");
        }
        line = trim(line);
        if (line.empty() || line.front() != '=')
            return fail("'=' expected after a value name");
        line = trim(line.substr(1));

        DWORD type = 0;
        std::vector<BYTE> data;
        if (!line.empty() && line.front() == '"') {
            std::u16string text;
            if (!parseQuoted(line, text))
                return false;
            if (!trim(line).empty())
                return fail("text after a quoted value");
            text.push_back(u'\0');
            type = kRegSz;
            data = bytesOf(text);
        } else if (line.substr(0, 6) == "dword:") {
            DWORD number = 0;
            if (!parseHexNumber(trim(line.substr(6)), number))
                return fail("bad dword value");
            type = kRegDword;
            data.resize(4);
            std::memcpy(data.data(), &number, 4);
        } else if (line.substr(0, 3) == "hex") {
            std::string joined(line);
            std::string_view more;
            while (!joined.empty() && joined.back() == '\\') {
                joined.pop_back();
                if (!nextLine(more))
                    return fail("a hex list continues past the end of the file");
                joined += trim(more);
            }
            std::string_view hex = joined;
            hex.remove_prefix(3);
            if (!hex.empty() && hex.front() == ':') {
                type = kRegBinary;
                hex.remove_prefix(1);
            } else if (!hex.empty() && hex.front() == '(') {
                const std::size_t close = hex.find("):");
                if (close == std::string_view::npos || !parseHexNumber(hex.substr(1, close - 1), type))
                    return fail("bad hex(type) prefix");
                hex.remove_prefix(close + 2);
            } else {
                return fail("bad hex value");
            }
            if (!parseHexBytes(hex, data))
                return false;
        } else {
            return fail("unknown value form");
        }
        setValue(std::move(name), type, std::move(data));
        return true;
    }

    std::string_view m_text;
    Key& m_root;
    ParseError* m_error;
    std::size_t m_pos = 0;
    int m_line = 0;
    Key* m_current = nullptr;
    std::u16string m_currentPath;                                 // folded, "\\a\\b"; "" for the root
    std::unordered_map<std::u16string, std::size_t> m_keyIndex;   // folded path -> place in its parent
    std::unordered_map<std::u16string, std::size_t> m_valueIndex; // folded path "\n" folded name -> place
};

} // namespace

// appendKey starts each header with a blank line, so an empty tree gives only the REGEDIT4 line.
std::string formatRegistry(const Key& root)
{
    std::string out(kFirstLine);
    out += '\n';
    appendKey(out, root, std::string(kCurrentUser), true);
    return out;
}

bool parseRegistry(std::string_view text, Key& root, ParseError* error)
{
    // Whatever root held is gone from here on, even when parsing then fails.
    root = Key{};
    // Used when the caller passes no error: run() judges by leftOut and would report success
    // without an object to count in.
    ParseError ignored;
    // Declared out here because text may become a view of it and must stay valid until run()
    // returns.
    std::string converted;
    if (text.substr(0, 2) == "\xFF\xFE") {
        // Saved as UTF-16 by an editor: read as the same text in UTF-8.
        std::u16string units((text.size() - 2) / 2, u'\0');
        std::memcpy(units.data(), text.data() + 2, units.size() * sizeof(char16_t));
        if (std::optional<std::string> utf8 = base::toUtf8(units, base::Undecodable::Refuse)) {
            converted = std::move(*utf8);
            text = converted;
        }
    }
    // The count is added to, not reset, so a caller's ParseError has to be a fresh one.
    return Parser(text, root, error ? error : &ignored).run();
}

} // namespace registry::detail
