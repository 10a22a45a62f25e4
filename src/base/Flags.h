#pragma once

#include <atomic>
#include <cstdint>

// Process-wide flags shared by the threads. Each is a single atomic word: written by one or two
// threads, read by others, never locked.
namespace zep::flags {

// 1 once the menu table is built; both serial threads do no port work before.
inline std::atomic<bool> menuReady{false};
// 1 after the sender wrote "AI1;", 0 after "AI0;" or a link loss.
inline std::atomic<bool> aiRequested{false};
// Set by the sender after every write, cleared by the receiver when it delivers a complete
// frame; read and cleared by the answer watchdog.
inline std::atomic<bool> writtenSinceCheck{false};
// 1 while an error box raised through UM_SHOW_ERROR is open; opening the port is refused then.
inline std::atomic<bool> messageBoxBusy{false};
// 1 while the read walk or the menu read walk runs.
inline std::atomic<bool> menuReading{false};
// 1 while the menu reading box waits.
inline std::atomic<bool> waitBoxOpen{false};
// 1 while the user wants the link up (the COM key switched it on, or --connect): a lost link or
// a port that cannot be opened is then retried.
inline std::atomic<bool> linkWanted{false};
// Auto-information to be restored after power comes back.
inline std::atomic<bool> aiRestorePending{false};
inline std::atomic<int32_t> aiBeforePowerOff{0};

}  // namespace zep::flags
