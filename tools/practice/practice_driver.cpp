/*
 * Starts the practice client and the tool as child processes, acts on them with keyboard events,
 * and reads the results from their windows, the screen and the client's log. The start functions
 * return only once a window is up and its thread is idle, because keys sent earlier could be
 * missed. PickEachCard then joins the parts: it brings the client forward, presses a hotkey and
 * takes the next lock from the log reader. Most waits are loops that test a condition, pause
 * through Wait and give up at a deadline. Children end with their ChildProcess object.
 */
#include "tools/practice/practice_driver.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "framework/text.h"
#include "tools/practice/practice_window.h"
#include "util/pumping_delay.h"

namespace practice {
namespace {

// The pause between two looks, and so roughly how late a condition may be noticed.
constexpr DWORD kPollMs = 10;
// A message box told OK is gone within this, under load too.
constexpr ULONGLONG kBoxClosesWithinMs = 5000;
constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kAnswerTimeoutMs = 5000;

// Carries the filters into the EnumWindows callback and the matches out. A null class or title
// means that this filter is not applied.
struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // TRUE asks for the next window. FALSE would end the whole enumeration, so a window that does
    // not match also returns TRUE.
    if (owner != search.processId) return TRUE;
    char text[256] = "";
    if (search.className) {
        GetClassNameA(window, text, sizeof text);
        // This comparison respects case, unlike the one for static controls below, so callers must
        // spell the class as the system reports it.
        if (lstrcmpA(text, search.className) != 0) return TRUE;
    }
    if (search.title) {
        GetWindowTextA(window, text, sizeof text);
        if (lstrcmpA(text, search.title) != 0) return TRUE;
    }
    search.found.push_back(window);
    return TRUE;
}

// EnumWindows returns only after the last callback, so the search can live on the stack and merely
// borrow the caller's strings. It visits top-level windows, not child controls.
std::vector<HWND> FindWindows(DWORD processId, const char* className, const char* title) {
    WindowSearch search{processId, className, title, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM param) {
    char className[32] = "";
    GetClassNameA(child, className, sizeof className);
    // Only static controls count, so button captions do not get into the text. Case is ignored
    // because class names are not case-sensitive.
    if (lstrcmpiA(className, "Static") != 0) return TRUE;
    // Wide, so that the Chinese half reads as it is shown whatever the code page.
    wchar_t text[4096] = L"";
    // For a control of another process this reads the caption the system keeps and sends the
    // control no message, so a busy program cannot block it. Text beyond the buffer is cut off.
    GetWindowTextW(child, text, static_cast<int>(std::size(text)));
    *reinterpret_cast<std::string*>(param) += framework::CodePageFromWide(text, CP_UTF8);
    return TRUE;
}

// Every child joins one job that ends it when this process ends, also when this process is killed
// (a test over its time): nothing is left behind to answer a later test's window lookups.
HANDLE ChildrenJob() {
    // Made on the first call and kept until this process ends. Closing the last handle of the job
    // is what ends the children, so it must not be closed earlier.
    static const framework::UniqueHandle job = [] {
        framework::UniqueHandle created(CreateJobObjectA(nullptr, nullptr));
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created)
            SetInformationJobObject(created.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return created;
    }();
    return job.get();
}

// Read while another process may be writing it.
std::string ReadSharedFile(const std::string& path) {
    // All three sharing flags are needed: without write sharing the open fails while the writer
    // has the file open, and delete sharing lets others remove or rename it meanwhile.
    framework::UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string contents;
    char chunk[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) contents.append(chunk, read);
    // A file that cannot be opened gives the same empty string as an empty file.
    return contents;
}

}  // namespace

// The result keeps its trailing backslash, so a file name can be appended directly:
// C:\\tests\\run.exe gives C:\\tests\\. With no separator, find_last_of gives npos, npos + 1 wraps
// to 0 and the result is empty.
std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path, length);
    return directory.substr(0, directory.find_last_of("\\/") + 1);
}

