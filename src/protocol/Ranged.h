#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace zep {

// A setting with the range the program accepts for it. set() stores only values inside
// min..max and always reports success, so callers never learn about a refused value.
class RangedValue {
  public:
    RangedValue() = default;
    RangedValue(const RangedValue&) = delete;
    RangedValue& operator=(const RangedValue&) = delete;

    int32_t get() const { return value_.load(std::memory_order_relaxed); }
    bool set(int32_t v) {
        if (v >= min_ && v <= max_) value_.store(v, std::memory_order_relaxed);
        return true;
    }
    int32_t max() const { return max_; }
    int32_t min() const { return min_; }
    // Loads value and range; only at start-up, before other threads read the record.
    void reset(int32_t value, int32_t max, int32_t min) {
        max_ = max;
        min_ = min;
        value_.store(value, std::memory_order_relaxed);
    }

  private:
    std::atomic<int32_t> value_{0};
    int32_t max_ = 0;
    int32_t min_ = 0;
};

// The same for a double.
class RangedReal {
  public:
    RangedReal() = default;
    RangedReal(const RangedReal&) = delete;
    RangedReal& operator=(const RangedReal&) = delete;

    double get() const { return value_.load(std::memory_order_relaxed); }
    bool set(double v) {
        if (v >= min_ && v <= max_) value_.store(v, std::memory_order_relaxed);
        return true;
    }
    double max() const { return max_; }
    double min() const { return min_; }
    void reset(double value, double max, double min) {
        max_ = max;
        min_ = min;
        value_.store(value, std::memory_order_relaxed);
    }

  private:
    std::atomic<double> value_{0.0};
    double max_ = 0.0;
    double min_ = 0.0;
};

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
