#include "serial/FrameRecogniser.h"

#include <cstring>

#include "base/Flags.h"
#include "state/Catalogue.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"

namespace zep {

namespace {

constexpr uint8_t kFree = 0xFF;

bool isUpper(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
// Characters a frame may carry after its code.
bool isFrameBody(uint8_t c) {
    return (c >= 0x20 && c <= 0x5F) || c == '}';
}

// KM and ID frames are cut at their ';', which must come within `span` positions; when none
// comes, the length is 3 (and the frame is later dropped through its first ';').
uint32_t scanToSemicolon(const uint8_t* b, size_t span) {
    for (size_t p = 0; p < span; ++p) {
        if (b[p] == ';') return static_cast<uint32_t>(p + 1);
        if (!isFrameBody(b[p])) return 0;
    }
    return 3;
}

// Length up to the first held ';', or 0 when it has not come yet.
uint32_t lengthToSemicolon(const uint8_t* b, size_t count) {
    const void* semi = std::memchr(b, ';', count);
    if (semi == nullptr) return 0;
    return static_cast<uint32_t>(static_cast<const uint8_t*>(semi) - b + 1);
}

uint32_t exLength(const uint8_t* b, size_t count) {
    // An item number that is not one of ours can never give a width; once the number is in,
    // such a frame is cut at its ';' like an unknown code and dropped by the analysis, instead
    // of stalling the buffer.
    if (count < 5) return 0;
    if (!isDigit(b[2]) || !isDigit(b[3]) || !isDigit(b[4])) return lengthToSemicolon(b, count);
    const int n = (b[2] - '0') * 100 + (b[3] - '0') * 10 + (b[4] - '0');
    int32_t digits = 0;
    int32_t kind = 0;
    if (n < 1 || n > radioState().menu_item_count.get() ||
        !menuStore().itemShape(n, digits, kind)) {
        return lengthToSemicolon(b, count);
    }
    const RadioState& rs = radioState();
    const int width = exAnswerWidth(kind, digits, rs.id_option.get(), rs.ai.get());
    if (width < 0) return 0;
    return static_cast<uint32_t>(6 + width);
}

}  // namespace

uint32_t recogniseFrame(const uint8_t* b, size_t count, size_t size) {
    if (count <= 1 || b[0] == '?' || b[0] == 0) return 0;
    if (b[0] == 'E' && b[1] == 'X') return exLength(b, count);
    if (b[0] == 'K' && b[1] == 'M') return scanToSemicolon(b, 54);
    if (b[0] == 'I' && b[1] == 'D') return scanToSemicolon(b, 10);
    if (!isUpper(b[0]) || !isUpper(b[1])) return 0;
    const int row = findAnswerRow(static_cast<char>(b[0]), static_cast<char>(b[1]));
    if (row >= 0) return static_cast<uint32_t>(AnswerTable[row].length);
    // A code the catalogue does not know: up to its ';', once that has come. Past the held
    // bytes the buffer holds only 0xFF, so the search can stop at `count`.
    return lengthToSemicolon(b, count < size ? count : size);
}

ReceiveFramer::ReceiveFramer(RingQueue& queue, Announce announce)
    : queue_(queue), announce_(std::move(announce)) {
    reset();
}

void ReceiveFramer::reset() {
    std::memset(buffer_, kFree, sizeof buffer_);
    start_ = 0;
    count_ = 0;
    expected_ = 0;
    lengthKnown_ = false;
}

size_t ReceiveFramer::take(size_t n, bool frameError) {
    if (n > freeSpace()) n = freeSpace();
    if (n == 0 && count_ == 0) return 0;  // nothing held, nothing came
    count_ += n;
    buffer_[count_] = kFree;

    if (frameError) resynchronise();

    // Every frame that is complete leaves now, and all garbage in front of the next one goes:
    // step until a step changes nothing (an incomplete frame waits for more bytes). The steps
    // move the start of the held bytes forward; they go back to position 0 once, at the end,
    // so a long run of garbage costs one move, not one per dropped byte.
    size_t delivered = 0;
    while (count_ > 0) {
        const size_t heldBefore = count_;
        const bool knownBefore = lengthKnown_;
        if (step()) ++delivered;
        if (count_ == heldBefore && lengthKnown_ == knownBefore) break;
    }
    compact();
    return delivered;
}

bool ReceiveFramer::step() {
    uint8_t* const b = buffer_ + start_;
    if (!lengthKnown_) {
        expected_ = recogniseFrame(b, count_, kBufferSize - start_);
        if (expected_ == 0) {
            dropLeadingGarbage();
            return false;
        }
        lengthKnown_ = true;
    }
    if (count_ < expected_) return false;  // the rest of the frame comes later

    bool delivered = false;
    if (b[expected_ - 1] == ';') {
        flags::writtenSinceCheck.store(false);
        delivered = deliver(expected_);
    } else {
        dropThroughSemicolon();
    }
    lengthKnown_ = false;
    return delivered;
}

void ReceiveFramer::removeFront(size_t n) {
    if (n >= count_) {
        // Nothing left: the whole used span becomes free again.
        std::memset(buffer_, kFree, start_ + count_);
        start_ = 0;
        count_ = 0;
        return;
    }
    start_ += n;
    count_ -= n;
}

void ReceiveFramer::compact() {
    if (start_ == 0) return;
    std::memmove(buffer_, buffer_ + start_, count_);
    std::memset(buffer_ + count_, kFree, start_);
    start_ = 0;
}

bool ReceiveFramer::deliver(uint32_t length) {
    // A frame the queue refuses (longer than a slot) is dropped without an announcement.
    const bool stored = queue_.enqueue(static_cast<int32_t>(length - 1),
                                       reinterpret_cast<const char*>(buffer_ + start_)) > 0;
    removeFront(length);
    if (stored && announce_) announce_();
    return stored;
}

void ReceiveFramer::dropThroughSemicolon() {
    const uint8_t* const b = buffer_ + start_;
    const void* semi = std::memchr(b, ';', count_);
    if (semi == nullptr) {
        removeFront(count_);
        return;
    }
    removeFront(static_cast<size_t>(static_cast<const uint8_t*>(semi) - b) + 1);
}

void ReceiveFramer::dropLeadingGarbage() {
    const uint8_t* const b = buffer_ + start_;
    for (size_t j = 0; j < count_; ++j) {
        const uint8_t c = b[j];
        const bool acceptable = j < 2 ? isUpper(c) : isFrameBody(c);
        if (!acceptable) {
            removeFront(j + 1);
            return;
        }
    }
    // Every held byte could still belong to a frame. But a frame that has not ended within a
    // queue slot's length can never be delivered, and waiting for it would hold RTS low for
    // good once the buffer reaches its high mark: start again instead.
    if (count_ >= static_cast<size_t>(RingQueue::kSlotSize)) removeFront(count_);
}

void ReceiveFramer::resynchronise() {
    for (size_t i = 0; i < count_; ++i) {
        const uint8_t c = buffer_[i];
        if (isUpper(c) || isDigit(c) || c == '?' || c == ';') {
            removeFront(i);
            return;
        }
    }
    removeFront(count_);
}

}  // namespace zep
