// Writes settings files for the start-up fuzz test, and what the start-up must make of each.
//   MangleSettings <folder> <count> <seed> <hh:nn:ss>
// The folder receives the hand-made files (h-*.reg) and count mangled files (m0000.reg ...); every
// due time in them is the given one (in the seeds also in 12-hour form), so that a resumed task is
// not due while the test runs. expected.txt lists each file with what its start-up must show, for
// the hand-made files as worked out by hand (tests/platform/HandMadeSettings.h, read with the C
// locale's 24-hour clock): "error" (the error box for a non-numeric sd_daily), "resume" (the daily
// task counts down) or "plain". Mangled files are listed as "any": nothing is known of them but that
// the program must neither crash nor hang nor write them.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/HandMadeSettings.h"
#include "tests/platform/Mangler.h"

namespace {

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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <folder> <count> <seed> <hh:nn:ss>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::stoi(argv[2]);
    const std::string time = argv[4];
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    std::ofstream expected(folder + "/expected.txt");
    for (const vesperon::testing::HandMadeFile& file : vesperon::testing::HandMadeSettingsFiles(time)) {
        files.emplace_back(file.name, file.text);
        expected << file.name << ".reg " << (file.error ? "error" : file.resumed ? "resume" : "plain") << "\n";
    }
    std::vector<std::string> seeds = vesperon::testing::SettingsSeeds();
    for (std::string& seed : seeds) {
        ReplaceAll(seed, "03:17:00", time);
        ReplaceAll(seed, "10:30:00 PM", TwelveHour(time));
    }
    vesperon::testing::Mangler mangler(static_cast<unsigned>(std::stoul(argv[3])));
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%04d", i);
        files.emplace_back(name, mangler.Make(seeds));
        expected << name << ".reg any\n";
    }
    for (const auto& [name, text] : files) {
        std::ofstream out(folder + "/" + name + ".reg", std::ios::binary | std::ios::trunc);
        if (!(out << text).flush()) {
            std::fprintf(stderr, "%s: cannot write %s.reg\n", argv[0], name.c_str());
            return 1;
        }
    }
    return expected.flush() ? 0 : 1;
}
