#pragma once

// Settings files made by hand, each with what the start-up must make of it, worked out by hand: the
// table the start-up tests check the program against (never the program's own reading of the file).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/SettingsTestFiles.h"

namespace vesperon::testing {

struct HandMadeFile {
    std::string name;  // a file name without ".reg", starting with "h-"
    std::string text;
    // What the start-up makes of it, read with the 24-hour clock of the C locale.
    std::optional<std::string> error;  // the error box's text
    bool resumed = false;              // the daily task counts down, due at the time given below
    int action = 0;                    // the task and the options once the start-up is done
    bool powerOff = true;
    bool force = false;
    bool sounds = true;
    bool warning = true;
};

// ASCII text as UTF-16LE bytes, as regedit writes its exports.
inline std::string Utf16FromAscii(std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// time: the due time of every daily task in the files, "hh:nn:ss".
inline std::vector<HandMadeFile> HandMadeSettingsFiles(const std::string& time) {
    using namespace std::string_literals;
    const std::string head = "REGEDIT4\n\n" + kSection + "\n";
    const std::string task = "\"sd_task\"=\"1\"\n\"sd_poweroff\"=\"1\"\n\"sd_force\"=\"0\"\n";
    const std::string due = "\"sd_time\"=\"" + time + "\"\n";
    const std::string timeHex = [&] {
        std::string hex;
        for (char c : time) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
            hex += ',';
        }
        return hex + "00";
    }();
    const std::string export16 = "\xFF\xFE" + Utf16FromAscii("Windows Registry Editor Version 5.00\r\n\r\n" + kSection +
                                                             "\r\n\"sd_daily\"=\"1\"\r\n\"sd_task\"=\"3\"\r\n"
                                                             "\"sd_poweroff\"=\"1\"\r\n\"sd_force\"=\"0\"\r\n"
                                                             "\"sd_time\"=\"" +
                                                             time +
                                                             "\"\r\n"
                                                             "\"opt_sounds\"=\"0\"\r\n\"opt_warn\"=\"0\"\r\n");
    const std::string tail = "' is not a valid integer value.";
    // Columns after the text: error, resumed, action, powerOff, force, sounds, warning.
    return {
        {"h-empty", "", std::nullopt, false, 0, true, false, true, true},
        {"h-valid-daily", head + "\"sd_daily\"=\"1\"\n" + task + due + "\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"1\"\n",
         std::nullopt, true, 1, true, false, false, true},
        {"h-reboot-forced-quiet",
         head +
             "\"sd_daily\"=\"1\"\n\"sd_task\"=\"2\"\n\"sd_poweroff\"=\"0\"\n"
             "\"sd_force\"=\"1\"\n" +
             due + "\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"0\"\n",
         std::nullopt, true, 2, false, true, false, false},
        {"h-not-daily", head + "\"sd_daily\"=\"0\"\n" + task + due + "\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"0\"\n",
         std::nullopt, false, 0, true, false, false, false},
        {"h-daily-2", head + "\"sd_daily\"=\"2\"\n" + task + due, std::nullopt, false, 0, true, false, true, true},
        {"h-daily-abc", head + "\"sd_daily\"=\"abc\"\n" + task + due + "\"opt_sounds\"=\"0\"\n", "'abc" + tail, false,
         0, true, false, true, true},
        {"h-daily-huge-number", head + "\"sd_daily\"=\"99999999999999999999999\"\n" + task,
         "'99999999999999999999999" + tail, false, 0, true, false, true, true},
        {"h-daily-markup", head + "\"sd_daily\"=\"<b>1</b>\"\n" + task + due, "'<b>1</b>" + tail, false, 0, true, false,
         true, true},
        {"h-daily-huge-text", head + "\"sd_daily\"=\"" + std::string(100000, 'x') + "\"\n" + task + due,
         "'" + std::string(64, 'x') + "\xE2\x80\xA6" + tail, false, 0, true, false, true, true},
        {"h-daily-abc-crlf-bom", "\xEF\xBB\xBFREGEDIT4\r\n\r\n" + kSection + "\r\n\"sd_daily\"=\" abc \"\r\n",
         "'abc" + tail, false, 0, true, false, true, true},
        // The task is taken; the options stop at the first that is not a flag, which opt_sounds is not.
        {"h-huge-values",
         head +
             "\"sd_daily\"=\"1\"\n\"sd_task\"=\"2147483647\"\n\"sd_poweroff\"=\"-2147483648\"\n"
             "\"sd_force\"=\"+1\"\n" +
             due + "\"opt_sounds\"=\"" + std::string(200000, '7') + "\"\n\"opt_warn\"=\"0\"\n",
         std::nullopt, true, 2147483647, false, true, true, true},
        // The task's values before the time are taken, then the time stops it.
        {"h-huge-time",
         head + "\"sd_daily\"=\"1\"\n\"sd_task\"=\"2\"\n\"sd_poweroff\"=\"0\"\n\"sd_force\"=\"1\"\n" +
             "\"sd_time\"=\"" + std::string(300000, '9') + "\"\n",
         std::nullopt, false, 2, false, true, true, true},
        {"h-over-a-megabyte", head + "\"sd_daily\"=\"1\"\n" + task + due + "; " + std::string(1 << 20, 'x') + "\n",
         std::nullopt, false, 0, true, false, true, true},
        {"h-nul-byte", head + "\"sd_daily\"=\"1\0\"\n"s + task + due + "\"opt_sounds\"=\"0\"\n", std::nullopt, false, 0,
         true, false, true, true},
        // hex(1) in a REGEDIT4 file: bytes up to the first NUL.
        {"h-nul-in-value",
         head + "\"sd_daily\"=hex(1):31,00,61,00\n" + task + "\"sd_time\"=hex(1):" + timeHex + ",00\n", std::nullopt,
         true, 1, true, false, true, true},
        // The later of two values wins, also across sections: sd_task 3, and a time that is none.
        {"h-duplicate-sections",
         head + "\"sd_daily\"=\"0\"\n\"sd_daily\"=\"1\"\n" + task + "\n" + kSection + "\n" + due +
             "\"sd_time\"=\"25:61:61\"\n" + kSection + "\n\"sd_task\"=\"3\"\n",
         std::nullopt, false, 3, true, false, true, true},
        {"h-key-deleted",
         head + "\"sd_daily\"=\"1\"\n" + task + due + "\"opt_sounds\"=\"0\"\n" +
             "[-HKEY_CURRENT_USER\\Software\\Vesperon]\n",
         std::nullopt, false, 0, true, false, true, true},
        // A value of another type reads as missing: no daily task, but the options are taken.
        {"h-daily-not-a-string",
         head + "\"sd_daily\"=dword:00000001\n" + task + due + "\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"0\"\n",
         std::nullopt, false, 0, true, false, false, false},
        {"h-other-key-only", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"sd_daily\"=\"1\"\n" + task + due,
         std::nullopt, false, 0, true, false, true, true},
        {"h-utf16-export", export16, std::nullopt, true, 3, true, false, false, false},
        {"h-utf16-odd-length", export16 + "\n", std::nullopt, false, 0, true, false, true, true},
    };
}

}  // namespace vesperon::testing
