// The generator of native code the fast executor can be handed (systemUseNativeCode).
#pragma once

struct NativeCompiler;

// The generator for the machine the process runs on, or none where it is not x86-64 Linux.
const struct NativeCompiler* nativeCompilerHere(void);
