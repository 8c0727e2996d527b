#pragma once

// Start-up marks for bench/startup_profile.sh: with VESPERON_STARTUP_PROFILE set, each mark prints
// the wall-clock moment and its name to stderr, so the bench can subtract the moment of exec. Unset
// (always, outside the bench), a mark costs one branch.

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vesperon {

inline void StartupMark(const char* name) {
    static const bool enabled = std::getenv("VESPERON_STARTUP_PROFILE") != nullptr;
    if (!enabled) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "startup-mark %lld.%09ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec, name);
}

}  // namespace vesperon
