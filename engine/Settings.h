#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesperon {

// The one key that holds everything the program keeps between runs.
inline constexpr std::string_view kSettingsRoot = "HKEY_CURRENT_USER";
inline constexpr std::string_view kSettingsKeyPath = "\\Software\\Vesperon\\Version 2.1";

// The stored values. All are text; flags are "1" and "0", numbers decimal. The idle rule's two
// came later: a file without them reads as before.
namespace setting {
inline constexpr std::string_view sd_time = "sd_time";          // due time, long time format
inline constexpr std::string_view sd_date = "sd_date";          // due date, short date format (never read)
inline constexpr std::string_view sd_day = "sd_day";            // weekday, 1 = Sunday (never read)
inline constexpr std::string_view sd_force = "sd_force";        // flag
inline constexpr std::string_view sd_poweroff = "sd_poweroff";  // flag
inline constexpr std::string_view sd_daily = "sd_daily";        // flag: resumed at every start
inline constexpr std::string_view sd_task = "sd_task";          // TaskAction as a number
inline constexpr std::string_view sd_idle = "sd_idle";          // minutes without input; 0 or none: no idle rule
inline constexpr std::string_view sd_idle_inhibit = "sd_idle_inhibit";  // flag: the idle rule waits for inhibitors
inline constexpr std::string_view opt_sounds = "opt_sounds";            // flag
inline constexpr std::string_view opt_warn = "opt_warn";                // flag
inline constexpr std::string_view opt_autoload = "opt_autoload";        // flag (never read)
}  // namespace setting

// The store behind the settings key: named, typed values, opened afresh on every call.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The value's text when it exists and is of a string type; nothing otherwise or on any failure.
    virtual std::optional<std::string> ReadString(std::string_view name) const = 0;
    // Sets the value as a string, creating the key when needed; false on any failure.
    virtual bool WriteString(std::string_view name, std::string_view text) = 0;
    // Where the values live, to name in a message; empty when there is nothing to name.
    virtual std::string Location() const { return {}; }
};

// The stored text with every character of code 32 or below cut from both ends; empty on any failure.
std::string ReadSetting(const KeyValueStore& store, std::string_view name);
// Stores the text; false when it could not be stored (callers that can do nothing about it ignore that).
bool WriteSetting(KeyValueStore& store, std::string_view name, std::string_view text);

// The text as a whole decimal number (optional sign, digits, nothing else, within 32 bits).
std::optional<std::int32_t> StrToInt(std::string_view text);
// A stored flag is on only when its text is the number 1; nothing when it is not a number.
std::optional<bool> StrToFlag(std::string_view text);
inline std::string_view FlagText(bool on) { return on ? "1" : "0"; }

}  // namespace vesperon
