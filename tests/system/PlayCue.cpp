// Plays the carried cues through the real libcanberra, as the program does: the cues are written
// to the private folder, handed to CanberraPlayer, and (mode "capture") the bytes that reached the
// sound device are compared with the cue's samples. Run by sound.sh with an ALSA configuration
// whose default device writes to a file. Mode "silent": no device at all; nothing may hang or crash.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/CanberraPlayer.h"
#include "support/Wav.h"
#include "ui/EmbeddedFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPatience{10};
int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Plays one file on a fresh player and waits (bounded) until it is done; the player's end closes
// the device, so the capture is complete afterwards. Returns how long PlayFile held the caller.
double PlayAndWait(const std::string& path, const std::string& name) {
    vesperon::CanberraPlayer player;
    const auto start = Clock::now();
    player.PlayFile(path);
    const double held = MillisecondsSince(start);
    const auto waitStart = Clock::now();
    const bool quiet = player.WaitUntilQuiet(kPatience);
    const double waited = MillisecondsSince(waitStart);
    Check(quiet, name + ": playing finished within " + std::to_string(kPatience.count()) + " s (waited " +
                     std::to_string(waited) + " ms)");
    return held;
}

void Capture(const vesperon::ui::EmbeddedFileNames& names, const std::string& capture) {
    struct Cue {
        const char* name;
        const std::string& path;
    };
    for (const Cue& cue : {Cue{"open cue", names.openCue}, Cue{"task-start cue", names.taskStartCue},
                           Cue{"click cue", names.clickCue}}) {
        std::remove(capture.c_str());
        const auto wav = vesperon::testing::ParseWav(ReadFile(cue.path));
        Check(wav.has_value(), std::string(cue.name) + ": written file is a WAV file");
        if (!wav) continue;
        const double held = PlayAndWait(cue.path, cue.name);
        std::printf("     %s: PlayFile returned after %.3f ms\n", cue.name, held);
        const std::string captured = ReadFile(capture);
        Check(captured.find(wav->data) != std::string::npos,
              std::string(cue.name) + ": its " + std::to_string(wav->data.size()) +
                  " sample bytes reached the device (" + std::to_string(captured.size()) + " bytes captured)");
    }

    // The program ends while a cue plays or has just ended ("Close" plays the click cue and quits):
    // the player goes at every moment of the cue's life, and the process must survive it.
    double slowestEnd = 0;
    for (int delayMs : {0, 1, 3, 10, 30, 100, 300, 600, 900}) {
        auto player = std::make_unique<vesperon::CanberraPlayer>();
        player->PlayFile(names.openCue);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto start = Clock::now();
        player.reset();
        slowestEnd = std::max(slowestEnd, MillisecondsSince(start));
    }
    // Reaching this line is the check: the process did not crash.
    std::printf("ok  : player ended at every moment of a cue; ending took at most %.1f ms\n", slowestEnd);

    // An empty name plays nothing: the device is never opened.
    std::remove(capture.c_str());
    PlayAndWait("", "empty name");
    Check(ReadFile(capture).empty(), "empty name: nothing reached the device");
}

void Silent(const vesperon::ui::EmbeddedFileNames& names) {
    vesperon::CanberraPlayer player;
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        player.PlayFile(i % 2 ? names.clickCue : names.openCue);
        worst = std::max(worst, MillisecondsSince(start));
        Check(player.WaitUntilQuiet(kPatience), "no device: play " + std::to_string(i + 1) + " over");
    }
    // Cues in quick succession, as a user clicking about: each call only hands the name over.
    std::vector<double> held;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        player.PlayFile(names.clickCue);
        held.push_back(MillisecondsSince(start));
    }
    Check(player.WaitUntilQuiet(kPatience), "no device: quick succession over");
    std::sort(held.begin(), held.end());
    worst = std::max(worst, held.back());
    std::printf("     no device: PlayFile held the caller %.3f ms (median of 200 in a row), at most %.3f ms\n",
                held[held.size() / 2], worst);
    Check(worst < 50, "no device: PlayFile returns at once");
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const vesperon::ui::EmbeddedFiles files;
    const auto& names = files.Names();
    Check(!names.openCue.empty() && !names.taskStartCue.empty() && !names.clickCue.empty(),
          "the cues were written to " + files.Folder());
    if (mode == "capture" && argc > 2) {
        Capture(names, argv[2]);
    } else if (mode == "silent") {
        Silent(names);
    } else {
        std::fprintf(stderr, "usage: PlayCue capture FILE | PlayCue silent\n");
        return 2;
    }
    return failures ? 1 : 0;
}
