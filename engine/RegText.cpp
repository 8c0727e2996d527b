#include "engine/RegText.h"

#include <vector>

#include "engine/Settings.h"
#include "engine/Utf.h"

namespace vesperon::regtext {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// Hex-encoded strings are bytes of the system's code page in REGEDIT4 files and UTF-16LE in
// version 5 files; quoted strings are the file's own UTF-8 in both.
enum class Header { None, V4, V5 };

// One line: its content [begin, end) without the line break, and where the next line starts.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

enum class Kind { Blank, Comment, Section, KeyDeletion, Value, Garbage };
enum class Data { String, HexString, Deletion, Other };

// One entry of the export, spanning lines [first, last] (a hex value may continue over several).
struct Item {
    Kind kind = Kind::Blank;
    std::size_t first = 0;
    std::size_t last = 0;
    bool ours = false;  // Section: it is the key; KeyDeletion: it deletes the key or a parent
    std::string name;   // Value
    Data data = Data::Other;
    std::string bytes;  // String: the unescaped text; HexString: the raw bytes
};

struct Parsed {
    Header header = Header::None;
    std::vector<Line> lines;
    std::vector<Item> items;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<Line> SplitLines(std::string_view text, std::size_t start) {
    std::vector<Line> lines;
    std::size_t pos = start;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        const std::size_t end = lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back({pos, end, lf + 1});
        pos = lf + 1;
    }
    return lines;
}

// A quoted string at s[pos] with \\ and \" unescaped; any other backslash pair is kept as it is.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (pos + 1 >= s.size()) return false;
            const char next = s[++pos];
            if (next != '\\' && next != '"') out += '\\';
            out += next;
        } else {
            out += c;
        }
    }
    return false;
}

// "01,ff, 2a" (empty fields allowed) into bytes.
std::optional<std::string> ParseHexBytes(std::string_view list) {
    std::string bytes;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view field = TrimRight(TrimLeft(list.substr(0, comma)));
        if (!field.empty()) {
            if (field.size() > 2) return std::nullopt;
            int value = 0;
            for (char c : field) {
                const int digit = HexDigit(c);
                if (digit < 0) return std::nullopt;
                value = value * 16 + digit;
            }
            bytes += static_cast<char>(value);
        }
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// The data after "hex:" or "hex(N):"; a trailing backslash joins the next line. Moves `line` to the
// entry's last line.
void ParseHexValue(std::string_view text, const std::vector<Line>& lines, std::size_t& line,
                   std::string_view rest, Item& item) {
    std::size_t type = 3;  // REG_BINARY
    if (StartsNoCase(rest, "hex(")) {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos || close == 4 || close > 12) return;
        type = 0;
        for (char c : rest.substr(4, close - 4)) {
            const int digit = HexDigit(c);
            if (digit < 0) return;
            type = type * 16 + static_cast<std::size_t>(digit);
        }
        rest.remove_prefix(close + 1);
    } else {
        rest.remove_prefix(3);
    }
    if (rest.empty() || rest.front() != ':') return;
    rest.remove_prefix(1);

    std::string data;
    std::string_view piece = TrimRight(rest);
    while (!piece.empty() && piece.back() == '\\') {
        data.append(piece.substr(0, piece.size() - 1));
        if (line + 1 >= lines.size()) {
            piece = {};
            break;
        }
        ++line;
        piece = TrimRight(text.substr(lines[line].begin, lines[line].end - lines[line].begin));
    }
    data.append(piece);
    const std::optional<std::string> bytes = ParseHexBytes(data);
    // hex(1) is REG_SZ, hex(2) REG_EXPAND_SZ: both are strings.
    if (bytes && (type == 1 || type == 2)) {
        item.data = Data::HexString;
        item.bytes = *bytes;
    }
}

void ParseValue(std::string_view text, const std::vector<Line>& lines, std::size_t& line,
                std::string_view content, Item& item) {
    std::size_t pos = 0;
    if (content.front() == '@') {
        pos = 1;
    } else if (!ParseQuoted(content, pos, item.name)) {
        return;  // stays Garbage
    }
    std::string_view rest = TrimLeft(content.substr(pos));
    if (rest.empty() || rest.front() != '=') return;
    rest = TrimRight(TrimLeft(rest.substr(1)));
    item.kind = Kind::Value;
    item.data = Data::Other;
    if (!rest.empty() && rest.front() == '"') {
        std::size_t end = 0;
        std::string value;
        if (ParseQuoted(rest, end, value) && end == rest.size()) {
            item.data = Data::String;
            item.bytes = std::move(value);
        }
    } else if (rest == "-") {
        item.data = Data::Deletion;
    } else if (StartsNoCase(rest, "hex")) {
        ParseHexValue(text, lines, line, rest, item);
    }
}

Parsed Parse(std::string_view text, std::string_view section) {
    Parsed parsed;
    const std::size_t start = text.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    parsed.lines = SplitLines(text, start);
    const auto content = [&](std::size_t i) {
        return text.substr(parsed.lines[i].begin, parsed.lines[i].end - parsed.lines[i].begin);
    };
    for (std::size_t i = 0; i < parsed.lines.size(); ++i) {
        Item item;
        item.first = i;
        const std::string_view line = TrimRight(TrimLeft(content(i)));
        if (line.empty()) {
            item.kind = Kind::Blank;
        } else if (i == 0 && (line == kHeader4 || line == kHeader5)) {
            parsed.header = line == kHeader4 ? Header::V4 : Header::V5;
            item.kind = Kind::Comment;
        } else if (line.front() == ';') {
            item.kind = Kind::Comment;
        } else if (line.front() == '[') {
            // A malformed bracket line still ends the section before it.
            item.kind = Kind::Section;
            if (line.back() == ']' && line.size() >= 2) {
                std::string_view path = line.substr(1, line.size() - 2);
                if (!path.empty() && path.front() == '-') {
                    path.remove_prefix(1);
                    item.kind = Kind::KeyDeletion;
                    item.ours = EqualsNoCase(path, section) ||
                                (section.size() > path.size() && StartsNoCase(section, path) &&
                                 section[path.size()] == '\\');
                } else {
                    item.ours = EqualsNoCase(path, section);
                }
            }
        } else if (line.front() == '"' || line.front() == '@') {
            item.kind = Kind::Garbage;
            ParseValue(text, parsed.lines, i, line, item);
        } else {
            item.kind = Kind::Garbage;
        }
        item.last = i;
        parsed.items.push_back(std::move(item));
    }
    return parsed;
}

