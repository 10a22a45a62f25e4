#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "serial/RingQueue.h"

namespace zep {

// Frame recogniser over the bytes at the start of a receive buffer. Returns the expected
// length of the frame there (';' included), or 0 when no frame can be recognised yet.
// `buffer` holds `count` valid bytes followed by 0xFF up to `size`.
uint32_t recogniseFrame(const uint8_t* buffer, size_t count, size_t size);

// The receive buffer of the serial receiver and the rules that cut it into frames: bytes come
// in at the end, frames leave at the front, without their ';', into the receive queue.
// Unrecognisable bytes are dropped up to the first unacceptable character (0xFF, the free
// mark, included); a frame that does not end in ';' is dropped through the first ';'.
class ReceiveFramer {
  public:
    static constexpr size_t kBufferSize = 16384;
    using Announce = std::function<void()>;

    // `announce` is called once per frame the queue stored.
    ReceiveFramer(RingQueue& queue, Announce announce);

    // Every byte 0xFF, nothing known.
    void reset();

    // Room for new bytes: the buffer less the bytes held and the 0xFF end mark.
    size_t freeSpace() const { return kBufferSize - 1 - count_; }
    // Where the next bytes go.
    uint8_t* tail() { return buffer_ + count_; }
    // Takes `n` bytes written at tail() and frames: resynchronises first when `frameError`
    // (a framing error or break), then delivers every complete frame in order and drops the
    // garbage before each, until only the start of an incomplete frame (or nothing) is left.
    // Returns the number of frames delivered.
    size_t take(size_t n, bool frameError);

    void forgetLength() { lengthKnown_ = false; }
    size_t count() const { return count_; }
    bool lengthKnown() const { return lengthKnown_; }
    uint32_t expectedLength() const { return expected_; }
    const uint8_t* data() const { return buffer_; }

  private:
    // One framing step: recognise, then deliver or drop at most one frame. True when a frame
    // was queued.
    bool step();
    // Drops `n` held bytes at the front (all of them when n >= count).
    void removeFront(size_t n);
    // Moves the held bytes back to position 0, free marks behind them.
    void compact();
    // Queues and announces the frame at the front; false when the queue refused it.
    bool deliver(uint32_t length);
    void dropThroughSemicolon();
    void dropLeadingGarbage();
    void resynchronise();

    RingQueue& queue_;
    Announce announce_;
    uint8_t buffer_[kBufferSize];
    size_t start_ = 0;  // where the held bytes begin; 0 outside take()
    size_t count_ = 0;
    uint32_t expected_ = 0;
    bool lengthKnown_ = false;
};

}  // namespace zep
