#pragma once
// The Windows cost model: what a copy of Quorvel.exe pays at a player's Windows, put in from outside
// the tool. The copy's import of OLEAUT32.dll is renamed to qcost.dll, which forwards that DLL's one
// import and, while it loads, points the exe's imports of a few system calls at its own:
//   - a read of the screen's DC (GetPixel, BitBlt, StretchBlt on a DC of GetDC(NULL) or of the
//     desktop window) first waits the given time, as a composited desktop makes it wait;
//   - timers, sleeps, timed waits and the tick count run on the 15.625 ms system tick;
//   - key reads and the UI thread's waits are counted for the benchmark.
// The model reads its costs from the environment the tool starts with; the counters are shared
// memory named after the tool's process id, which the benchmark opens.

#include <windows.h>

#include <string>

namespace cost_model {

inline constexpr char kDllName[] = "qcost.dll";
// The import it takes the place of, and the only function the exe imports from it.
inline constexpr char kReplacedDll[] = "OLEAUT32.dll";
inline constexpr char kForwardedFunction[] = "OleLoadPicture";

// Milliseconds each screen read waits (0: none).
inline constexpr wchar_t kReadMsVariable[] = L"QUORVEL_MODEL_READ_MS";
// "1": timers, sleeps and timed waits on the system tick.
inline constexpr wchar_t kTickVariable[] = L"QUORVEL_MODEL_TICK";
inline constexpr double kTickMs = 15.625;

// A burst of key reads of one thread, each within this of the one before, is one poll when it reads
// at least kPollKeysAtLeast keys (a single key read, as the calibration's F8, is not a poll).
inline constexpr LONGLONG kBurstGapUs = 1000;
inline constexpr LONG kPollKeysAtLeast = 4;
// A waiting call that returns this long after it was made or later has blocked; one that finds its
// message or object ready comes back within a request to the system (tens of microseconds here).
inline constexpr double kBlockedMs = 0.2;

// One thread that reads key states: written by that thread only.
struct KeyReader {
    DWORD threadId;
    LONG polls;
    LONG maxGapUs;  // the longest time from one poll's start to the next since epochSeen began
    LONG epochSeen;
    LONGLONG lastPollUs, burstStartUs, lastReadUs;
    LONG burstKeys;
};

inline constexpr int kMaxKeyReaders = 16;

struct Counters {
    LONG importsTaken;  // the exe imports now answered by the model
    LONG readWaitMs;
    LONG onTick;
    DWORD uiThreadId;
    // The UI thread's waiting calls (message waits, object waits, sleeps): their returns, and the
    // returns of those that blocked, its wake-ups.
    LONG uiWaitReturns;
    LONG uiWakeUps;
    LONG screenReads;
    // The benchmark raises it to start a new measure: each reader's longest gap then starts again.
    LONG epoch;
    KeyReader readers[kMaxKeyReaders];
};

inline std::wstring CountersName(DWORD processId) {
    return L"Local\\QuorvelCostModel." + std::to_wstring(processId);
}

}  // namespace cost_model
