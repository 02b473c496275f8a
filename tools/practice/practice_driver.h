#pragma once
// Driving the practice client and the tool from another process, as a player would: for the
// end-to-end tests and the reaction benchmark. Every wait handles the calling thread's messages.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "tools/practice/practice_log.h"
#include "tools/practice/practice_options.h"

namespace practice {

// The directory of the running program, ending in a backslash: the tool and the client are built
// beside the tests and the benchmarks.
std::string ProgramDirectory();
// A program of that name in ProgramDirectory, quoted for a command line.
std::string QuotedProgramPath(const char* name);

// A started program, ended when its owner goes if it is still running, so a failed test leaves
// nothing behind.
class ChildProcess {
public:
    // commandLine: the program's quoted path and its arguments. standardError, when given, is
    // inherited as the child's stderr. An owner of nothing when the program cannot be started.
    static ChildProcess Start(const std::string& commandLine, HANDLE standardError = nullptr);

    ChildProcess() = default;
    ChildProcess(ChildProcess&&) = default;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    explicit operator bool() const { return static_cast<bool>(process_); }
    DWORD id() const { return id_; }
    bool Running() const;
    // The exit code once the program has ended within timeoutMs; none while it still runs.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs);
    // Until the program waits for input with none pending; false when timeoutMs passes first.
    bool WaitUntilIdle(DWORD timeoutMs);
    void Terminate();

private:
    framework::UniqueHandle process_;
    DWORD id_ = 0;
};

// A visible top-level window of that process with that class and title, waited for; 0 if none came.
HWND WaitForProcessWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs);
// Every top-level window of the process with that class (message boxes are "#32770").
std::vector<HWND> ProcessWindows(DWORD processId, const char* className);
// The texts of a window's static children, UTF-8: what a message box says.
std::string StaticTexts(HWND window);
// The texts of the first message box with a text that the process shows within timeoutMs, which is
// then closed as the player's OK closes it (returns once it is gone); empty when none showed.
std::string ReadAndCloseMessageBox(DWORD processId, DWORD timeoutMs);

// Gives the window the keyboard focus; false when it did not get it within timeoutMs.
bool BringToForeground(HWND window, DWORD timeoutMs = 2000);
// Keys go down and up as a keyboard sends them, with their scan codes, to the focused window.
void KeyDown(BYTE virtualKey);
void KeyUp(BYTE virtualKey);
// Down and up again, held long enough for any poller to see it (Wine answers GetAsyncKeyState
// from a 50 ms cache).
void PressKey(BYTE virtualKey, DWORD holdMs = 100);
// Down until seen() holds or timeoutMs has passed, then up; whether seen() held. For a key that a
// poller must see whatever its pace: on a busy machine its next poll can come after a press of any
// fixed length is over.
bool HoldKeyUntil(BYTE virtualKey, const std::function<bool()>& seen, DWORD timeoutMs);
// Waits, handling messages.
void Wait(DWORD ms);
// The colour on the screen at a client point of a window; CLR_INVALID when it cannot be read.
COLORREF ScreenColourAt(HWND window, int clientX, int clientY);
// Watches the practice client's card point on the screen until it shows the colour; false when
// timeoutMs passes first.
bool WaitForCardPointColour(HWND practiceWindow, COLORREF colour, DWORD timeoutMs,
                            POINT cardPoint = {PracticeLook{}.pointX, PracticeLook{}.pointY});

// A file name in the temporary directory, removed when its owner goes.
class TemporaryFile {
public:
    explicit TemporaryFile(const char* prefix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    std::string Contents() const;

private:
    std::string path_;
};

// The practice client's log as it grows.
class PracticeLogReader {
public:
    explicit PracticeLogReader(std::string path) : path_(std::move(path)) {}
    // Every event written so far.
    std::vector<LogEvent> Events() const;
    // The next event after those already taken, waited for; none when timeoutMs passes first.
    std::optional<LogEvent> NextEvent(DWORD timeoutMs);
    // The next lock after those already taken, skipping cycle starts.
    std::optional<LogEvent> NextLock(DWORD timeoutMs);
    // Takes every event written so far unseen.
    void SkipToEnd() { taken_ = Events().size(); }

private:
    std::string path_;
    std::size_t taken_ = 0;
};

// The practice client started with a cycle period, a log and a look, with its window up.
struct PracticeClient {
    ChildProcess process;
    HWND window = nullptr;
    PracticeLook look;
    int cycleMs = 0;  // how long each card shows
};
std::optional<PracticeClient> StartPracticeClient(int cycleMs, const std::string& logPath,
                                                  const PracticeLook& look = {});

// The tool started with its main window up: from beside this program, or the copy in folder (a
// folder of its own, with a Quorvel.ini of the test's, ending in a backslash).
struct RunningTool {
    ChildProcess process;
    HWND window = nullptr;
};
std::optional<RunningTool> StartTool(const std::string& folder = "");

// A folder of its own in the temporary directory holding a copy of Quorvel.exe and, when
// settings is not empty, a Quorvel.ini with that text; removed with all it holds when its owner goes.
class ToolFolder {
public:
    explicit ToolFolder(const std::string& settings);
    ~ToolFolder();
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;
    const std::string& path() const { return path_; }  // ends in a backslash

private:
    std::string path_;
};

// A 1280 x 720 client whose card shows at (593, 653) in colours of its own: another resolution and HUD.
PracticeLook OtherClientLook(int jitter = 0);
// The Quorvel.ini text that has the tool read the look's card point and colours, with that tolerance.
std::string SettingsFileFor(const PracticeLook& look, int tolerance);

// The hotkey that picks a card: 1 yellow, 2 red, 3 blue.
BYTE HotkeyFor(Card card);

// Picks yellow, red and blue in turn, rounds times, with the client in front, and counts for each
// card (indexed by Card) the locks of the card asked for.
std::array<int, 3> PickEachCard(HWND client, PracticeLogReader& reader, int rounds);

struct Summary {
    std::size_t count = 0;
    std::int64_t median = 0, p95 = 0, max = 0;
};
// Nearest-rank median and 95th percentile, and the maximum; all 0 for no values.
Summary Summarise(std::vector<std::int64_t> values);

}  // namespace practice