// The quotes keep a path with blanks together as the first argument of a command line.
std::string QuotedProgramPath(const char* name) {
    std::string quoted(1, '"');
    quoted += ProgramDirectory();
    quoted += name;
    quoted += '"';
    return quoted;
}

// Gives back an empty child when the process cannot be started, which callers test through its
// process handle. With standardError set, the child's error output goes to that handle.
ChildProcess ChildProcess::Start(const std::string& commandLine, HANDLE standardError) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    framework::UniqueHandle inheritedError;
    if (standardError) {
        HANDLE copy = nullptr;
        // The caller's handle need not be inheritable: the copy is, and it is closed here on
        // return, after the child has received its own.
        DuplicateHandle(GetCurrentProcess(), standardError, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
        inheritedError.reset(copy);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = inheritedError.get();
    }
    // CreateProcess takes a writable command line, so it gets a copy and not the caller's const
    // string.
    std::string mutableLine = commandLine;
    PROCESS_INFORMATION info{};
    ChildProcess child;
    // Suspended until it is in the job, so it cannot start anything of its own outside it.
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, standardError != nullptr, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info))
        return child;
    framework::UniqueHandle thread(info.hThread);
    // Where the job cannot be joined (a Windows 7 test runner's own job), the owner still ends it.
    AssignProcessToJobObject(ChildrenJob(), info.hProcess);
    // The child runs nothing until here, so this has to follow the attempt to join the job and
    // must be reached on every successful start.
    ResumeThread(thread.get());
    child.process_.reset(info.hProcess);
    child.id_ = info.dwProcessId;
    return child;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    // The process held so far is ended before its handle is replaced; otherwise it would run on
    // with no owner here.
    Terminate();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
    return *this;
}

ChildProcess::~ChildProcess() { Terminate(); }

