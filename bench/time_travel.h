// What going back costs in a session: a rewind of an hour of frames, from the key let go to the
// session live again (the system started again and the frames kept replayed without drawing).
#pragma once

// Seconds a rewind of a session of `frames` frames (a key every second) takes, the last frame
// given back; the median of `runs`.
double rewindSeconds(unsigned long frames, int runs);
