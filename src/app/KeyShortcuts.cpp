/*
 * Binds key presses to the 46 lines of a shortcut file and plays the chosen line as a series of
 * commands. Four constant key tables, checked at compile time to cover each entry exactly once,
 * turn a press into an entry number. readKeyMacros fills a table through LineCollector.
 * KeyShortcuts::filter rereads the file on each bound press and hands the line to MacroPlayer. The
 * player sends the first command at once and each later one on a timer expiry, and stays busy
 * until a step finds nothing left, which blocks new macros until then.
 */
#include "app/KeyShortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Messages.h"
#include "platform/FileIo.h"
#include "platform/WindowLink.h"
#include "protocol/CommandGenerator.h"

namespace zep {

namespace {

constexpr int fKey(int n) {
    return key::kF1 + n - 1;
}

// The four built-in key maps; together they bind every entry 0-45 exactly once.
constexpr std::array<KeyMapRow, 14> kPlainKeys{{
    {fKey(2), 0},
    {fKey(3), 1},
    {fKey(4), 2},
    {fKey(5), 3},
    {fKey(6), 4},
    {fKey(7), 5},
    {fKey(8), 6},
    {fKey(9), 7},
    {fKey(11), 8},
    {fKey(12), 9},
    {key::kPageUp, 42},
    {key::kPageDown, 43},
    {key::kHome, 44},
    {key::kEnd, 45},
}};
constexpr std::array<KeyMapRow, 11> kShiftKeys{{
    {fKey(1), 10},
    {fKey(2), 11},
    {fKey(3), 12},
    {fKey(4), 13},
    {fKey(5), 14},
    {fKey(6), 15},
    {fKey(7), 16},
    {fKey(8), 17},
    {fKey(9), 18},
    {fKey(11), 19},
    {fKey(12), 20},
}};
constexpr std::array<KeyMapRow, 11> kCtrlKeys{{
    {fKey(1), 21},
    {fKey(2), 22},
    {fKey(3), 23},
    {fKey(4), 24},
    {fKey(5), 25},
    {fKey(6), 26},
    {fKey(7), 27},
    {fKey(8), 28},
    {fKey(9), 29},
    {fKey(11), 30},
    {fKey(12), 31},
}};
constexpr std::array<KeyMapRow, 10> kAltKeys{{
    {fKey(1), 32},
    {fKey(2), 33},
    {fKey(3), 34},
    {fKey(5), 35},
    {fKey(7), 36},
    {fKey(8), 37},
    {fKey(9), 38},
    {fKey(10), 39},
    {fKey(11), 40},
    {fKey(12), 41},
}};

static_assert(kPlainKeys.size() + kShiftKeys.size() + kCtrlKeys.size() + kAltKeys.size() ==
              kKeyMacroCount);

template <size_t N>
constexpr void markEntries(const std::array<KeyMapRow, N>& rows, std::array<int, 46>& seen) {
    for (const KeyMapRow& r : rows) {
        if (r.entry >= 0 && r.entry < kKeyMacroCount) ++seen[static_cast<size_t>(r.entry)];
    }
}
// Counts hits per entry. A row outside 0..45 is not counted, which leaves some entry at zero and
// fails the check.
constexpr bool everyEntryOnce() {
    std::array<int, 46> seen{};
    markEntries(kPlainKeys, seen);
    markEntries(kShiftKeys, seen);
    markEntries(kCtrlKeys, seen);
    markEntries(kAltKeys, seen);
    for (int n : seen) {
        if (n != 1) return false;
    }
    return true;
}
static_assert(everyEntryOnce(), "the key maps bind every entry exactly once");

template <size_t N>
int lookUp(const std::array<KeyMapRow, N>& rows, int k) {
    for (const KeyMapRow& r : rows) {
        if (r.key == k) return r.entry;
    }
    return -1;
}

// Collects the lines of a file into the table as its bytes arrive.
class LineCollector {
  public:
    explicit LineCollector(KeyMacroTable& table) : table_(table) {}

    bool full() const { return entry_ >= kKeyMacroCount; }

    // A line break ends the line. Any other byte counts toward raw_, but it is stored only before
    // a zero byte and within 255 characters. Bytes stop being taken once 46 lines are in.
    void take(const char* data, size_t size) {
        for (size_t i = 0; i < size && !full(); ++i) {
            const char c = data[i];
            if (c == '\n') {
                endLine();
                continue;
            }
            ++raw_;
            lastWasCr_ = c == '\r';
            if (c == '\0') cut_ = true;
            KeyMacro& m = table_[static_cast<size_t>(entry_)];
            if (!cut_ && m.length < kKeyMacroLength) m.text[m.length++] = c;
        }
    }

    // The end of the file ends a last line that has no line end.
    void finish() {
        // Only a non-empty unterminated last line is added, so a file ending with a line break
        // gets no extra entry.
        if (!full() && raw_ > 0) endLine();
    }