// A wait of 0 ms only asks. The exit code could not tell, because a process may itself end with
// 259, the value of STILL_ACTIVE.
bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) {
    if (!process_) return std::nullopt;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (Running() && GetTickCount64() < deadline) Wait(kPollMs);
    DWORD code = 0;
    // The loop may have stopped on the deadline, so the process is asked again. None therefore
    // means never started, still running or no code to be had, while an exit code of 0 is a real
    // answer.
    if (Running() || !GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
}

bool ChildProcess::WaitUntilIdle(DWORD timeoutMs) {
    // WaitForInputIdle gives 0 only when the process waits for input; a timeout and a failure both
    // count as not idle.
    return process_ && WaitForInputIdle(process_.get(), timeoutMs) == 0;
}

// Does nothing for an empty or finished child, so the destructor and the assignment can call it
// freely.
void ChildProcess::Terminate() {
    if (!Running()) return;
    TerminateProcess(process_.get(), 1);
    // TerminateProcess returns before the process is gone. The wait gives its windows and open
    // files time to go before the caller cleans up or starts another.
    WaitForSingleObject(process_.get(), kAnswerTimeoutMs);
}

// Looks at least once, even with a timeout of 0. Hidden windows are passed over, so a window
// created but not yet shown is waited for.
HWND WaitForProcessWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        for (HWND window : FindWindows(processId, className, title)) {
            if (IsWindowVisible(window)) return window;
        }
        Wait(kPollMs);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

// Unlike WaitForProcessWindow, it looks once and includes hidden windows.
std::vector<HWND> ProcessWindows(DWORD processId, const char* className) {
    return FindWindows(processId, className, nullptr);
}

std::string StaticTexts(HWND window) {
    std::string texts;
    EnumChildWindows(window, CollectStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::string ReadAndCloseMessageBox(DWORD processId, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        for (HWND box : ProcessWindows(processId, "#32770")) {
            const std::string text = StaticTexts(box);
            if (text.empty()) continue;  // found before its text exists
            // Posted, not sent, so this thread does not wait inside the other program's handling
            // of OK. The loop below then watches for the box to go.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            while (IsWindow(box) && GetTickCount64() < deadline + kBoxClosesWithinMs) Wait(kPollMs);
            // The text is returned even if the box outlasts the extra time; an empty string means
            // that no box with text appeared.
            return text;
        }
        Wait(kPollMs);
    } while (GetTickCount64() < deadline);
    return "";
}

bool BringToForeground(HWND window, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        if (GetForegroundWindow() == window) return true;
        // The system may refuse this request, so its result is not relied on: the next pass looks
        // at which window is really in front and asks again.
        SetForegroundWindow(window);
        Wait(kPollMs);
    } while (GetTickCount64() < deadline);
    return GetForegroundWindow() == window;
}

void KeyDown(BYTE virtualKey) { keybd_event(virtualKey, static_cast<BYTE>(MapVirtualKeyA(virtualKey, 0)), 0, 0); }

void KeyUp(BYTE virtualKey) {
    keybd_event(virtualKey, static_cast<BYTE>(MapVirtualKeyA(virtualKey, 0)), KEYEVENTF_KEYUP, 0);
}

// The pause between down and up is what a program that polls the key's state has to see the press
// in.
void PressKey(BYTE virtualKey, DWORD holdMs) {
    KeyDown(virtualKey);
    Wait(holdMs);
    KeyUp(virtualKey);
}

bool HoldKeyUntil(BYTE virtualKey, const std::function<bool()>& seen, DWORD timeoutMs) {
    KeyDown(virtualKey);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Tested before the first pause and again after each one, so a condition that comes true
    // during the last pause still counts. The key is released either way, or it would stay down
    // for whatever runs next.
    bool held = seen();
    for (; !held && GetTickCount64() < deadline; held = seen()) Wait(kPollMs);
    KeyUp(virtualKey);
    return held;
}

void Wait(DWORD ms) { PumpingDelay(static_cast<std::int32_t>(ms)); }

// Reads the screen and not the window's own surface, so a window lying on top changes the answer.
// CLR_INVALID stands for any failure, including a point outside the screen.
COLORREF ScreenColourAt(HWND window, int clientX, int clientY) {
    POINT point{clientX, clientY};
    if (!ClientToScreen(window, &point)) return CLR_INVALID;
    framework::WindowDC screen(nullptr);
    return screen ? GetPixel(screen.get(), point.x, point.y) : CLR_INVALID;
}

bool WaitForCardPointColour(HWND practiceWindow, COLORREF colour, DWORD timeoutMs, POINT cardPoint) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        if (ScreenColourAt(practiceWindow, cardPoint.x, cardPoint.y) == colour) return true;
        // Shorter than the usual pause, since a card's colour may be on the screen only briefly.
        Wait(1);
    } while (GetTickCount64() < deadline);
    return false;
}

TemporaryFile::TemporaryFile(const char* prefix) {
    char directory[MAX_PATH] = "";
    char name[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, directory);
    // Creates the file empty, under a name no other run holds.
    GetTempFileNameA(directory, prefix, 0, name);
    path_ = name;
}

TemporaryFile::~TemporaryFile() { DeleteFileA(path_.c_str()); }

std::string TemporaryFile::Contents() const { return ReadSharedFile(path_); }

// Reads the whole file anew on each call and keeps no position; what was already handed out is
// tracked by NextEvent. Lines that ParseLogLine rejects are left out.
std::vector<LogEvent> PracticeLogReader::Events() const {
    const std::string contents = ReadSharedFile(path_);
    std::vector<LogEvent> events;
    std::size_t at = 0;
    // Only whole lines: the client may be half way through writing the last one.
    for (std::size_t end; (end = contents.find('\n', at)) != std::string::npos; at = end + 1) {
        if (const auto event = ParseLogLine(std::string_view(contents).substr(at, end - at))) events.push_back(*event);
    }
    return events;
}

std::optional<LogEvent> PracticeLogReader::NextEvent(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const auto events = Events();
        // taken_ is an index into all events since the start of the file, so it stays right only
        // while the log grows at its end.
        if (events.size() > taken_) return events[taken_++];
        // Tested after the read, so a timeout of 0 still gives an event that is already in the
        // log.
        if (GetTickCount64() >= deadline) return std::nullopt;
        Wait(kPollMs);
    }
}

