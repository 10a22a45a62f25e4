#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace zep {

// Kept beside CommSetting.csv in CommoFiles: one line "N PATH" per bound COM number.
inline constexpr const char* kPortMapFile = "PortMap.txt";

// Binds each COM number 1..20 to a serial device path or a remote port's URL
// ("rfc2217://HOST:PORT", "tcp://HOST:PORT"). A number without a binding uses its
// default device; a run-only override (the --port option) wins over both and is never saved.
// Safe to use from several threads.
class PortMap {
  public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 20;

    // 1-4: /dev/ttyUSB0..3, 5-8: /dev/ttyACM0..3, 9-20: /dev/ttyS0..11; "" outside 1..20.
    static std::string defaultPath(int n);

    // The device the COM number stands for; "" outside 1..20.
    std::string devicePath(int n) const;
    // Binds n to `path` until unbound (saved by save()). Refused (false, nothing changes) unless
    // n is 1..20 and the path is absolute or a well-formed remote port, with no line break or
    // NUL. Ends a run-only
    // override of n, so the user's latest choice takes effect.
    bool bind(int n, const std::string& path);
    // Drops the binding and any run-only override of n: n uses its default again.
    void unbind(int n);
    // Uses `path` for n during this run only; an empty path ends the override. Ignored for n
    // outside 1..20.
    void overrideForRun(int n, const std::string& path);
    // True when n (1..20) uses its default device.
    bool isDefault(int n) const;

    // Replaces the saved bindings with those of CommoFiles/PortMap.txt; malformed lines are
    // skipped. A missing file leaves every number at its default and returns true; false only
    // when the file is there but cannot be read (the bindings are then cleared too).
    bool load();
    // Writes the saved bindings (not the run-only overrides) to CommoFiles/PortMap.txt without
    // ever leaving a half-written file. False on any failure.
    bool save() const;

  private:
    using Slots = std::array<std::optional<std::string>, kLastPort>;

    mutable std::mutex mutex_;
    Slots bound_;
    Slots runOnly_;
};

// The process-wide port map.
PortMap& portMap();

}  // namespace zep
