#pragma once

namespace vesperon {

// One heap for all threads, set before the first thread starts. glibc gives each thread that
// allocates (Qt's X event reader, the D-Bus connection's thread) a heap of its own that keeps its
// own free pages; those threads allocate a little with each X event or bus message, so sharing
// the main heap costs no speed and keeps their heaps out of the program's memory all day.
void ShareOneHeap();

// Gives the pages the heap keeps free back to the system (after start-up, which leaves many behind
// while the program then sits in the tray for hours).
void ReturnFreedMemory();

}  // namespace vesperon
