// The bench's reference for code that cannot be folded: a plain interpreter at the machine's limit.
// Each position of the code buffer is decoded once into one operation and dispatched by computed
// goto; every command is counted and checked against the step limit and the poll as the plain
// stepper does; "]" jumps to the "[" its brackets pair it with when its slot holds that position.
// It leaves the same state and output as the plain stepper.
#pragma once

#include "system/interpreter/interpreter.h"

RunResult runCodeReference(void);
