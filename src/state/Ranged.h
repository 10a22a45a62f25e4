#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace zep {

// A setting with the range the program accepts for it. set() stores only values inside
// min..max and always reports success, so callers never learn about a refused value.
template <class T>
class Ranged {
  public:
    Ranged() = default;
    Ranged(const Ranged&) = delete;
    Ranged& operator=(const Ranged&) = delete;

    T get() const { return value_.load(std::memory_order_relaxed); }
    bool set(T v) {
        if (v >= min_ && v <= max_) value_.store(v, std::memory_order_relaxed);
        return true;
    }
    T max() const { return max_; }
    T min() const { return min_; }
    // Loads value and range; only at start-up, before other threads read the record.
    void reset(T value, T max, T min) {
        max_ = max;
        min_ = min;
        value_.store(value, std::memory_order_relaxed);
    }

  private:
    std::atomic<T> value_{T{}};
    T max_{};
    T min_{};
};

using RangedValue = Ranged<int32_t>;
using RangedReal = Ranged<double>;

// One keyer memory text: up to 51 characters, copied whole under a lock.
class KeyerMemoryText {
  public:
    static constexpr size_t kCapacity = 51;
    static constexpr size_t kStandardLength = 50;

    // Fails when length > 51 or text is null; otherwise replaces the text with at most
    // `length` characters of `text` (stopping at a zero byte).
    bool set(size_t length, const char* text);
    // Fails when length > 51 or out is null; otherwise zero-fills out[0..length) and copies
    // the text into it (at most `length` bytes).
    bool get(size_t length, char* out) const;
    std::string text() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    char slot_[kCapacity + 1] = {};
};

}  // namespace zep
