/*
 * Reads and edits one string value in a registry export held as text. ExportText decodes the bytes
 * (UTF-16LE after a byte-order mark, otherwise UTF-8) and rejects oversized text or text holding a
 * NUL. Scanner walks that text entry by entry, classifying each line, joining hex continuation
 * lines, and noting the header and the line-ending style. FindString replays sections, deletions
 * and values to find the one in force. SetString uses the same pass to pick where to write: over
 * the last entry, after the key's last line, or in a new section at the end. ValueLine writes the
 * entry as a quoted string, or as hex(1) data when the text cannot stay on one quoted line.
 */
#include "engine/RegText.h"

#include <utility>

#include "engine/Settings.h"
#include "engine/Utf.h"

namespace vesperon::regtext {
namespace {

// A UTF-8 byte-order mark, skipped by Scanner when it starts the text.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The UTF-16LE byte-order mark after which ExportText decodes the rest of the file.
constexpr std::string_view kBom16 = "\xFF\xFE";
// Both headers are recognised only as the first line, compared after trimming blanks.
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// Hex-encoded strings are bytes of the system's code page in REGEDIT4 files and UTF-16LE in
// version 5 files; quoted strings are the file's own UTF-8 in both.
enum class Header { None, V4, V5 };

// One line: its content [begin, end) without the line break, and where the next line starts.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    // next equals end on a last line with no line break, which SetString checks before writing
    // after that line.
    std::size_t next = 0;
};

enum class Kind { Blank, Comment, Section, KeyDeletion, Value, Garbage };
enum class Data { String, HexString, Deletion, Other };

// One entry of the export; a hex value may continue over several lines, from `first` to `last`.
struct Item {
    Kind kind = Kind::Blank;
    Line first;
    Line last;
    bool ours = false;  // Section: it is the key; KeyDeletion: it deletes the key or a parent
    std::string name;   // Value
    Data data = Data::Other;
    std::string bytes;  // String: the unescaped text; HexString: the raw bytes
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case is folded for ASCII letters only; any other bytes must match exactly.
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
            // An unknown escape such as \n keeps both characters, so the text holds a backslash
            // followed by an n.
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
            // A field of more than two digits fails the whole list; empty fields add nothing, so
            // "01,,ff" gives two bytes.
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

// Reads an export entry by entry, without keeping the entries: a settings file is small, but a
// damaged one may hold hundreds of thousands of lines.
class Scanner {
public:
    Scanner(std::string_view text, std::string_view section) : text_(text), section_(section) {
        // The header is sought only on the first line after a BOM, and that line's ending sets
        // crlf for the whole file: a '\r' before the first '\n' puts next two past end.
        pos_ = text.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
        Line first;
        if (PeekLine(first)) {
            const std::string_view line = TrimRight(TrimLeft(Content(first)));
            if (line == kHeader4) header_ = Header::V4;
            if (line == kHeader5) header_ = Header::V5;
            // headerLine_ stays npos without a header, so Next reports only the header line itself
            // as a comment.
            if (header_ != Header::None) headerLine_ = first.begin;
            crlf_ = first.next > first.end + 1;
        }
    }

    Header header() const { return header_; }
    bool crlf() const { return crlf_; }

    // The next entry into item (its buffers are reused); false at the end.
    bool Next(Item& item) {
        Line line;
        if (!NextLine(line)) return false;
        // Each entry starts as Garbage with its buffers cleared; a line that is not blank, a
        // comment, a bracket line or a value line stays Garbage.
        item.kind = Kind::Garbage;
        item.first = item.last = line;
        item.ours = false;
        item.name.clear();
        item.bytes.clear();
        item.data = Data::Other;
        const std::string_view content = TrimRight(TrimLeft(Content(line)));
        if (content.empty()) {
            item.kind = Kind::Blank;
        } else if (line.begin == headerLine_) {
            item.kind = Kind::Comment;
        } else if (content.front() == ';') {
            item.kind = Kind::Comment;
        } else if (content.front() == '[') {
            SectionLine(content, item);
        } else if (content.front() == '"' || content.front() == '@') {
            ParseValueLine(content, item);
        }
        return true;
    }

private:
    std::string_view Content(const Line& line) const { return text_.substr(line.begin, line.end - line.begin); }