std::optional<LogEvent> PracticeLogReader::NextLock(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // All the events passed over share one deadline. Past it 0 is handed on, because the
        // unsigned difference would wrap to a huge wait.
        const auto event = NextEvent(static_cast<DWORD>(deadline > now ? deadline - now : 0));
        // Events of other kinds met on the way are used up, and a later NextEvent will not give
        // them again.
        if (!event || event->kind == LogEvent::Kind::Lock) return event;
    }
}

// On any failure the local client goes out of scope and its process is ended with it, so none
// means that nothing was left running.
std::optional<PracticeClient> StartPracticeClient(int cycleMs, const std::string& logPath, const PracticeLook& look) {
    PracticeClient client;
    client.look = look;
    client.cycleMs = cycleMs;
    std::string commandLine =
        QuotedProgramPath("QuorvelPractice.exe") + " --cycle-ms " + std::to_string(cycleMs) + " --log \"" + logPath + "\"";
    // The default look adds no arguments, which leaves the client to its own defaults.
    if (look != PracticeLook{}) {
        for (const std::string& argument : LookArguments(look)) commandLine += " " + argument;
    }
    client.process = ChildProcess::Start(commandLine);
    if (!client.process) return std::nullopt;
    client.window = WaitForProcessWindow(client.process.id(), kGameWindowClass, kGameWindowTitle, kStartTimeoutMs);
    // Keys sent while its thread is still busy with its first paint (Wine loads fonts then) are
    // taken from the queue late and all at once, too fast for the tool's poll to see them.
    if (!client.window || !client.process.WaitUntilIdle(kStartTimeoutMs) ||
        !WaitForCardPointColour(client.window, kRestingSlotColour, kStartTimeoutMs, {look.pointX, look.pointY}))
        return std::nullopt;
    return client;
}

// A given folder must end in a backslash, because the program name is joined straight on; path_ of
// ToolFolder does. An empty folder means the tool beside this program.
std::optional<RunningTool> StartTool(const std::string& folder) {
    RunningTool tool;
    tool.process = ChildProcess::Start(folder.empty() ? QuotedProgramPath("Quorvel.exe") : "\"" + folder + "Quorvel.exe\"");
    if (!tool.process) return std::nullopt;
    tool.window = WaitForProcessWindow(tool.process.id(), nullptr, "Quorvel", kStartTimeoutMs);
    // The created handler makes no wait that handles messages: once the window answers, the
    // handler has run and the hotkeys, the sampler and docking are on. Its first paint may still
    // keep the thread busy (Wine loads the help text's font then), and a key pressed meanwhile goes
    // down and up between two polls: the tool is ready once its thread waits for input.
    DWORD_PTR answer = 0;
    if (!tool.window ||
        !SendMessageTimeoutA(tool.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) ||
        !tool.process.WaitUntilIdle(kStartTimeoutMs))
        return std::nullopt;
    return tool;
}

