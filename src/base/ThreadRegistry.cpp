#include "base/ThreadRegistry.h"

#include "platform/Clock.h"

namespace zep {

namespace {
size_t index(ThreadId id) {
    return static_cast<size_t>(id);
}
}  // namespace

ThreadRegistry::~ThreadRegistry() {
    clear();
}

void ThreadRegistry::start(ThreadId id, std::unique_ptr<MessageThread> thread) {
    MessageThread* raw = thread.get();
    {
        std::lock_guard lock(mutex_);
        if (auto& old = owned_[index(id)]) {
            for (auto& slot : retired_) {
                if (!slot) {
                    slot = std::move(old);
                    break;
                }
            }
            // No room to retire it: leave it alive rather than destroy a thread in use.
            if (old) (void)old.release();
        }
        owned_[index(id)] = std::move(thread);
    }
    current_[index(id)].store(raw, std::memory_order_release);
    raw->start();
}

bool ThreadRegistry::post(ThreadId id, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    MessageThread* t = current_[index(id)].load(std::memory_order_acquire);
    return t != nullptr && t->post(message, wParam, lParam);
}

MessageThread* ThreadRegistry::get(ThreadId id) const {
    return current_[index(id)].load(std::memory_order_acquire);
}

bool ThreadRegistry::running(ThreadId id) const {
    MessageThread* t = get(id);
    return t != nullptr && !t->hasEnded();
}

bool ThreadRegistry::stop(ThreadId id, int maxRetries, int retryMs) {
    MessageThread* t = get(id);
    if (t == nullptr) return true;
    for (int i = 0;; ++i) {
        if (t->hasEnded()) {
            t->join();
            return true;
        }
        t->post(UM_THREAD_QUIT);
        if (i > maxRetries) break;
        // A short real wait lets the thread reach its quit message; the rest of the retry
        // period passes on the process clock (which tests may drive by hand).
        const int quick = retryMs < 5 ? retryMs : 5;
        if (t->waitEnded(quick)) continue;
        clock().sleepMs(retryMs - quick);
    }
    // The thread would not end: it keeps running on its own and its object stays alive.
    std::lock_guard lock(mutex_);
    t->detach();
    if (owned_[index(id)].get() == t) (void)owned_[index(id)].release();
    return false;
}

void ThreadRegistry::clear() {
    std::lock_guard lock(mutex_);
    for (auto& c : current_)
        c.store(nullptr);
    auto drop = [](std::unique_ptr<MessageThread>& p) {
        if (!p) return;
        if (!p->hasEnded()) {
            p->post(UM_THREAD_QUIT);
            p->waitEnded(1000);
        }
        if (p->hasEnded()) {
            p->join();
            p.reset();
        } else {
            (void)p.release();  // still running: never destroy a live thread
        }
    };
    for (auto& p : owned_)
        drop(p);
    for (auto& p : retired_)
        drop(p);
}

ThreadRegistry& threads() {
    static ThreadRegistry registry;
    return registry;
}

}  // namespace zep
