/*
 * Tests RingQueue, a fixed number of kSlots slots of kSlotSize bytes, for order, length limits,
 * refusal when full, slot reuse over many laps and two producers with one consumer. enqueue()
 * returns the stored length, or 0 when it refuses the item. dequeue() returns the item's length,
 * -1 when the queue is empty and -2 for a null buffer. take() turns each of these results into a
 * string, so expectations read as text.
 */
#include "serial/RingQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zep {
namespace {

std::string take(RingQueue& q) {
    char buf[RingQueue::kSlotSize];
    // Prefilling with 'x' exposes any byte past the item that dequeue() did not overwrite with
    // zero.
    std::memset(buf, 'x', sizeof buf);
    const int16_t n = q.dequeue(buf);
    // Error results become text such as "<-1>" so they compare like items.
    if (n < 0) return "<" + std::to_string(n) + ">";
    // Everything after the item is zero.
    for (int i = n; i < RingQueue::kSlotSize; ++i) {
        if (buf[i] != 0) return "<dirty tail>";
    }
    return std::string(buf, static_cast<size_t>(n));
}

TEST(RingQueue, KeepsItemsInOrderWithTheirLengths) {
    RingQueue q;
    q.reset();
    EXPECT_EQ(q.enqueue(4, "FA;;"), 4);
    EXPECT_EQ(q.enqueue(10, "FA00700000"), 10);
    EXPECT_EQ(q.enqueue(2, "ID"), 2);
    EXPECT_EQ(q.size(), 3);
    EXPECT_EQ(take(q), "FA;;");
    EXPECT_EQ(take(q), "FA00700000");
    EXPECT_EQ(take(q), "ID");
    EXPECT_EQ(take(q), "<-1>");
    EXPECT_EQ(q.dequeue(nullptr), -2);
}

TEST(RingQueue, RefusesItemsThatDoNotFit) {
    RingQueue q;
    q.reset();
    // 512 bytes or more are refused while 511 fits; zero or negative lengths and a null source
    // also give 0, so only the 511 and 1 byte items are stored.
    const std::string big(512, 'A');
    struct Case {
        int32_t length;
        const char* bytes;
        int16_t result;
    };
    const Case cases[] = {
        {512, big.data(), 0}, {600, big.data(), 0},   {0, "", 0},  {-1, "A", 0},
        {5, nullptr, 0},      {511, big.data(), 511}, {1, "A", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q.enqueue(c.length, c.bytes), c.result) << c.length;
    EXPECT_EQ(q.size(), 2);
    EXPECT_EQ(take(q), std::string(511, 'A'));
}

TEST(RingQueue, AFullQueueRefusesAndKeepsTheOldestItems) {
    RingQueue q;
    q.reset();
    for (int i = 0; i < RingQueue::kSlots; ++i) {
        const std::string item = "I" + std::to_string(i);
        ASSERT_EQ(q.enqueue(static_cast<int32_t>(item.size()), item.data()),
                  static_cast<int16_t>(item.size()));
    }
    // A full queue refuses the newcomer and keeps I0; taking one item frees exactly one slot for
    // "NEW", which then comes out after I1 and the rest.
    EXPECT_EQ(q.enqueue(3, "NEW"), 0);
    EXPECT_EQ(take(q), "I0");
    EXPECT_EQ(q.enqueue(3, "NEW"), 3);
    for (int i = 1; i < RingQueue::kSlots; ++i)
        ASSERT_EQ(take(q), "I" + std::to_string(i));
    EXPECT_EQ(take(q), "NEW");
}

TEST(RingQueue, WrapsAroundManyLapsWithoutStaleBytes) {
    RingQueue q;
    q.reset();
    // A long item followed by short ones in the same slots must not leave bytes behind.
    for (int lap = 0; lap < 5; ++lap) {
        for (int i = 0; i < RingQueue::kSlots; ++i) {
            // Odd laps write 300-byte items into the slots that even laps fill with 2 or 3 bytes,
            // so stale 'L' bytes would show as a dirty tail in take().
            const std::string item = lap % 2 ? std::string(300, 'L') : "S" + std::to_string(i);
            ASSERT_GT(q.enqueue(static_cast<int32_t>(item.size()), item.data()), 0);
            ASSERT_EQ(take(q), item);
        }
    }
}

TEST(RingQueue, ResetEmptiesIt) {
    RingQueue q;
    q.reset();
    q.enqueue(3, "AI1");
    q.reset();
    EXPECT_EQ(q.size(), 0);
    EXPECT_EQ(take(q), "<-1>");
}

TEST(RingQueue, TwoProducersAndOneConsumerLoseAndMixNothing) {
    RingQueue q;
    q.reset();
    constexpr int kPerProducer = 20000;
    auto produce = [&](char tag) {
        for (int i = 0; i < kPerProducer; ++i) {
            const std::string item = std::string(1, tag) + std::to_string(i) + ";";
            // A refused enqueue is retried, so no item is lost while the consumer lags behind.
            while (q.enqueue(static_cast<int32_t>(item.size()), item.data()) == 0)
                std::this_thread::yield();
        }
    };
    std::thread a(produce, 'A');
    std::thread b(produce, 'B');
    int nextA = 0, nextB = 0;
    while (nextA < kPerProducer || nextB < kPerProducer) {
        char buf[RingQueue::kSlotSize];
        const int16_t n = q.dequeue(buf);
        if (n < 0) {
            std::this_thread::yield();
            continue;
        }
        const std::string item(buf, static_cast<size_t>(n));
        // The tag byte picks the producer; items from A and B may interleave, but each producer's
        // numbers must arrive whole and in sequence.
        int& next = item[0] == 'A' ? nextA : nextB;
        // Each producer's items arrive whole and in its own order.
        ASSERT_EQ(item.substr(1), std::to_string(next) + ";");
        ++next;
    }
    a.join();
    b.join();
    EXPECT_EQ(q.size(), 0);
}

}  // namespace
}  // namespace zep
