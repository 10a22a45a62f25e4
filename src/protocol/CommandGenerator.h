#pragma once

#include <cstdint>
#include <string>

#include "platform/MessageThread.h"

namespace zep {

// The command generation thread: builds every command from its request message, queues it
// and announces it to the serial sender; it also runs the link's timed sequences (auto-
// information and power switching, the one-second poll, the read walk over every setting,
// the menu walk over every menu item, the keyer-memory reads, the retries of a lost link).
class CommandGenerator final : public MessageThread {
  public:
    CommandGenerator();
    ~CommandGenerator() override;

    // Handles one request as the thread would (tests drive it directly).
    void handle(const Message& m);

    bool readWalkRunning() const { return readWalkRunning_; }
    bool menuWalkRunning() const { return menuWalkRunning_; }
    bool retrying() const { return retrying_; }

  private:
    void toggleAutoInformation();
    void togglePower();
    void powerOn();
    void powerOff();
    void poll();
    void startReadWalk();
    void readWalkStep();
    void startMenuWalk();
    void menuWalkStep();
    void stopMenuWalk();
    // Closes the menu reading box when it waits, clears the menu-reading flag and has the
    // panel redraw what it held back meanwhile.
    void endMenuReading();
    void stopAllWalks();
    // Walk progress: `readsDone` of the walk's reads (read rows, then menu items) are out.
    void reportWalkProgress(int readsDone) const;
    void keyerReadStep();
    void powerOffRead();
    void readIdentity();
    void comKey();
    void startRetries();
    void stopRetries();
    void retryLink();

    // Link sequence state; touched only on this thread.
    int readWalkRow_ = 0;
    int menuWalkNumber_ = 1;
    bool readWalkRunning_ = false;
    bool menuWalkRunning_ = false;
    bool menuWalkFollowsRead_ = false;  // the menu walk is the second half of a read walk
    int powerOffReads_ = 0;
    bool retrying_ = false;
    int64_t retriesSinceMs_ = 0;
    int64_t lastFullRetryMs_ = 0;
    std::string retryDeviceStamp_;  // the device path's node at the last look
};

// Puts `length` bytes of `text` in the send queue and, when the queue took it, announces it
// to the serial sender. Returns whether it was queued.
bool queueCommand(const char* text, int32_t length);
// The same for a zero-terminated text.
bool queueCommand(const char* text);
// For the window thread: queues a finished command and lets the command thread announce it.
bool queueCommandFromWindow(const char* text, int32_t length);

}  // namespace zep
