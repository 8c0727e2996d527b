#pragma once

#include "engine/SoundPlayer.h"

namespace vesperon {

// Plays WAV files through libcanberra, asynchronously; silent where no sound device exists.
class CanberraPlayer final : public SoundPlayer {
public:
    CanberraPlayer();
    ~CanberraPlayer() override;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;

    void PlayFile(const std::string& path) override;

private:
    struct ca_context* context_ = nullptr;
};

}  // namespace vesperon
