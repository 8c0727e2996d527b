/*
 * Checks and converts text between UTF-8 and UTF-16 little-endian bytes, and turns untrusted bytes
 * into printable text. NextCodePoint is the one UTF-8 decoder shared by every function here, and
 * it moves its position only past a well-formed character. CharacterLength and ControlLength
 * classify the bytes at one position, and Printable walks the text with both to choose between
 * copying and replacing.
 */
#include "engine/Utf.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vesperon::utf {
namespace {

// Decodes the code point at text[pos], moving pos past it; nothing when the bytes there are not
// well-formed UTF-8.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
    // The cast makes bytes of 0x80 and above compare as 128…255 instead of as negative chars.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length and its low bits start the code point. minimum is
    // the smallest value that needs this length, so an overlong form like C0 80, which decodes to
    // 0, is refused.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or F8…FF cannot begin a character.
        return std::nullopt;
    }
    // Needs pos < text.size(), which keeps this subtraction from wrapping. For E2 82 AC, cp goes
    // 0x2, then 0x82, then 0x20AC, which is at least 0x800 and so accepted.
    if (text.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Also refuses surrogates and F4 90 80 80, which decodes to 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    // On failure pos still names the bad lead byte.
    pos += length;
    return cp;
}

// Callers pass only non-surrogate values up to 0x10FFFF, so the four-byte branch never sees a
// larger one.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The low byte goes first (little-endian); callers pass values below 0x10000.
void AppendUnit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

std::size_t CharacterLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    std::size_t end = at;
    // The decoder advances a copy, so the difference is the length; a position past the end gives
    // 0.
    return NextCodePoint(text, end) ? end - at : 0;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Most text is ASCII: a byte below 0x80 stands for itself.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (!NextCodePoint(text, pos)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> cp = NextCodePoint(text, pos);
        if (!cp) return std::nullopt;
        // U+1F600 splits into rest 0xF600, then units 0xD83D and 0xDE00.
        if (*cp < 0x10000) {
            AppendUnit(out, *cp);
        } else {
            const std::uint32_t rest = *cp - 0x10000;
            AppendUnit(out, 0xD800 | (rest >> 10));
            AppendUnit(out, 0xDC00 | (rest & 0x3FF));
        }
    }
    return out;
}

std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t first = unit(i);
        // A low surrogate with no high one before it is unpaired.
        if (first >= 0xDC00 && first <= 0xDFFF) return std::nullopt;
        if (first >= 0xD800 && first <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char32_t second = unit(i + 2);
            if (second < 0xDC00 || second > 0xDFFF) return std::nullopt;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
            // Together with the loop's own step this consumes both units.
            i += 2;
        } else {
            AppendUtf8(out, first);
        }
    }
    return out;
}

// Needs at < text.size(). C1 controls U+0080…U+009F are written in UTF-8 as C2 80…C2 9F.
std::size_t ControlLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7f) return 1;
    if (byte == 0xc2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9f) return 2;
    }
    return 0;
}

std::string Printable(std::string_view text, bool escape, std::size_t maxBytes) {
    std::string out;
    std::size_t at = 0;
    // The limit is checked only where a character starts, so one begun before it is copied whole:
    // maxBytes 1 with "é" copies both bytes.
    while (at < text.size() && at < maxBytes) {
        const std::size_t control = ControlLength(text, at);
        const std::size_t length = control ? control : CharacterLength(text, at);
        if (control == 0 && length > 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // A control covers its one or two bytes and an invalid byte covers one. Each byte is
        // replaced on its own: C2 85 becomes "\xc2\x85" and a tab becomes "\x09".
        for (const std::size_t end = at + std::max<std::size_t>(length, 1); at < end; ++at) {
            if (!escape) {
                out += '?';
                continue;
            }
            const auto byte = static_cast<unsigned char>(text[at]);
            const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    // The ellipsis appears only when bytes were left unread.
    if (at < text.size()) out += "...";
    return out;
}

}  // namespace vesperon::utf
