// The terminal host: both screens in a text terminal.
#pragma once

#include "hosts/session/session.h"

// Runs the system in the terminal and returns the process's exit status.
int terminalRun(const SessionSettings& settings);
