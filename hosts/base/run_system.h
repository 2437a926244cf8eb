// Starting the system on a host: the stand-in reset with the host plugged in, standard output
// routed to the current console, the system's main run to its end.
#pragma once

#include "platform/host.h"

// Runs the system on host and returns its exit status; what is still routed is written out.
int runSystem(const Host* host, u64 stepLimit);
