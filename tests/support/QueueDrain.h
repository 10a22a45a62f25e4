#pragma once

#include <string>
#include <vector>

#include "serial/RingQueue.h"

namespace zep::test {

// Takes every item out of `queue`, oldest first.
inline std::vector<std::string> drainQueue(RingQueue& queue) {
    std::vector<std::string> items;
    char item[RingQueue::kSlotSize];
    for (int16_t n; (n = queue.dequeue(item)) >= 0;)
        items.emplace_back(item, static_cast<size_t>(n));
    return items;
}

}  // namespace zep::test
