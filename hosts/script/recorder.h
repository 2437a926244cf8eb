// Recordings: the held buttons of every frame of a session, written as a script that the headless
// host replays, to the file of --record and to the session's own file (kept for --resume). Hosts
// that record sample the buttons once per frame, as a replay does. The lines go out as the session
// goes: frames in a row that hold the same buttons within a second, the frame of a run when the run
// first polls. A file holds whole lines only: a write that fails (a full disk) leaves the lines
// before it, and that file's recording stops there.
#pragma once

#include <stdint.h>

#include <string>

enum RecordFile {
    RECORD_FILE,    // --record FILE
    RECORD_SESSION, // the session's own file, kept for --resume
};

bool recorderOpen(const char* path, std::string& reason);
// The session's own file, open for writing at fd (the recorder closes it).
void recorderOpenSession(int fd);
bool recorderActive(void);
// Why that file's recording stopped early (the failed write's reason); empty while none has.
const std::string& recorderFailure(RecordFile which = RECORD_FILE);
// A resumed session carries on from a recording: its lines (whole lines, the `close` left out),
// which hold `frames` frames, go first into every file, and the new frames follow them.
void recorderContinue(const std::string& lines, uint64_t frames);
// The buttons held during the frame that has just ended.
void recorderEndFrame(uint32_t buttons);
// Writes the line of the frame in progress now, which holds `buttons` (a run is going on in it);
// its end then adds nothing.
void recorderWriteFrame(uint32_t buttons);
// A comment at the current frame.
void recorderNote(const char* text);
// `stop N` after the frame that has just ended: a run of that frame carried out N commands and
// was stopped.
void recorderStop(uint64_t commands);
// The session is asked to close during the current frame: writes what is pending and `close`.
void recorderClose(void);

// The recording's text is also kept in memory while `keep` (a session's, so that it can be cut
// back); off, the text kept is dropped.
void recorderKeepText(bool keep);
// The text written so far (the frames in a row not written yet left out).
const std::string& recorderText(void);
// The frames that have ended.
uint64_t recorderFrames(void);
// Cuts the recording back to its first `frames` frames (at most those that have ended), in memory
// and in every file: each file is cut back to the whole lines before the cut, then a shorter line
// for the frames of the line the cut falls into, so that a file always ends on a whole line.
// Returns the text kept.
const std::string& recorderCutTo(uint64_t frames);
