#pragma once

// Settings files mangled in the ways disks, editors and people do, for the fuzz tests of the settings
// file and of the start-up that reads it. Deterministic for a given seed.

#include <random>
#include <string>
#include <vector>

#include "tests/platform/SettingsTestFiles.h"

namespace vesperon::testing {

// Mangles settings files in the ways disks, editors and people do.
class Mangler {
public:
    explicit Mangler(unsigned seed) : random_(seed) {}

    std::string Make(const std::vector<std::string>& seeds) {
        std::string text = seeds[Pick(seeds.size())];
        const std::size_t steps = 1 + Pick(4);
        for (std::size_t i = 0; i < steps; ++i) Mutate(text, seeds);
        return text;
    }

private:
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }
    std::size_t Position(const std::string& text) { return Pick(text.size() + 1); }

    // [begin, end) of a random line.
    std::pair<std::size_t, std::size_t> Line(const std::string& text) {
        std::size_t begin = text.rfind('\n', Position(text));
        begin = begin == std::string::npos ? 0 : begin + 1;
        if (begin > text.size()) begin = text.size();
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        return {begin, end};
    }

    std::string RandomBytes(std::size_t n) {
        std::string bytes;
        for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(random_());
        return bytes;
    }

    void Mutate(std::string& text, const std::vector<std::string>& seeds) {
        using namespace std::string_literals;
        static const std::vector<std::string> pieces = {"\0"s,
                                                        "\xFF",
                                                        "\xC0\xAF",
                                                        "\x80",
                                                        "\xED\xA0\x80",
                                                        "\xF4\x90\x80\x80",
                                                        "\"",
                                                        "\\",
                                                        "\r",
                                                        "\n",
                                                        "=",
                                                        "[",
                                                        "]",
                                                        "[-HKEY_CURRENT_USER\\Software\\Vesperon]\n",
                                                        kSection + "\n",
                                                        "@=\"x\"\n",
                                                        "\"sd_daily\"=-\n",
                                                        "\"sd_task\"=dword:00000001\n",
                                                        "\"sd_task\"=hex(2):31,00,\\\n",
                                                        "\"sd_time\"=hex(1):31,00\n",
                                                        "Windows Registry Editor Version 5.00\n",
                                                        "\xEF\xBB\xBF",
                                                        ",\\\n",
                                                        "hex(ffffffff):",
                                                        "dword:",
                                                        "\"opt_warn\"=\"1",
                                                        ";"};
        switch (Pick(12)) {
        case 0:  // flip bytes
            for (std::size_t n = 1 + Pick(8); n > 0 && !text.empty(); --n)
                text[Pick(text.size())] = static_cast<char>(random_());
            break;
        case 1:  // random bytes
            text.insert(Position(text), RandomBytes(1 + Pick(32)));
            break;
        case 2: {  // cut a range
            const std::size_t at = Position(text);
            text.erase(at, Pick(200));
            break;
        }
        case 3:  // cut off the end, as a crash without atomic writes would
            text.resize(Position(text));
            break;
        case 4: {  // duplicate a line (duplicate values and sections)
            const auto [begin, end] = Line(text);
            text.insert(Position(text), text.substr(begin, end - begin));
            break;
        }
        case 5: {  // a huge line, now and then (they are slow to make and read)
            if (Pick(6) != 0) break;
            static const std::vector<std::string> units = {"a", "\"", "\\", "00,", "31,\\\n", "\\\"", "\xC3\xA4"};
            const std::string& unit = units[Pick(units.size())];
            std::string line = Pick(2) ? "\"sd_time\"=\"" : "";
            for (std::size_t n = (20000 + Pick(100000)) / unit.size(); n > 0; --n) line += unit;
            text.insert(Line(text).first, line + "\n");
            break;
        }
        case 6:
        case 7:  // a troublesome piece somewhere
            text.insert(Position(text), pieces[Pick(pieces.size())]);
            break;
        case 8: {  // a value of the wrong type
            static const std::vector<std::string> types = {
                "dword:0000002a", "hex:01,02", "hex(2):31,00", "hex(7):00,00", "-", "\"", "hex(1):3", "hex(1):31,\\"};
            const std::size_t eq = text.find("=\"", Position(text));
            if (eq != std::string::npos) {
                const std::size_t end = text.find('\n', eq);
                text.replace(eq + 1, (end == std::string::npos ? text.size() : end) - eq - 1,
                             types[Pick(types.size())]);
            }
            break;
        }
        case 9: {  // delete a line
            const auto [begin, end] = Line(text);
            text.erase(begin, end - begin);
            break;
        }
        case 10: {  // a line from another file
            const std::string& other = seeds[Pick(seeds.size())];
            const auto [begin, end] = Line(other);
            text.insert(Line(text).first, other.substr(begin, end - begin));
            break;
        }
        default: {  // line ends changed
            std::string changed;
            const bool toCrlf = Pick(2);
            for (char c : text) {
                if (c == '\n' && toCrlf) changed += '\r';
                if (c != '\r' || toCrlf) changed += c;
            }
            text = changed;
        }
        }
    }

    std::mt19937 random_;
};

// Files to start from: ours in both header forms and line ends, with a foreign section, a repeated
// key, with 12-hour and 24-hour due times, a non-numeric daily flag, and the empty file.
inline std::vector<std::string> SettingsSeeds() {
    const std::string values =
        "\"sd_time\"=\"10:30:00 PM\"\n\"sd_date\"=\"12/16/2026\"\n\"sd_day\"=\"4\"\n"
        "\"sd_force\"=\"0\"\n\"sd_poweroff\"=\"1\"\n\"sd_daily\"=\"1\"\n\"sd_task\"=\"1\"\n"
        "\"opt_sounds\"=\" 1 \"\n\"opt_warn\"=hex(1):31,09,0d,0a,00\n\"opt_autoload\"=\"1\"\n";
    const std::string values24 =
        "\"sd_daily\"=\"1\"\n\"sd_task\"=\"2\"\n\"sd_poweroff\"=\"0\"\n\"sd_force\"=\"1\"\n"
        "\"sd_time\"=\"03:17:00\"\n\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"0\"\n";
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"sd_task\"=\"9\"\n\"b\"=hex:01,02,\\\n  03\n\n";
    std::string crlf;
    for (char c : "REGEDIT4\n\n" + other + kSection + "\n" + values) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return {
        "REGEDIT4\n\n" + kSection + "\n" + values,
        "Windows Registry Editor Version 5.00\n\n" + other + kSection + "\n" + values +
            "\"w\"=hex(2):31,00,e4,00,00,00\n",
        crlf,
        kSection + "\n" + values + kSection + "\n\"sd_task\"=\"2\"\n",
        "",
        "REGEDIT4\n\n" + kSection + "\n" + values24,
        "REGEDIT4\n\n" + kSection + "\n\"sd_daily\"=\"abc\"\n" + values24.substr(values24.find('\n') + 1),
    };
}

}  // namespace vesperon::testing
