/*
 * A fixed-slot FIFO where enqueue writes to the slot count_ places past head_ (modulo kSlots) and
 * dequeue takes head_ and advances it. One mutex guards the slots, the lengths, head_ and count_.
 * The two static queues are built on first use.
 */
#include "serial/RingQueue.h"

#include <cstring>

namespace zep {

RingQueue::RingQueue()
    : slots_(new char[static_cast<size_t>(kSlots) * kSlotSize]()),
      lengths_(new int16_t[kSlots]()) {}

bool RingQueue::reset() {
    std::lock_guard lock(mutex_);
    std::memset(slots_.get(), 0, static_cast<size_t>(kSlots) * kSlotSize);
    std::memset(lengths_.get(), 0, sizeof(int16_t) * kSlots);
    head_ = 0;
    count_ = 0;
    return true;
}

int16_t RingQueue::enqueue(int32_t length, const char* bytes) {
    // Checked before locking; only 1-511 bytes pass, so a stored length fits int16_t and dequeue
    // always leaves at least one zero byte after the item.
    if (length <= 0 || length >= kSlotSize || bytes == nullptr) return 0;
    std::lock_guard lock(mutex_);
    if (count_ == kSlots) return 0;
    // Wraps round the ring: head_ 2047 with count_ 3 gives slot (2047 + 3) % 2048 = 2.
    const int slot = (head_ + count_) % kSlots;
    char* dst = slots_.get() + static_cast<size_t>(slot) * kSlotSize;
    std::memcpy(dst, bytes, static_cast<size_t>(length));
    lengths_[slot] = static_cast<int16_t>(length);
    ++count_;
    return static_cast<int16_t>(length);
}

int16_t RingQueue::dequeue(char* destination) {
    if (destination == nullptr) return -2;
    std::lock_guard lock(mutex_);
    if (count_ == 0) return -1;
    char* src = slots_.get() + static_cast<size_t>(head_) * kSlotSize;
    const int16_t length = lengths_[head_];
    std::memcpy(destination, src, static_cast<size_t>(length));
    std::memset(destination + length, 0, static_cast<size_t>(kSlotSize - length));
    // Only the item's bytes need clearing, because the rest of the slot is still zero from reset
    // or an earlier dequeue.
    std::memset(src, 0, static_cast<size_t>(length));
    lengths_[head_] = 0;
    head_ = (head_ + 1) % kSlots;
    --count_;
    return length;
}

int RingQueue::size() const {
    std::lock_guard lock(mutex_);
    return count_;
}

RingQueue& sendQueue() {
    static RingQueue q;
    return q;
}

RingQueue& receiveQueue() {
    static RingQueue q;
    return q;
}

}  // namespace zep
