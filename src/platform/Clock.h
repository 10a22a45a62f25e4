#pragma once

#include <atomic>
#include <cstdint>

namespace zep {

// Time source and sleep. The program's pacing (25 ms bursts, 30 ms walks, the 100 ms stop
// retries) goes through this interface so tests can run it on a manual clock.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual int64_t nowMs() const = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

class RealClock final : public Clock {
  public:
    int64_t nowMs() const override;
    void sleepMs(int64_t ms) override;
};

// A clock that moves only when told. Sleeping advances it at once, so paced sequences run
// without waiting and their total duration can still be checked.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t startMs = 0) : now_(startMs) {}
    int64_t nowMs() const override { return now_.load(); }
    void sleepMs(int64_t ms) override;
    void advance(int64_t ms) { now_.fetch_add(ms); }
    // Total time all sleeps asked for.
    int64_t sleptMs() const { return slept_.load(); }

  private:
    std::atomic<int64_t> now_;
    std::atomic<int64_t> slept_{0};
};

// The process-wide clock; the real clock unless a test installs another.
Clock& clock();
// Installs `c` (nullptr restores the real clock). The caller keeps `c` alive while installed.
void setClock(Clock* c);

}  // namespace zep