std::optional<std::string> DecodeString(const Item& item, Header header) {
    if (item.data == Data::String) return item.bytes;
    if (item.data != Data::HexString) return std::nullopt;
    std::string_view bytes = item.bytes;
    if (header != Header::V5) return std::string(bytes.substr(0, bytes.find('\0')));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            bytes = bytes.substr(0, i);
            break;
        }
    }
    return utf::Utf16LeToUtf8(bytes);
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

bool FitsOnOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos && utf::IsValidUtf8(text);
}

// `"name"="text"`, or `"name"=hex(1):...` wrapped the way regedit wraps long data.
std::optional<std::string> ValueLine(Header header, std::string_view name, std::string_view value,
                                     std::string_view newline) {
    if (!FitsOnOneLine(name)) return std::nullopt;
    std::string line = name.empty() ? std::string("@") : Quote(name);
    line += '=';
    if (FitsOnOneLine(value)) return line + Quote(value);

    std::string bytes;
    if (header == Header::V5) {
        const std::optional<std::string> wide = utf::Utf8ToUtf16Le(value);
        if (!wide) return std::nullopt;
        bytes = *wide + std::string(2, '\0');
    } else {
        bytes = std::string(value) + '\0';
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    line += "hex(1):";
    std::size_t column = line.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
        column += 2;
        if (i + 1 == bytes.size()) break;
        line += ',';
        ++column;
        if (column >= 76) {
            line += '\\';
            line += newline;
            line += "  ";
            column = 2;
        }
    }
    return line;
}

}  // namespace

std::string SettingsSection() { return std::string(kSettingsRoot) + std::string(kSettingsKeyPath); }

bool IsReadable(std::string_view text) {
    return text.find('\0') == std::string_view::npos && utf::IsValidUtf8(text);
}

std::optional<std::string> FindString(std::string_view text, std::string_view section, std::string_view name) {
    if (!IsReadable(text)) return std::nullopt;
    const Parsed parsed = Parse(text, section);
    bool inKey = false;
    const Item* current = nullptr;
    for (const Item& item : parsed.items) {
        if (item.kind == Kind::Section) {
            inKey = item.ours;
        } else if (item.kind == Kind::KeyDeletion) {
            inKey = false;
            if (item.ours) current = nullptr;
        } else if (item.kind == Kind::Value && inKey && EqualsNoCase(item.name, name)) {
            current = item.data == Data::Deletion ? nullptr : &item;
        }
    }
    if (!current) return std::nullopt;
    return DecodeString(*current, parsed.header);
}

std::optional<std::string> SetString(std::string_view text, std::string_view section, std::string_view name,
                                     std::string_view value) {
    if (!IsReadable(text)) return std::nullopt;
    const Parsed parsed = Parse(text, section);
    const bool crlf = !parsed.lines.empty() && parsed.lines[0].next > parsed.lines[0].end + 1;
    const std::string_view newline = crlf ? "\r\n" : "\n";

    bool blankText = true;
    for (const Item& item : parsed.items) blankText = blankText && item.kind == Kind::Blank;
    if (blankText) {
        const std::optional<std::string> line = ValueLine(Header::V4, name, value, "\n");
        if (!line) return std::nullopt;
        return std::string(kHeader4) + "\n\n[" + std::string(section) + "]\n" + *line + "\n";
    }
    const std::optional<std::string> line = ValueLine(parsed.header, name, value, newline);
    if (!line) return std::nullopt;

    bool inKey = false;
    const Item* occurrence = nullptr;  // the value's last line in force
    const Item* lastInKey = nullptr;   // the last entry of the key's last section
    for (const Item& item : parsed.items) {
        switch (item.kind) {
        case Kind::Section:
            inKey = item.ours;
            if (inKey) lastInKey = &item;
            break;
        case Kind::KeyDeletion:
            inKey = false;
            if (item.ours) occurrence = lastInKey = nullptr;
            break;
        case Kind::Value:
            if (inKey && EqualsNoCase(item.name, name)) occurrence = &item;
            [[fallthrough]];
        case Kind::Garbage:
            if (inKey) lastInKey = &item;
            break;
        case Kind::Blank:
        case Kind::Comment:
            break;
        }
    }

    std::string out;
    if (occurrence) {
        out.append(text.substr(0, parsed.lines[occurrence->first].begin));
        out += *line;
        out.append(text.substr(parsed.lines[occurrence->last].end));
    } else if (lastInKey) {
        const Line& after = parsed.lines[lastInKey->last];
        out.append(text.substr(0, after.next));
        if (after.next == after.end) out += newline;  // the file ended without a line break
        out += *line;
        out += newline;
        out.append(text.substr(after.next));
    } else {
        out.append(text);
        if (out.back() != '\n') out += newline;
        if (parsed.items.back().kind != Kind::Blank) out += newline;
        out += "[" + std::string(section) + "]";
        out += newline;
        out += *line;
        out += newline;
    }
    return out;
}

}  // namespace vesperon::regtext
