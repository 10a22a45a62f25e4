/*
 * Keeps two arrays of twenty optional slots under one mutex: the saved bindings and the run-only
 * overrides. devicePath() takes the override first, then the binding, then the fixed default.
 * bind() and load() share the same checks through validBinding(), so any line load() keeps is one
 * bind() would accept. load() builds a fresh array and swaps it in whole, and save() writes only
 * the bindings.
 */
#include "platform/PortMap.h"

#include <system_error>

#include "platform/FileIo.h"
#include "platform/NetworkPort.h"

namespace zep {

namespace fs = std::filesystem;

namespace {

// The map file is a few lines; anything bigger is not ours.
constexpr std::size_t kMaxMapBytes = 64 * 1024;

bool inRange(int n) {
    return n >= PortMap::kFirstPort && n <= PortMap::kLastPort;
}

// The three-character string is needed so that NUL is searched for too; built from the literal
// alone it would stop at the NUL. A URL must parse fully, and anything else must be an absolute
// path.
bool validBinding(int n, const std::string& path) {
    if (!inRange(n) || path.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
        return false;
    }
    if (isNetworkPort(path)) return parseNetworkPort(path).has_value();
    return !path.empty() && path.front() == '/';
}

// Parses "N PATH": N decimal, exactly one space, the path to the end of the line.
bool parseLine(const std::string& line, int& n, std::string& path) {
    const std::size_t space = line.find(' ');
    // At most nine digits, so value stays within 999999999 and cannot overflow int. For "3
    // /dev/ttyS1": space is 1, n is 3, path is "/dev/ttyS1".
    if (space == 0 || space == std::string::npos || space > 9) return false;
    int value = 0;
    for (std::size_t i = 0; i < space; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        value = value * 10 + (line[i] - '0');
    }
    n = value;
    // The path runs to the end of the line and may contain spaces. A second space after N starts
    // the path, so it fails the '/' check.
    path = line.substr(space + 1);
    return validBinding(n, path);
}

}  // namespace

std::string PortMap::defaultPath(int n) {
    // For example, 6 gives /dev/ttyACM1 and 12 gives /dev/ttyS3.
    if (n >= 1 && n <= 4) return "/dev/ttyUSB" + std::to_string(n - 1);
    if (n >= 5 && n <= 8) return "/dev/ttyACM" + std::to_string(n - 5);
    if (n >= 9 && n <= 20) return "/dev/ttyS" + std::to_string(n - 9);
    return {};
}

std::string PortMap::devicePath(int n) const {
    if (!inRange(n)) return {};
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::lock_guard lock(mutex_);
    if (runOnly_[i]) return *runOnly_[i];
    if (bound_[i]) return *bound_[i];
    return defaultPath(n);
}

bool PortMap::bind(int n, const std::string& path) {
    if (!validBinding(n, path)) return false;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::lock_guard lock(mutex_);
    bound_[i] = path;
    runOnly_[i].reset();
    return true;
}

void PortMap::unbind(int n) {
    if (!inRange(n)) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::lock_guard lock(mutex_);
    bound_[i].reset();
    runOnly_[i].reset();
}

void PortMap::overrideForRun(int n, const std::string& path) {
    if (!inRange(n)) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::lock_guard lock(mutex_);
    if (path.empty()) {
        runOnly_[i].reset();
    } else {
        runOnly_[i] = path;
    }
}

bool PortMap::isDefault(int n) const {
    if (!inRange(n)) return false;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::lock_guard lock(mutex_);
    return !runOnly_[i] && !bound_[i];
}

bool PortMap::load() {
    Slots loaded;
    bool ok = true;
    const auto path = commoFilePath(kPortMapFile);
    std::error_code ec;
    if (!path) {
        ok = false;
    } else if (fs::exists(*path, ec) || ec) {
        std::string text;
        if (readFileWhole(*path, text, kMaxMapBytes)) {
            std::size_t pos = 0;
            while (pos < text.size()) {
                std::size_t end = text.find('\n', pos);
                if (end == std::string::npos) end = text.size();
                std::string line = text.substr(pos, end - pos);
                if (!line.empty() && line.back() == '\r') line.pop_back();  // edited on Windows
                int n = 0;
                std::string device;
                // A repeated number overwrites the earlier line, so the last one wins.
                if (parseLine(line, n, device)) loaded[static_cast<std::size_t>(n - 1)] = device;
                pos = end + 1;
            }
        } else {
            ok = false;
        }
    }
    std::lock_guard lock(mutex_);
    // Replaced even when the read failed; run-only overrides are left as they are.
    bound_ = std::move(loaded);
    return ok;
}

bool PortMap::save() const {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        for (int n = kFirstPort; n <= kLastPort; ++n) {
            const auto& b = bound_[static_cast<std::size_t>(n - 1)];
            if (b) text += std::to_string(n) + " " + *b + "\n";
        }
    }
    // The file is written after the lock is released, from the snapshot.
    return writeCommoFile(kPortMapFile, text);
}

PortMap& portMap() {
    static PortMap map;
    return map;
}

}  // namespace zep
