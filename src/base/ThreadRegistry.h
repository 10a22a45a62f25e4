#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/MessageThread.h"

namespace zep {

enum class ThreadId {
    SerialReceiver,
    AnswerAnalyser,
    SerialSender,
    CommandGenerator,
    MenuLoader,
    Count
};

// The process-wide registry of the worker threads. Any code may post to a registered thread;
// a post to a thread that is missing or has ended is dropped.
class ThreadRegistry {
  public:
    ThreadRegistry() = default;
    ~ThreadRegistry();
    ThreadRegistry(const ThreadRegistry&) = delete;
    ThreadRegistry& operator=(const ThreadRegistry&) = delete;

    // Registers `thread` under `id` and starts it. An earlier thread under the same id must
    // have been stopped; it is kept until clear() so late posts to it stay harmless.
    void start(ThreadId id, std::unique_ptr<MessageThread> thread);
    bool post(ThreadId id, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // The stop routine: while the thread runs, post it UM_THREAD_QUIT every `retryMs`, at most
    // `maxRetries` + 2 times. True when it ended (it is joined); false when it was given up on
    // (it is left running, detached, and its object is never destroyed).
    bool stop(ThreadId id, int maxRetries = 50, int retryMs = 100);
    bool running(ThreadId id) const;
    MessageThread* get(ThreadId id) const;
    // Asks every thread still running to quit, joins and frees those that end within a second
    // and forgets the rest (they keep running, their objects are never destroyed).
    void clear();

  private:
    static constexpr size_t kCount = static_cast<size_t>(ThreadId::Count);
    std::array<std::atomic<MessageThread*>, kCount> current_{};
    mutable std::mutex mutex_;
    std::array<std::unique_ptr<MessageThread>, kCount> owned_{};
    std::array<std::unique_ptr<MessageThread>, kCount * 4> retired_{};
};

ThreadRegistry& threads();

}  // namespace zep
