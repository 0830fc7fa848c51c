#pragma once
#include <sys/types.h>

// fork() for a child that plays the game. The child gets none of the parent's threads: had
// OpenAL's mixer thread held the device's lock at that moment, the child's first sound would
// wait for it forever. The mixer is paused over the fork, so no lock is held; the parent's
// mixing resumes at once, the child's device stays paused (it never mixes anyway).
pid_t ForkWithMixerPaused();
