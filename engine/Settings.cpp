/*
 * Reads stored texts and parses them. ReadSetting trims what the store returns, and StrToInt and
 * StrToFlag turn it into a number or flag, giving nothing rather than a default when the text is
 * bad.
 */
#include "engine/Settings.h"

#include <charconv>
#include <limits>

namespace vesperon {

std::string ReadSetting(const KeyValueStore& store, std::string_view name) {
    std::optional<std::string> value = store.ReadString(name);
    if (!value) return {};
    std::string_view text = *value;
    // Text after the first NUL is dropped, so "1\0junk" reads as "1". Without a NUL, find returns
    // npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool WriteSetting(KeyValueStore& store, std::string_view name, std::string_view text) {
    return store.WriteString(name, text);
}

std::optional<std::int32_t> StrToInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign such as "+" or "-" is refused here, as is empty text.
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        // Checking after each digit keeps the magnitude far from uint64 overflow. 2147483648
        // passes only for the negative limit: "-2147483648" gives the int32 minimum, while
        // "2147483648" is refused below. Leading zeros are accepted ("0007" gives 7).
        if (magnitude > 2'147'483'648ULL) return std::nullopt;
    }
    if (!negative && magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

std::optional<bool> StrToFlag(std::string_view text) {
    const std::optional<std::int32_t> number = StrToInt(text);
    if (!number) return std::nullopt;
    return *number == 1;
}

}  // namespace vesperon
