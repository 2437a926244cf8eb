// --sessions: the sessions kept for --resume, newest first.
#pragma once

// Lists them on standard output and returns the process's status.
int sessionsList(void);