    // A '\r' just before the '\n' is left out of the content, and a last line with no '\n' runs to
    // the end of the text.
    bool PeekLine(Line& line) const {
        if (pos_ >= text_.size()) return false;
        const std::size_t lf = text_.find('\n', pos_);
        if (lf == std::string_view::npos) {
            line = {pos_, text_.size(), text_.size()};
        } else {
            line = {pos_, lf > pos_ && text_[lf - 1] == '\r' ? lf - 1 : lf, lf + 1};
        }
        return true;
    }

    bool NextLine(Line& line) {
        if (!PeekLine(line)) return false;
        pos_ = line.next;
        return true;
    }

    void SectionLine(std::string_view content, Item& item) const {
        // A malformed bracket line still ends the section before it.
        item.kind = Kind::Section;
        // A bracket line without a closing ']' is still a Section, but never ours.
        if (content.back() != ']' || content.size() < 2) return;
        std::string_view path = content.substr(1, content.size() - 2);
        if (!path.empty() && path.front() == '-') {
            path.remove_prefix(1);
            item.kind = Kind::KeyDeletion;
            // A parent counts only at a key boundary: a deletion of A\B removes the section A\B\C
            // but not A\BC, because the next character must be a backslash.
            item.ours = EqualsNoCase(path, section_) || (section_.size() > path.size() &&
                                                         StartsNoCase(section_, path) && section_[path.size()] == '\\');
        } else {
            item.ours = EqualsNoCase(path, section_);
        }
    }

    void ParseValueLine(std::string_view content, Item& item) {
        std::size_t pos = 0;
        if (content.front() == '@') {
            pos = 1;
        } else if (!ParseQuoted(content, pos, item.name)) {
            return;  // stays Garbage
        }
        std::string_view rest = TrimLeft(content.substr(pos));
        // A quoted name without '=' after it leaves the line Garbage.
        if (rest.empty() || rest.front() != '=') return;
        rest = TrimRight(TrimLeft(rest.substr(1)));
        item.kind = Kind::Value;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t end = 0;
            // Text after the closing quote makes the data Other with bytes cleared, and
            // DecodeString gives nothing for Other.
            if (ParseQuoted(rest, end, item.bytes) && end == rest.size()) {
                item.data = Data::String;
            } else {
                item.bytes.clear();
            }
        } else if (rest == "-") {
            item.data = Data::Deletion;
        } else if (StartsNoCase(rest, "hex")) {
            HexValue(rest, item);
        }
    }

