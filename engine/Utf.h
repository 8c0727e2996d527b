#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesperon::utf {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The length in bytes of the well-formed UTF-8 character at text[at], or 0 when the bytes there are not one.
std::size_t CharacterLength(std::string_view text, std::size_t at);

// UTF-8 to UTF-16 little-endian bytes; nothing when the input is not well-formed UTF-8.
std::optional<std::string> Utf8ToUtf16Le(std::string_view text);

// UTF-16 little-endian bytes to UTF-8; nothing for an odd length or an unpaired surrogate.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes);

// The length of a control character at text[at] (C0, DEL, or C1 written in UTF-8), else 0.
std::size_t ControlLength(std::string_view text, std::size_t at);

// Text from outside made safe for a terminal or a one-line label: control characters and bytes that
// are not UTF-8 are written as \xNN (escape) or '?', and the text is cut after about maxBytes with
// "...".
std::string Printable(std::string_view text, bool escape, std::size_t maxBytes = std::string_view::npos);

}  // namespace vesperon::utf
