// Nests done level by level: a counting loop whose body holds straight changes and loops that
// fold. What one pass does depends only on the cells that steer it (the ones its loops test and
// its "-" lower); the cells it only raises never feed back. So once a pass starts from the same
// steering cells as the pass before, every pass after it does what that pass did: the same
// commands, the same rises, and the counter one lower. Passes are carried out one at a time
// (their inner loops folded the same way) until that is seen, then the rest at once.
#pragma once

#include "system/interpreter/fast_code.h"

// Carries out on the tape the passes of the nest at `open`, from the counter at `pointer`, that
// fit in `room` commands (whole passes only); returns their commands, 0 when not one pass fits
// (the tape as it was). *ended: the loop ended (its counter read 0 at its "]").
u64 fastNestRun(const FastCode* code, const FastEntry* open, s32 pointer, u64 room, bool* ended);

// Swaps the cells the last fastNestRun reached with what they held before it: once to show the
// tape as it was before the nest, once more to put back what the nest left.
void fastNestSwap(void);
