#pragma once

namespace vesperon {

// Gives the pages the heap keeps free back to the system (after start-up, which leaves many behind
// while the program then sits in the tray for hours).
void ReturnFreedMemory();

}  // namespace vesperon
