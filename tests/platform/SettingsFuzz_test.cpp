// Thousands of mangled settings files read and written through the settings file.

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/RegText.h"
#include "platform/linux/SettingsFile.h"
#include "tests/platform/SettingsTestFiles.h"

namespace vesperon {
namespace {

using namespace std::string_literals;
using testing::kSection;
using testing::Listing;
using testing::ReadFile;
using testing::WriteFile;

std::string Trimmed(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return std::string(text);
}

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
        static const std::vector<std::string> pieces = {
            "\0"s, "\xFF", "\xC0\xAF", "\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\"", "\\", "\r", "\n",
            "=", "[", "]", "[-HKEY_CURRENT_USER\\Software\\Vesperon]\n", kSection + "\n", "@=\"x\"\n",
            "\"sd_daily\"=-\n", "\"sd_task\"=dword:00000001\n", "\"sd_task\"=hex(2):31,00,\\\n",
            "\"sd_time\"=hex(1):31,00\n", "Windows Registry Editor Version 5.00\n", "\xEF\xBB\xBF", ",\\\n",
            "hex(ffffffff):", "dword:", "\"opt_warn\"=\"1", ";"};
        switch (Pick(12)) {
        case 0:  // flip bytes
            for (std::size_t n = 1 + Pick(8); n > 0 && !text.empty(); --n) text[Pick(text.size())] = static_cast<char>(random_());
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
            static const std::vector<std::string> types = {"dword:0000002a", "hex:01,02", "hex(2):31,00",
                                                           "hex(7):00,00", "-", "\"", "hex(1):3", "hex(1):31,\\"};
            const std::size_t eq = text.find("=\"", Position(text));
            if (eq != std::string::npos) {
                const std::size_t end = text.find('\n', eq);
                text.replace(eq + 1, (end == std::string::npos ? text.size() : end) - eq - 1, types[Pick(types.size())]);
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

TEST(SettingsFuzzTest, MangledFilesReadAsTextOrEmpty) {
    const std::string values = "\"sd_time\"=\"10:30:00 PM\"\n\"sd_date\"=\"12/16/2026\"\n\"sd_day\"=\"4\"\n"
                               "\"sd_force\"=\"0\"\n\"sd_poweroff\"=\"1\"\n\"sd_daily\"=\"1\"\n\"sd_task\"=\"1\"\n"
                               "\"opt_sounds\"=\" 1 \"\n\"opt_warn\"=hex(1):31,09,0d,0a,00\n\"opt_autoload\"=\"1\"\n";
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"sd_task\"=\"9\"\n\"b\"=hex:01,02,\\\n  03\n\n";
    std::string crlf;
    for (char c : "REGEDIT4\n\n" + other + kSection + "\n" + values) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::vector<std::string> seeds = {
        "REGEDIT4\n\n" + kSection + "\n" + values,
        "Windows Registry Editor Version 5.00\n\n" + other + kSection + "\n" + values +
            "\"w\"=hex(2):31,00,e4,00,00,00\n",
        crlf,
        kSection + "\n" + values + kSection + "\n\"sd_task\"=\"2\"\n",
        "",
    };
    const std::vector<std::string> names = {"sd_time",    "sd_date",  "sd_day",       "sd_force", "sd_poweroff",
                                            "sd_daily",   "sd_task",  "opt_sounds",   "opt_warn", "opt_autoload",
                                            "SD_TASK",    "",         "w"};
    const std::string folder = testing::NewTempFolder() + "/Vesperon";
    const std::string path = folder + "/registry.reg";
    SettingsFile store(path);
    Mangler mangler(1216);

    constexpr int kCases = 10000;
    int unreadable = 0;
    int nonEmpty = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mangler.Make(seeds);
        WriteFile(path, text);
        const bool readable = regtext::IsReadable(text) && text.size() <= (1u << 20);
        unreadable += readable ? 0 : 1;
        const auto caseStart = std::chrono::steady_clock::now();
        std::vector<std::string> before;
        for (const std::string& name : names) {
            const std::string value = ReadSetting(store, name);
            // The file layer adds nothing to what the text says.
            const std::optional<std::string> direct = regtext::FindString(text, regtext::SettingsSection(), name);
            ASSERT_EQ(value, readable && direct ? Trimmed(*direct) : "") << "case " << i << " " << name;
            ASSERT_EQ(value, Trimmed(value));
            nonEmpty += value.empty() ? 0 : 1;
            before.push_back(value);
        }
        slowest = std::max(slowest, std::chrono::steady_clock::now() - caseStart);

        // Every fortieth file is written to: the value reads back, nothing else changes, and a file
        // that could not be read is kept beside the new one.
        if (i % 40 == 0) {
            const std::size_t which = i / 40 % 10;
            WriteSetting(store, names[which], "written");
            ASSERT_EQ(ReadSetting(store, names[which]), "written") << "case " << i;
            for (std::size_t n = 0; n < names.size(); ++n) {
                const bool sameValue = n == which || (names[n] == "SD_TASK" && which == 6);
                if (!sameValue && readable) {
                    ASSERT_EQ(ReadSetting(store, names[n]), before[n]) << "case " << i << " " << names[n];
                }
            }
            if (!readable) {
                ASSERT_EQ(ReadFile(path + ".damaged"), text) << "case " << i;
                unlink((path + ".damaged").c_str());
            }
        }
    }
    const auto total = std::chrono::steady_clock::now() - start;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("%d mangled files (%d unreadable as a whole), %d non-empty reads; %lld ms in all, slowest "
                "file %lld ms\n",
                kCases, unreadable, nonEmpty, static_cast<long long>(duration_cast<milliseconds>(total).count()),
                static_cast<long long>(duration_cast<milliseconds>(slowest).count()));
    EXPECT_LT(slowest, std::chrono::seconds(5));
    EXPECT_GT(nonEmpty, kCases);  // most files still carry readable values
    EXPECT_GT(unreadable, kCases / 20);
}

}  // namespace
}  // namespace vesperon
