#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "share/RigctldInterpreter.h"

namespace zep::test {

// A radio for the server's tests: a report the test sets, and every command and power request
// the server sends, recorded. Safe across threads (the server runs its own).
class RecordingRadio final : public RadioAccess {
  public:
    RecordingRadio() {
        report_.linked = true;
        report_.powered = true;
        report_.vfoHz[0] = 14074000;
        report_.vfoHz[1] = 7074000;
        report_.mode[0] = 12;  // PKTUSB
        report_.mode[1] = 1;   // LSB
        report_.keySpeed = 20;
    }

    RigReport report() const override {
        std::lock_guard lock(mutex_);
        return report_;
    }
    bool send(std::string_view frame) override {
        std::lock_guard lock(mutex_);
        if (refuse_) {
            ++refused_;
            return false;
        }
        frames_.emplace_back(frame);
        return true;
    }
    void setPower(bool on) override {
        std::lock_guard lock(mutex_);
        frames_.push_back(on ? "<power on>" : "<power off>");
    }

    void listenToAnswers(std::function<void(std::string_view frame)> listener) override {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }
    // The radio sends `frame` (without its ";").
    void answer(std::string_view frame) {
        std::function<void(std::string_view)> listener;
        {
            std::lock_guard lock(mutex_);
            listener = listener_;
        }
        if (listener) listener(frame);
    }
    bool listened() const {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(listener_);
    }

    template <class F>
    void change(F&& f) {
        std::lock_guard lock(mutex_);
        f(report_);
    }
    // The send queue is full.
    void refuseSends(bool refuse) {
        std::lock_guard lock(mutex_);
        refuse_ = refuse;
    }
    // How many frames the queue refused.
    int refused() const {
        std::lock_guard lock(mutex_);
        return refused_;
    }
    std::vector<std::string> frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        frames_.clear();
    }

  private:
    mutable std::mutex mutex_;
    RigReport report_;
    std::vector<std::string> frames_;
    bool refuse_ = false;
    int refused_ = 0;
    std::function<void(std::string_view)> listener_;
};

}  // namespace zep::test
