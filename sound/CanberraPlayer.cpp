#include "sound/CanberraPlayer.h"

namespace vesperon {

// Placeholder until the libcanberra player lands: plays nothing.
CanberraPlayer::CanberraPlayer() = default;
CanberraPlayer::~CanberraPlayer() = default;
void CanberraPlayer::PlayFile(const std::string&) {}

}  // namespace vesperon