  private:
    void endLine() {
        KeyMacro& m = table_[static_cast<size_t>(entry_)];
        // A CR LF line end: the CR is part of the line end, not of the command string.
        if (lastWasCr_ && m.length == raw_ && m.length > 0) m.text[--m.length] = '\0';
        ++entry_;
        raw_ = 0;
        cut_ = false;
        lastWasCr_ = false;
    }

    KeyMacroTable& table_;
    int entry_ = 0;
    int64_t raw_ = 0;  // bytes of the current line so far
    bool cut_ = false;
    bool lastWasCr_ = false;
};

}  // namespace

int shortcutEntry(const ShortcutKeyPress& k) {
    // Ctrl+Alt goes on to the later tests, so Ctrl+Alt+F2 gives Ctrl entry 22, and Shift+Ctrl+F2
    // gives Shift entry 11.
    if (k.alt && !k.ctrl) return lookUp(kAltKeys, k.key);
    if (k.shift) return lookUp(kShiftKeys, k.key);
    if (k.ctrl) return lookUp(kCtrlKeys, k.key);
    return lookUp(kPlainKeys, k.key);
}

bool isVersionKey(const ShortcutKeyPress& k) {
    return k.key == key::kF1 && !k.shift && !k.ctrl && !k.alt;
}

bool readKeyMacros(const std::filesystem::path& path, KeyMacroTable& table) {
    table = KeyMacroTable{};
    // Non-blocking, so that a FIFO or a device under the name cannot hold the open up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    LineCollector lines(table);
    char buffer[64 * 1024];
    size_t scanned = 0;
    bool ok = true;
    // Reads in 64 KiB chunks, never past kKeyMacroScanLimit in total, and stops early once the
    // table is full. EINTR retries; any other read error empties the table and fails.
    while (!lines.full() && scanned < kKeyMacroScanLimit) {
        const size_t want = std::min(sizeof buffer, kKeyMacroScanLimit - scanned);
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        scanned += static_cast<size_t>(n);
        lines.take(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        table = KeyMacroTable{};
        return false;
    }
    lines.finish();
    return true;
}

bool readKeyMacroFile(KeyMacroTable& table) {
    table = KeyMacroTable{};
    const auto path = commoFilePath(kKeyMacroFile);
    if (!path) return false;
    return readKeyMacros(*path, table);
}

// ---- Macro player ------------------------------------------------------------------------------

MacroPlayer::MacroPlayer(WindowLink& window, Sink sink) : window_(window), sink_(std::move(sink)) {
    if (!sink_)
        sink_ = [](const char* text, int32_t length) {
            return queueCommandFromWindow(text, length);
        };
}

void MacroPlayer::start(const KeyMacro& macro) {
    std::memcpy(text_, macro.text, sizeof text_);
    position_ = 0;
    // A negative length counts as empty and a longer one is capped at 255, so step never reads
    // past text_.
    length_ = macro.length < 0 ? 0 : std::min<int32_t>(macro.length, kKeyMacroLength);
    step();
}

void MacroPlayer::step() {
    if (length_ == 0) return;
    char command[kKeyMacroLength + 1] = {};
    int32_t n = 0;
    bool complete = false;
    while (position_ < length_) {
        const char c = text_[position_++];
        command[n++] = c;
        if (c == ';') {
            complete = true;
            break;
        }
    }
    // This is also the normal end: after the last ";" the next step finds no bytes, so the player
    // stays busy for one timer period after its last command.
    if (!complete) {
        // What is left after the last ";" is not a command.
        length_ = 0;
        return;
    }
    sink_(command, n);
    // The wait grows with the command: the 3-character "AB;" waits 6 ms before the next step.
    window_.setTimer(timer::kMacro, 2 * n);
}

// ---- Key filter --------------------------------------------------------------------------------

KeyShortcuts::KeyShortcuts(WindowLink& window, std::function<void()> showVersion,
                           MacroPlayer::Sink sink)
    : showVersion_(std::move(showVersion)), player_(window, std::move(sink)) {}

bool KeyShortcuts::filter(const ShortcutKeyPress& k, bool versionAllowed) {
    if (isVersionKey(k)) {
        if (versionAllowed && !k.autoRepeat && showVersion_) showVersion_();
        return true;
    }
    const int entry = shortcutEntry(k);
    if (entry < 0) return false;
    // A held key repeats: one press, one macro.
    if (k.autoRepeat || player_.busy()) return true;
    // Rereading on every press makes an edited file apply at the next press. An unreadable file
    // still takes the key.
    if (!readKeyMacroFile(table_)) return true;
    const KeyMacro& macro = table_[static_cast<size_t>(entry)];
    if (macro.length == 0) return true;
    player_.start(macro);
    return true;
}

}  // namespace zep
