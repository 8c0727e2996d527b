// Writes mangled settings files for the start-up fuzz test, and what the start-up should make of each.
//   MangleSettings <folder> <count> <seed> <hh:nn:ss>
// The folder receives count mangled files (m0000.reg ...) and a few made by hand (h-*.reg); every
// stored due time of the seeds is replaced by the given one (in 24-hour and 12-hour form), so that a resumed task is not due while
// the test runs. expected.txt lists each file with "error" (the start-up reports a non-numeric
// sd_daily), "resume" (it resumes the daily task) or "plain", as this machine's locale and clock read it.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Resume.h"
#include "platform/linux/SettingsFile.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemLocale.h"
#include "tests/platform/Mangler.h"

namespace {

using namespace std::string_literals;
using vesperon::testing::kSection;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// "15:04:05" as "3:04:05 PM".
std::string TwelveHour(const std::string& time) {
    const int hour = std::stoi(time.substr(0, 2));
    return std::to_string(hour % 12 == 0 ? 12 : hour % 12) + time.substr(2) + (hour < 12 ? " AM" : " PM");
}

std::vector<std::pair<std::string, std::string>> HandMade(const std::string& time) {
    const std::string head = "REGEDIT4\n\n" + kSection + "\n";
    const std::string task = "\"sd_task\"=\"1\"\n\"sd_poweroff\"=\"1\"\n\"sd_force\"=\"0\"\n";
    return {
        {"h-valid-daily", head + "\"sd_daily\"=\"1\"\n" + task + "\"sd_time\"=\"" + time +
                              "\"\n\"opt_sounds\"=\"0\"\n\"opt_warn\"=\"1\"\n"},
        {"h-daily-abc", head + "\"sd_daily\"=\"abc\"\n" + task + "\"sd_time\"=\"" + time + "\"\n"},
        {"h-daily-huge-number", head + "\"sd_daily\"=\"99999999999999999999999\"\n" + task},
        {"h-huge-values", head + "\"sd_daily\"=\"1\"\n\"sd_task\"=\"2147483647\"\n\"sd_poweroff\"=\"-2147483648\"\n"
                              "\"sd_force\"=\"+1\"\n\"sd_time\"=\"" + time + "\"\n\"opt_sounds\"=\"" +
                              std::string(200000, '7') + "\"\n\"opt_warn\"=\"" + std::string(100000, '\\') + "\"\n"},
        {"h-huge-time", head + "\"sd_daily\"=\"1\"\n" + task + "\"sd_time\"=\"" + std::string(300000, '9') + "\"\n"},
        {"h-over-a-megabyte", head + "\"sd_daily\"=\"1\"\n" + task + "\"sd_time\"=\"" + time + "\"\n" +
                                  "; " + std::string(1 << 20, 'x') + "\n"},
        {"h-nul-byte", head + "\"sd_daily\"=\"1\0\"\n"s + task + "\"sd_time\"=\"" + time + "\"\n"},
        {"h-nul-in-value", head + "\"sd_daily\"=hex(1):31,00,61,00\n" + task + "\"sd_time\"=hex(1):" +
                               [&] {
                                   std::string hex;
                                   char byte[4];
                                   for (unsigned char c : time) {
                                       std::snprintf(byte, sizeof byte, "%02x,", c);
                                       hex += byte;
                                   }
                                   return hex + "00,00";
                               }() + "\n"},
        {"h-duplicate-sections", head + "\"sd_daily\"=\"0\"\n\"sd_daily\"=\"1\"\n" + task + "\n" + kSection + "\n" +
                                     "\"sd_time\"=\"" + time + "\"\n\"sd_time\"=\"25:61:61\"\n" + kSection + "\n" +
                                     "\"sd_task\"=\"3\"\n"},
        {"h-daily-abc-crlf-bom", "\xEF\xBB\xBFREGEDIT4\r\n\r\n" + kSection + "\r\n\"sd_daily\"=\" abc \"\r\n"},
    };
}

// What the main window's creation does with the file, told in one word.
std::string Expected(const std::string& path) {
    const vesperon::SettingsFile store(path);
    const vesperon::DailyCheck daily = vesperon::CheckDaily(store);
    if (daily.errorText) return "error";
    if (!daily.resume) return "plain";
    vesperon::TaskState task;
    vesperon::AppOptions options;
    const vesperon::SystemClock clock;
    return vesperon::ResumeTask(store, clock, vesperon::LocaleFromSystem(), task, options) ? "resume" : "plain";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <folder> <count> <seed> <hh:nn:ss>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::stoi(argv[2]);
    const std::string time = argv[4];
    std::vector<std::string> seeds = vesperon::testing::SettingsSeeds();
    for (std::string& seed : seeds) {
        ReplaceAll(seed, "03:17:00", time);
        ReplaceAll(seed, "10:30:00 PM", TwelveHour(time));
    }
    vesperon::testing::Mangler mangler(static_cast<unsigned>(std::stoul(argv[3])));
    std::vector<std::pair<std::string, std::string>> files = HandMade(time);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%04d", i);
        files.emplace_back(name, mangler.Make(seeds));
    }
    std::ofstream expected(folder + "/expected.txt");
    for (const auto& [name, text] : files) {
        const std::string path = folder + "/" + name + ".reg";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        expected << name << ".reg " << Expected(path) << "\n";
    }
    return expected.good() ? 0 : 1;
}
