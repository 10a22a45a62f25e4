#pragma once

#include <chrono>
#include <thread>

namespace zep::test {

// Polls `done` until it holds or `timeoutMs` pass; for results that another thread or the
// kernel delivers. Returns the last answer.
template <class F>
bool waitFor(F&& done, int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zep::test