// A private folder keeps a run's settings file away from that of other runs. If the folder cannot
// be made, path_ stays empty and the destructor leaves the disk alone.
ToolFolder::ToolFolder(const std::string& settings) {
    char directory[MAX_PATH] = "";
    char name[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, directory);
    // A name no other run holds: the file made for it gives way to the folder.
    GetTempFileNameA(directory, "qtf", 0, name);
    DeleteFileA(name);
    if (!CreateDirectoryA(name, nullptr)) return;
    path_ = std::string(name) + "\\";
    CopyFileA((ProgramDirectory() + "Quorvel.exe").c_str(), (path_ + "Quorvel.exe").c_str(), FALSE);
    // With no settings there is no file at all, which is a different start for the tool from an
    // empty one.
    if (settings.empty()) return;
    // The handle closes at the end of the constructor. It shares nothing, so the tool could not
    // read the file while it was still open.
    framework::UniqueHandle file(CreateFileA((path_ + "Quorvel.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) WriteFile(file.get(), settings.data(), static_cast<DWORD>(settings.size()), &written, nullptr);
}

// Windows does not delete the file of a running program, so the tool started from here must have
// ended first.
ToolFolder::~ToolFolder() {
    if (path_.empty()) return;
    // What the folder can hold: the copy, its settings and the skin library it writes, hidden.
    for (const char* file : {"Quorvel.exe", "Quorvel.ini", "SkinH_EL.dll"}) {
        const std::string name = path_ + file;
        // DeleteFileA refuses a read-only file, so the attributes are cleared before it.
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(name.c_str());
    }
    // Removes only an empty folder: a file with a name not listed above would keep it on the disk.
    RemoveDirectoryA(path_.c_str());
}

PracticeLook OtherClientLook(int jitter) {
    PracticeLook look;
    look.clientWidth = 1280;
    look.clientHeight = 720;
    look.pointX = 593;
    look.pointY = 653;
    // In the order of the Card enum, blue, red, yellow, since the colours are looked up by that
    // number.
    look.colours = {RGB(40, 90, 230), RGB(220, 40, 70), RGB(240, 200, 20)};
    look.jitter = jitter;
    return look;
}

// For the look above, the point line reads Point=593,653 and the yellow line Yellow=240,200,20.
// Blue has no line of its own.
std::string SettingsFileFor(const PracticeLook& look, int tolerance) {
    const auto colour = [&look](Card card) {
        const COLORREF value = look.colours[static_cast<int>(card)];
        return std::to_string(GetRValue(value)) + "," + std::to_string(GetGValue(value)) + "," +
               std::to_string(GetBValue(value));
    };
    return "[Card]\r\nPoint=" + std::to_string(look.pointX) + "," + std::to_string(look.pointY) +
           "\r\nYellow=" + colour(Card::Yellow) + "\r\nRed=" + colour(Card::Red) +
           "\r\nTolerance=" + std::to_string(tolerance) + "\r\n";
}

// Digits serve directly as virtual keys, because the codes of the top row equal their characters.
BYTE HotkeyFor(Card card) {
    switch (card) {
    case Card::Yellow: return '1';
    case Card::Red: return '2';
    case Card::Blue: return '3';
    }
    return 0;
}

// The result is indexed by the Card enum, so blue is at 0 although yellow is picked first. A
// perfect run gives rounds in all three places; a lock of another card adds nothing.
std::array<int, 3> PickEachCard(HWND client, PracticeLogReader& reader, int rounds) {
    std::array<int, 3> locked{};
    for (int i = 0; i < rounds; ++i) {
        for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
            BringToForeground(client);
            // Events already in the log are skipped before the key goes down. Afterwards, a late
            // lock from the pick before could be taken for this one, or this one could be skipped.
            reader.SkipToEnd();
            PressKey(HotkeyFor(card));
            const auto lock = reader.NextLock(5000);
            if (lock && lock->card == card) ++locked[static_cast<int>(card)];
            // A watch that never locked leaves the cycle running: W ends it before the next pick.
            if (!lock) PressKey('W');
            Wait(400);
        }
    }
    return locked;
}

// Taken by value, so the sorting leaves the caller's order as it was.
Summary Summarise(std::vector<std::int64_t> values) {
    Summary summary;
    summary.count = values.size();
    // With no values there is no rank to look up and back() would be undefined, so the summary
    // goes out with a count of 0.
    if (values.empty()) return summary;
    std::sort(values.begin(), values.end());
    const auto rank = [&](double fraction) {
        // The nearest rank, counted from 1: for 10 values the median is the 5th, and p95 is 9.5
        // rounded up, the 10th. The result is a measured value, never an average of two.
        const auto nearest = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
        return values[std::max<std::size_t>(nearest, 1) - 1];
    };
    summary.median = rank(0.5);
    summary.p95 = rank(0.95);
    summary.max = values.back();
    return summary;
}

}  // namespace practice
