#pragma once

// The text form of registry exports ("REGEDIT4", "Windows Registry Editor Version 5.00" or no
// header), read and updated in memory. No I/O here: the settings file feeds it text. We write UTF-8;
// regedit writes UTF-16LE with a byte-order mark, which is read too and written back as UTF-8.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Vesperon\Version 2.1]
//   "sd_task"="1"
//   "other"=dword:0000002a
//   "bytes"=hex:01,02,\   (a trailing backslash continues the data on the next line)
//     03
//
// Key and value names compare case-insensitively, as the registry does. The text is applied the
// way an import would: a later value of the same name wins, `"name"=-` deletes a value and a
// `[-key]` section deletes the key with everything below it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesperon::regtext {

// The largest export read or written: far more than the settings ever need, so anything bigger is
// not a file of ours.
inline constexpr std::size_t kMaxExportSize = std::size_t{1} << 20;

// The settings key as an export names it: root and path.
std::string SettingsSection();

// Whether the text can be taken as an export at all: UTF-8 (a byte-order mark allowed) or UTF-16LE
// with its byte-order mark, no NUL characters, at most kMaxExportSize bytes. Anything else is a
// damaged or foreign file, and every value in it reads as missing.
bool IsReadable(std::string_view text);

// The value's text when the key holds it as a string (quoted, hex(1) or hex(2)); nothing when the
// text is not readable, the key or the value is missing, or the value is of another type.
std::optional<std::string> FindString(std::string_view text, std::string_view section, std::string_view name);

// The text with the value set as a string and every other line kept byte for byte (a UTF-16 text
// comes back as UTF-8 without its byte-order mark, its lines otherwise as they were). The value's
// last line in force is replaced, else it is added to the key's last section, else the section is
// added at the end; an empty text becomes a new export with the REGEDIT4 header. A text that is
// not quotable on one line (line breaks, NUL bytes, bytes that are not UTF-8) is stored as hex(1).
// Nothing when the text is not readable, the value cannot be written in this export's encoding or
// the result would be larger than kMaxExportSize.
std::optional<std::string> SetString(std::string_view text, std::string_view section, std::string_view name,
                                     std::string_view value);

}  // namespace vesperon::regtext