    // The data after "hex:" or "hex(N):"; a trailing backslash joins the next line.
    void HexValue(std::string_view rest, Item& item) {
        // Plain hex: is binary data; hex(N): gives the type N in hex digits.
        std::size_t type = 3;  // REG_BINARY
        if (StartsNoCase(rest, "hex(")) {
            const std::size_t close = rest.find(')');
            // An empty type, as in hex():, or a type of more than eight digits is refused, and the
            // data stays Other.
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
        Line line;
        // Each trailing backslash joins the next line, and item.last follows along so that the
        // entry spans every line it used.
        while (!piece.empty() && piece.back() == '\\') {
            data.append(piece.substr(0, piece.size() - 1));
            // A backslash on the file's last line ends the data there.
            if (!NextLine(line)) {
                piece = {};
                break;
            }
            item.last = line;
            piece = TrimRight(Content(line));
        }
        data.append(piece);
        std::optional<std::string> bytes = ParseHexBytes(data);
        // hex(1) is REG_SZ, hex(2) REG_EXPAND_SZ: both are strings.
        if (bytes && (type == 1 || type == 2)) {
            item.data = Data::HexString;
            item.bytes = std::move(*bytes);
        }
    }

    std::string_view text_;
    std::string_view section_;
    std::size_t pos_ = 0;
    std::size_t headerLine_ = std::string_view::npos;
    Header header_ = Header::None;
    bool crlf_ = false;
};

// REGEDIT4 and headerless hex strings are cut at the first NUL. Version 5 ones are cut at the
// first 00 00 pair on an even offset, then converted from UTF-16LE, which may fail.
std::optional<std::string> DecodeString(Data data, std::string_view bytes, Header header) {
    if (data == Data::String) return std::string(bytes);
    if (data != Data::HexString) return std::nullopt;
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

// A CR, LF or NUL, or invalid UTF-8, cannot go into a quoted line, so such a text is written as
// hex instead.
bool FitsOnOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos && utf::IsValidUtf8(text);
}

// `"name"="text"`, or `"name"=hex(1):...` wrapped the way regedit wraps long data.
std::optional<std::string> ValueLine(Header header, std::string_view name, std::string_view value,
                                     std::string_view newline) {
    if (!FitsOnOneLine(name)) return std::nullopt;
    // An empty name is the key's default value, written as @.
    std::string line = name.empty() ? std::string("@") : Quote(name);
    line += '=';
    if (FitsOnOneLine(value)) return line + Quote(value);

    std::string bytes;
    // Version 5 writes UTF-16LE with a two-byte terminator; other files write the bytes unchanged
    // with one NUL, matching where DecodeString cuts.
    if (header == Header::V5) {
        const std::optional<std::string> wide = utf::Utf8ToUtf16Le(value);
        if (!wide) return std::nullopt;
        bytes = *wide + std::string(2, '\0');
    } else {
        bytes = std::string(value) + '\0';
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    line += "hex(1):";
    // column counts the characters on the current output line, starting after the hex(1): prefix.
    std::size_t column = line.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
        column += 2;
        if (i + 1 == bytes.size()) break;
        line += ',';
        ++column;
        // At column 76 or beyond, after a comma, the line breaks with a backslash and the next
        // line starts with two spaces. The last byte gets no comma and no break, so the data never
        // ends on a continuation.
        if (column >= 76) {
            line += '\\';
            line += newline;
            line += "  ";
            column = 2;
        }
    }
    return line;
}

// A result the reader would refuse is not written: the next start would lose every value in it.
std::optional<std::string> WithinLimit(std::string text) {
    // kMaxExportSize is the same limit ExportText checks when reading.
    if (text.size() > kMaxExportSize) return std::nullopt;
    return text;
}

// The export as UTF-8 text. regedit writes UTF-16LE with a byte-order mark; such a file is decoded
// once, and a write gives it back as UTF-8, our own encoding.
class ExportText {
public:
    // Oversized, undecodable or non-UTF-8 input leaves readable_ false, and so does any NUL in the
    // text.
    explicit ExportText(std::string_view bytes) {
        if (bytes.size() > kMaxExportSize) return;
        if (bytes.starts_with(kBom16)) {
            std::optional<std::string> utf8 = utf::Utf16LeToUtf8(bytes.substr(kBom16.size()));
            if (!utf8) return;
            decoded_ = std::move(*utf8);
            // text_ points into decoded_, which is why copying is deleted: a copy's view would
            // still point at the other object's string.
            text_ = decoded_;
        } else {
            if (!utf::IsValidUtf8(bytes)) return;
            text_ = bytes;
        }
        readable_ = text_.find('\0') == std::string_view::npos;
    }
    ExportText(const ExportText&) = delete;
    ExportText& operator=(const ExportText&) = delete;

