#pragma once

#include <string>

namespace vesperon {

// Plays a sound file without waiting for it; a new sound takes the place of one still playing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the WAV file at this path; failures are silent.
    virtual void PlayFile(const std::string& path) = 0;
};

}  // namespace vesperon
