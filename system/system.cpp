// The system's entry for the hosts (systemMain is the shell's main).
#include "system/system.h"

#include "system/interpreter/interpreter.h"
#include "system/interpreter/native_code.h"
#include "system/program/commands.h"
#include "system/program/state.h"

static_assert((int)SYSTEM_CODE_CAPACITY == (int)CODE_CAPACITY &&
                  (int)SYSTEM_TAPE_SIZE == (int)TAPE_SIZE &&
                  (int)SYSTEM_LOOP_SLOTS == (int)LOOP_STACK_SIZE,
              "the entry tells the hosts the sizes");
// systemView casts screenUp straight to SystemScreen, so the two enums must agree number for
// number.
static_assert((int)SYSTEM_SCREEN_MENU == (int)SCREEN_UP_MENU &&
                  (int)SYSTEM_SCREEN_SPLIT_EDITOR == (int)SCREEN_UP_SPLIT_EDITOR &&
                  (int)SYSTEM_SCREEN_FULLSCREEN_EDITOR == (int)SCREEN_UP_FULLSCREEN_EDITOR &&
                  (int)SYSTEM_SCREEN_FULLSCREEN_RUN == (int)SCREEN_UP_FULLSCREEN_RUN,
              "the entry names the screens as the system does");

u32 systemCommandButton(u32 character) {
    int command = commandOf(character);
    return command < 0 ? 0 : commands[command].button;
}

size_t systemLoadCode(const char* text, size_t length) {
    return programLoadCode(text, length);
}

void systemRunCode(SystemExecutor executor) {
    // Assigned only once the executor returns: until then lastRun keeps the end and count of the
    // run before, also for a view taken at a poll.
    lastRun.result = executor == SYSTEM_EXECUTOR_PLAIN ? runCodePlain() : runCodeFast();
    lastRun.ran = 1;
}

void systemUseNativeCode(const NativeCompiler* compiler) {
    fastUseNativeCode(compiler);
}

// Tells the two loop stack ends apart by the depth the run left in program, so it relies on that
// depth being untouched since. At depth 99 a "[" makes it 100: full. At -1 a "]" makes it -2:
// empty.
static SystemRunEnd runEndOf(const LastRun& run) {
    if (!run.ran) return SYSTEM_RUN_NONE;
    switch (run.result.end) {
    case RUN_REACHED_END: return SYSTEM_RUN_END;
    case RUN_STEP_LIMIT: return SYSTEM_RUN_STEP_LIMIT;
    case RUN_STOPPED: return SYSTEM_RUN_STOPPED;
    case RUN_LOOP_STACK: break;
    }
    // A "[" that finds the stack full leaves the depth above the last slot; every other bracket
    // that ends a run leaves it below -1.
    return program.loopDepth >= LOOP_STACK_SIZE ? SYSTEM_RUN_STACK_FULL : SYSTEM_RUN_STACK_EMPTY;
}

SystemView systemView(void) {
    // Code, tape and loop stack are handed out by address, so they follow later changes, while the
    // numbers are those of this call.
    return SystemView{program.code,      program.codeLength,      program.cellPointer,
                      program.cells,     program.loopStack,       program.loopDepth,
                      runEndOf(lastRun), lastRun.result.commands, (SystemScreen)screenUp,
                      runNextPosition};
}

// What a snapshot holds, in its bytes.
typedef struct {
    ProgramState program;
    LastRun lastRun;
    ScreenUp screenUp;
    s32 runNextPosition;
    PrintConsole consoles[3]; // the editor's, the output's, the information's
} SavedState;

static_assert(sizeof(SavedState) <= SYSTEM_SNAPSHOT_BYTES, "a snapshot holds the whole state");

// In the order of SavedState's consoles: save and restore pair the two arrays by index.
static PrintConsole* const savedConsoles[3] = {&editorConsole, &outputConsole, &infoConsole};

void systemSave(SystemSnapshot* snapshot) {
    SavedState* saved = (SavedState*)snapshot->bytes;
    saved->program = program;
    saved->lastRun = lastRun;
    saved->screenUp = screenUp;
    saved->runNextPosition = runNextPosition;
    for (int i = 0; i < 3; i++)
        saved->consoles[i] = *savedConsoles[i];
}

// Overwrites the state in place, so pointers from an earlier systemView still lead to it and show
// the restored data. The running count of commands is in runBudget, outside the snapshot: at a
// poll it is put back by the rewind the host asks for.
void systemRestore(const SystemSnapshot* snapshot) {
    const SavedState* saved = (const SavedState*)snapshot->bytes;
    program = saved->program;
    lastRun = saved->lastRun;
    screenUp = saved->screenUp;
    runNextPosition = saved->runNextPosition;
    for (int i = 0; i < 3; i++)
        *savedConsoles[i] = saved->consoles[i];
}
