#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zep {

// A fixed ring of 2048 slots of 512 bytes, allocated once. Items are 1-511 bytes. Safe for
// two producers and one consumer: a full queue refuses the item, and a producer announces an
// item only after enqueue reported it stored, so every announcement has its item.
class RingQueue {
  public:
    static constexpr int kSlots = 2048;
    static constexpr int kSlotSize = 512;

    RingQueue();
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    // Empties the queue and zeroes every slot.
    bool reset();
    // Stores `length` bytes as one item and returns `length`. Returns 0 and stores nothing
    // when the item is empty, 512 bytes or longer, or the queue is full.
    int16_t enqueue(int32_t length, const char* bytes);
    // Copies the oldest item into `destination` (at least 512 bytes; the item is followed by
    // zeros), clears its slot and returns its length. -2 without a destination, -1 when empty.
    int16_t dequeue(char* destination);
    int size() const;

  private:
    mutable std::mutex mutex_;
    std::unique_ptr<char[]> slots_;
    std::unique_ptr<int16_t[]> lengths_;
    int head_ = 0;   // slot of the oldest item
    int count_ = 0;  // items stored
};

// The two process-wide queues: commands waiting to be written, frames waiting to be analysed.
RingQueue& sendQueue();
RingQueue& receiveQueue();

}  // namespace zep
