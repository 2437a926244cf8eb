// What both code generators ask of a stretch or a loop body before they write it out in their own
// way: whether its changes are all "+" and "-" on cells (no output among them).
#pragma once

#include "system/interpreter/fast_code.h"

static inline bool onlyCellChanges(const FastChange* change, s32 count) {
    for (s32 i = 0; i < count; i++)
        if (change[i].kind != KIND_ADD && change[i].kind != KIND_SUB) return false;
    return true;
}
