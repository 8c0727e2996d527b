#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/SoundPlayer.h"

struct ca_context;

namespace vesperon {

// Plays WAV files through libcanberra, asynchronously; silent where no sound device exists.
// libcanberra is reached from one worker thread of its own, started with the first cue: opening
// the sound server can take tens of milliseconds (longer when a server hangs), and the GUI thread
// must not wait for that. A cue asked for while another plays takes its place.
class CanberraPlayer final : public SoundPlayer {
public:
    CanberraPlayer();
    ~CanberraPlayer() override;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;

    // Hands the file to the worker and returns at once; an empty path plays nothing.
    void PlayFile(const std::string& path) override;

    // Waits until no cue is waiting or playing, at most `timeout`; true when all is quiet.
    // For tests and benchmarks: the program itself never waits for a sound.
    bool WaitUntilQuiet(std::chrono::milliseconds timeout);

private:
    void Run();
    void Finished(std::uint32_t id);
    static void OnFinished(ca_context* context, std::uint32_t id, int error, void* self);

    std::mutex mutex_;
    std::condition_variable wake_;   // the worker: a new cue or the end
    std::condition_variable quiet_;  // WaitUntilQuiet: a cue finished
    std::optional<std::string> pending_;
    bool stop_ = false;
    bool busy_ = false;           // the worker is handing a cue to libcanberra
    std::uint32_t started_ = 0;   // the id of the last cue started (each cue gets the next id)
    std::uint32_t finished_ = 0;  // the highest id reported finished, cancelled or failed
    std::thread worker_;          // owns the ca_context; started with the first cue
};

}  // namespace vesperon
