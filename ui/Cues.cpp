/*
 * Maps each cue to the path of its sound file and hands that path to the player, but only while
 * sounds are on.
 */
#include "ui/Cues.h"

#include "ui/AppContext.h"

namespace vesperon::ui {

void Cues::Play(Cue cue) const {
    // The option is read through a reference on every call, so turning sounds off affects the next
    // cue.
    if (!options_.sounds) return;
    switch (cue) {
    case Cue::Open: player_.PlayFile(files_.openCue); return;
    case Cue::TaskStart: player_.PlayFile(files_.taskStartCue); return;
    case Cue::Click: player_.PlayFile(files_.clickCue); return;
    }
}

}  // namespace vesperon::ui
