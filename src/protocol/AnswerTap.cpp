/*
 * Keeps one answer listener behind a mutex. The atomic flag is read first, so frames pass through
 * without taking the lock while no listener is set.
 */
#include "protocol/AnswerTap.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "serial/RingQueue.h"

namespace zep {

namespace {

std::mutex g_tapMutex;
AnswerTap g_tap;
std::atomic<bool> g_tapSet{false};  // spares the lock while nobody listens

}  // namespace

void setAnswerTap(AnswerTap tap) {
    std::lock_guard lock(g_tapMutex);
    g_tap = std::move(tap);
    g_tapSet.store(static_cast<bool>(g_tap));
}

void tapAnswer(const char* frame) {
    if (!g_tapSet.load()) return;
    std::lock_guard lock(g_tapMutex);
    // The view ends at the first zero byte or after kSlotSize characters, whichever comes first.
    if (g_tap) g_tap(std::string_view(frame, strnlen(frame, RingQueue::kSlotSize)));
}

}  // namespace zep
