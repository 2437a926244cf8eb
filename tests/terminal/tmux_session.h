// pocketbf --terminal in tmux sessions of a known size: keys sent, what tmux shows read back, and
// the screens that the headless host prints for the same buttons.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using Row = std::u32string;
using Rows = std::vector<Row>;

std::string quote(const std::string& text);
std::string runOutput(const std::string& command);
Row decodeUtf8(const std::string& text);
Rows splitRows(const std::string& text);
std::string readFile(const std::string& path);

struct Screens {
    Rows top, bottom;
    std::string state; // the `state` lines at the same frame
};

// The screens and the state the headless host prints at the end of script.
Screens headless(const std::string& script, const std::string& folder,
                 const std::string& arguments = "");

// The processes of the session (the setsid kind) led by leader, zombies aside: a pane's shell and
// all it started, the ones whose parent has gone included.
std::vector<int> sessionProcesses(int leader);
// A file that stands for the process pid, whatever pid is given to later (a pidfd); -1: none.
int openProcess(int pid);
// Whether the process of pidfd has ended within patience.
bool endsWithin(int pidfd, std::chrono::milliseconds patience);

// pocketbf --terminal in a tmux session of its own, with a shell after it that records its
// exit status and the terminal's modes. However the test ends (the destructor, or the test's
// process dying), a keeper ends the tmux server and then every process of the pane.
class Session {
  public:
    // arguments may name files in dir as DIR; environment goes before the program's name.
    Session(const std::string& name, int columns, int rows, std::string arguments = "",
            bool interactiveShell = false, const std::string& environment = "");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void run(const std::string& command);
    void keys(const std::string& keys);
    void text(std::string text);
    void resize(int columns, int rows);
    Rows capture();
    // With the cells' colours as escape sequences.
    std::string captureColours();

    // Waits until what tmux shows passes check; false when it never does.
    bool waitFor(const std::function<bool(const Rows&)>& check);
    bool waitForText(const std::u32string& text);
    // The exit status, once the program has ended (-1 when it does not end).
    int status();
    std::string modes();
    // Waits for the interactive shell to write a file; its text, empty if it never came.
    std::string waitForFile(const std::string& name);
    // The pid of pocketbf: the child of the pane's shell.
    int programPid();
    // The pseudo-terminal of the pane.
    std::string paneTty();
    // The pid of the pane's shell, which leads the pane's session of processes.
    int panePid();

    std::string dir;

  private:
    void startKeeper();

    std::string tmux;
    int keeperPipe = -1; // its end closes when the test ends, however it ends
    int keeperDone = -1; // closes when the keeper has ended everything
};

// The text of the file at path once it holds text (as the program writes it out); what it holds
// when it does not within the patience.
std::string waitForFileWith(const std::string& path, const std::string& text);

// Whether stty's report shows the modes a shell needs: echo, lines, signal keys.
bool modesRestored(const std::string& modes);

// What tmux shows, as text for a failure message.
std::string shownText(const Rows& rows);
