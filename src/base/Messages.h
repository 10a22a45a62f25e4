#pragma once

#include <cstdint>

#include "platform/MessageThread.h"

// Message ids. 0x81xx: thread framework and link control; 0x83xx: display updates to the
// main window and walk control to the command thread; 0x85xx-0x86xx: command requests.
namespace zep {

inline constexpr uint32_t UM_FRAME_RECEIVED = 0x8102;
inline constexpr uint32_t UM_SEND_NEXT = 0x8103;
// To the serial receiver: look at the line now (the port has just opened).
inline constexpr uint32_t UM_READ_TICK = 0x8104;
// UM_THREAD_QUIT (0x8105) lives with MessageThread.
inline constexpr uint32_t UM_MENU_LOAD = 0x8106;
inline constexpr uint32_t UM_READ_WALK_STEP = 0x8107;
inline constexpr uint32_t UM_MENU_WALK_STEP = 0x8108;
inline constexpr uint32_t UM_SHOW_ERROR = 0x8109;
inline constexpr uint32_t UM_AI_CAME_ON = 0x810A;
inline constexpr uint32_t UM_LINK_LOST = 0x810C;
inline constexpr uint32_t UM_ROTATOR_POLL = 0x810D;
inline constexpr uint32_t UM_KEYER_READ_STEP = 0x810F;
// To the command thread: the COM key (link on, off, or retries stopped); start retrying a lost
// link; one retry (the retry timer's tick).
inline constexpr uint32_t UM_COM_KEY = 0x8110;
inline constexpr uint32_t UM_START_RETRIES = 0x8111;
inline constexpr uint32_t UM_RETRY_LINK = 0x8112;
inline constexpr uint32_t UM_MENU_UPDATED = 0x830B;
inline constexpr uint32_t UM_START_READ_WALK = 0x834B;
inline constexpr uint32_t UM_STOP_WALKS = 0x834C;
inline constexpr uint32_t UM_START_MENU_WALK = 0x834F;
inline constexpr uint32_t UM_POWER_ON_READ = 0x8350;
inline constexpr uint32_t UM_POWER_OFF_READ = 0x8351;
inline constexpr uint32_t UM_READ_IDENTITY = 0x8352;
inline constexpr uint32_t UM_POLL = 0x8569;
inline constexpr uint32_t UM_QUEUED_COMMAND = 0x856A;
inline constexpr uint32_t UM_SEND_MENU_EDITS = 0x8529;
inline constexpr uint32_t UM_WAIT_DONE = 0x8803;

// Display updates the panel holds back while the menu-reading flag is set: the notch, the
// contour and pitch knobs, the modes with the shift bar and notch marks, the width and
// tuning-offset bars. Their values arrive during the walks, so the command thread posts them
// again whenever the walks end or stop.
inline constexpr uint32_t kHeldDisplayUpdates[] = {0x8305, 0x8307, 0x8322, 0x8345, 0x834D};

// Requests of the link sequences to the command thread.
inline constexpr uint32_t UM_TOGGLE_AI = 0x8501;
inline constexpr uint32_t UM_TOGGLE_POWER = 0x8502;
inline constexpr uint32_t UM_START_KEYER_READS = 0x8652;
// Switches the power on (lParam 1) or off (lParam 0) whatever the mirror says; for the
// network clients, whose sets are absolute.
inline constexpr uint32_t UM_SET_POWER = 0x8653;

// Front panel messages: dials and knobs (wParam the angle), readout highlights (wParam the
// digit), label lamps (wParam lit, lParam the label), the "Exit" command.
inline constexpr uint32_t UM_MAIN_DIAL = 0x85C8;
inline constexpr uint32_t UM_MAIN_HIGHLIGHT = 0x85C9;
inline constexpr uint32_t UM_SUB_HIGHLIGHT = 0x85CA;
inline constexpr uint32_t UM_SUB_DIAL = 0x85CB;
inline constexpr uint32_t UM_EXIT = 0x85D1;
inline constexpr uint32_t UM_LABEL_LAMP = 0x85D2;
inline constexpr uint32_t UM_CLAR_KNOB = 0x85D4;
inline constexpr uint32_t UM_VRF_KNOB = 0x85D5;

// Key lamps: 0x8577 + control id for ids 1-39, 0x8576 + id for ids 41-81; wParam 0 released,
// 1 pressed.
inline constexpr uint32_t UM_KEY_LAMP_FIRST = 0x8578;
inline constexpr uint32_t UM_KEY_LAMP_LAST = 0x85C7;

// Close notifications of the panel's windows, sent synchronously to the main window so that it
// can destroy the window. UM_KEYPAD_CLOSED carries the entered frequency (0 = cancelled).
inline constexpr uint32_t UM_KEYPAD_CLOSED = 0x85CC;
inline constexpr uint32_t UM_COM_SELECT_CLOSED = 0x85CD;
inline constexpr uint32_t UM_BAUD_RATE_CLOSED = 0x85CE;
inline constexpr uint32_t UM_COMMAND_SEND_CLOSED = 0x85CF;
inline constexpr uint32_t UM_MENU_LIST_CLOSED = 0x85D3;
inline constexpr uint32_t UM_PLAYBACK_CLOSED = 0x85D6;
inline constexpr uint32_t UM_CW_CLOSED = 0x85D7;
inline constexpr uint32_t UM_REPEATER_CLOSED = 0x85D8;
inline constexpr uint32_t UM_ROTATOR_CLOSED = 0x85D9;
inline constexpr uint32_t UM_EQUALISER_CLOSED = 0x85DB;

// Main-window timer ids.
namespace timer {
inline constexpr uint32_t kReadWalk = 4;
inline constexpr uint32_t kMenuWalk = 5;
inline constexpr uint32_t kMainReadout = 6;
inline constexpr uint32_t kSubReadout = 7;
inline constexpr uint32_t kPoll = 8;
inline constexpr uint32_t kStartupPaint = 11;
inline constexpr uint32_t kFullRedraw = 13;
inline constexpr uint32_t kPeakHold = 14;
inline constexpr uint32_t kSplash = 15;
inline constexpr uint32_t kWatchdog = 17;
inline constexpr uint32_t kRotatorPoll = 20;
inline constexpr uint32_t kPowerOnRead = 23;
inline constexpr uint32_t kPowerOffRead = 24;
inline constexpr uint32_t kKeyerRead = 25;
inline constexpr uint32_t kLinkRetry = 26;
inline constexpr uint32_t kMacro = 30;
}  // namespace timer

}  // namespace zep
