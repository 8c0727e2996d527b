#pragma once

#include "engine/SoundPlayer.h"
#include "engine/Task.h"

namespace vesperon::ui {

struct EmbeddedFileNames;

enum class Cue {
    Open,       // a window opens
    TaskStart,  // a countdown starts
    Click,      // a button or link is pressed
};

// The program's three sounds, played while the sounds option is on.
class Cues {
public:
    Cues(SoundPlayer& player, const EmbeddedFileNames& files, const AppOptions& options)
        : player_(player), files_(files), options_(options) {}
    void Play(Cue cue) const;

private:
    SoundPlayer& player_;
    const EmbeddedFileNames& files_;
    const AppOptions& options_;
};

}  // namespace vesperon::ui