    bool Readable() const { return readable_; }
    std::string_view Text() const { return text_; }

private:
    std::string decoded_;
    std::string_view text_;
    bool readable_ = false;
};

}  // namespace

std::string SettingsSection() { return std::string(kSettingsRoot) + std::string(kSettingsKeyPath); }

bool IsReadable(std::string_view content) { return ExportText(content).Readable(); }

// Replays the export in order. A section line for the key turns matching on, and any other section
// turns it off. The last value line with that name in force wins, while a "-" value or a deletion
// of the key or a parent removes it. Names compare without regard to ASCII case.
std::optional<std::string> FindString(std::string_view content, std::string_view section, std::string_view name) {
    const ExportText file(content);
    if (!file.Readable()) return std::nullopt;
    Scanner scanner(file.Text(), section);
    Item item;
    bool inKey = false;
    // The last entry in force; plain members rather than an optional, which GCC 12 wrongly warns of.
    bool found = false;
    Data data = Data::Deletion;
    std::string bytes;
    while (scanner.Next(item)) {
        if (item.kind == Kind::Section) {
            inKey = item.ours;
        } else if (item.kind == Kind::KeyDeletion) {
            inKey = false;
            // A deletion of some other key only ends the current section; values found earlier
            // stay.
            if (item.ours) found = false;
        } else if (item.kind == Kind::Value && inKey && EqualsNoCase(item.name, name)) {
            found = item.data != Data::Deletion;
            data = item.data;
            bytes = item.bytes;
        }
    }
    if (!found) return std::nullopt;
    // String and HexString data decode here; Other data gives nothing.
    return DecodeString(data, bytes, scanner.header());
}

// One scanning pass records where to write; the text is then rebuilt around that point, keeping
// the file's header and line endings.
std::optional<std::string> SetString(std::string_view content, std::string_view section, std::string_view name,
                                     std::string_view value) {
    const ExportText file(content);
    if (!file.Readable()) return std::nullopt;
    const std::string_view text = file.Text();
    Scanner scanner(text, section);
    const std::string_view newline = scanner.crlf() ? "\r\n" : "\n";

    Item item;
    // blankText holds while every line so far is blank; lastBlank tells whether the final line was
    // blank, which decides the spacing before a new section.
    bool blankText = true;
    bool lastBlank = true;
    bool inKey = false;
    std::optional<std::pair<std::size_t, std::size_t>> occurrence;  // the value's last entry in force
    // The last line of the key's last section (no optional: GCC 12 wrongly warns of one here).
    bool inKeyLine = false;
    Line lastInKey;
    while (scanner.Next(item)) {
        blankText = blankText && item.kind == Kind::Blank;
        lastBlank = item.kind == Kind::Blank;
        switch (item.kind) {
        case Kind::Section:
            inKey = item.ours;
            if (inKey) {
                lastInKey = item.last;
                inKeyLine = true;
            }
            break;
        case Kind::KeyDeletion:
            inKey = false;
            if (item.ours) {
                occurrence.reset();
                inKeyLine = false;
            }
            break;
        case Kind::Value:
            // A matching value records its whole span, continuation lines included. Then, like a
            // garbage line, it moves the insertion point, so that a new value goes after every
            // entry of the key's last section. Comments and blank lines do not move it.
            if (inKey && EqualsNoCase(item.name, name)) occurrence.emplace(item.first.begin, item.last.end);
            [[fallthrough]];
        case Kind::Garbage:
            if (inKey) {
                lastInKey = item.last;
                inKeyLine = true;
            }
            break;
        case Kind::Blank:
        case Kind::Comment: break;
        }
    }
    // A blank or empty file becomes a new REGEDIT4 file with LF line ends, holding only the
    // section and the value.
    if (blankText) {
        const std::optional<std::string> line = ValueLine(Header::V4, name, value, "\n");
        if (!line) return std::nullopt;
        std::string out(kHeader4);
        out += "\n\n[";
        out += section;
        out += "]\n";
        out += *line;
        out += '\n';
        return WithinLimit(std::move(out));
    }
    const std::optional<std::string> line = ValueLine(scanner.header(), name, value, newline);
    if (!line) return std::nullopt;

    std::string out;
    if (occurrence) {
        // The old entry's line break is kept, because occurrence ends at last.end.
        out.append(text.substr(0, occurrence->first));
        out += *line;
        out.append(text.substr(occurrence->second));
    } else if (inKeyLine) {
        const Line& after = lastInKey;
        out.append(text.substr(0, after.next));
        if (after.next == after.end) out += newline;  // the file ended without a line break
        // A dangling continuation would swallow our line: an empty line ends it.
        if (TrimRight(text.substr(after.begin, after.end - after.begin)).ends_with('\\')) out += newline;
        out += *line;
        out += newline;
        out.append(text.substr(after.next));
    } else {
        out.append(text);
        // text is not empty here, since blankText is false, so back() has a character to read.
        if (out.back() != '\n') out += newline;
        if (!lastBlank) out += newline;
        out += "[" + std::string(section) + "]";
        out += newline;
        out += *line;
        out += newline;
    }
    return WithinLimit(std::move(out));
}

}  // namespace vesperon::regtext
