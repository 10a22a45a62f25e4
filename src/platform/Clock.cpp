/*
 * Supplies the process-wide time source through an atomic pointer: the steady real clock by
 * default, or an installed clock such as ManualClock, whose sleeps add to both its time and its
 * slept total.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace zep {

int64_t RealClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ManualClock::sleepMs(int64_t ms) {
    if (ms <= 0) return;
    slept_.fetch_add(ms);
    now_.fetch_add(ms);
    // Yields so other threads still get a turn while paced loops run without real waiting.
    std::this_thread::yield();
}

namespace {
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

Clock& clock() {
    return *g_clock.load(std::memory_order_acquire);
}

void setClock(Clock* c) {
    // Passing nullptr reinstalls the real clock, so clock() never dereferences null.
    g_clock.store(c ? c : &g_realClock, std::memory_order_release);
}

}  // namespace zep
