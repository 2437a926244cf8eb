// The Program state as text lines, what the script line `state` prints and the inspectors show:
//     code N COMMANDS    ("code 0" when none are stored)
//     pointer P
//     depth D
//     stack S0 S1 ...    (slots 0 to the depth, at most 99, bottom first)
//     tape I:V ...       (every cell that is not 0, by index)
//     run none | run end C | run early C   (C: the commands the last run carried out)
#pragma once

#include <string>

#include "system/system.h"

std::string stateText(const SystemView& view);
