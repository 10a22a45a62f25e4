#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

// Keyboard shortcuts: 46 key combinations bound to the lines of CommoFiles/ZEPKSDEF.txt, each
// line a string of commands that the macro player sends one after another, paced by length.
namespace zep {

class WindowLink;

// Codes of the keys that can carry a shortcut.
namespace key {
inline constexpr int kPageUp = 0x21;
inline constexpr int kPageDown = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kF1 = 0x70;  // kF1 + n - 1 is Fn, up to F12
inline constexpr int kF12 = 0x7B;
}  // namespace key

// One key press as the shortcut keys see it.
struct ShortcutKeyPress {
    int key = 0;  // a code of `key`
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool autoRepeat = false;  // repeated by a held key
};

// A row of the built-in key map: key code -> entry (the file line minus 1).
struct KeyMapRow {
    int key;
    int entry;
};

inline constexpr int kKeyMacroCount = 46;    // entries, lines of the file that count
inline constexpr int kKeyMacroLength = 255;  // characters of a line that count
inline constexpr const char* kKeyMacroFile = "ZEPKSDEF.txt";

// The entry bound to a key press, -1 for none. Alt without Ctrl looks in the Alt table only (so
// Alt+F4 stays with the system); otherwise Shift wins over Ctrl, and Ctrl over a plain key.
// Plain F1 (the Version window) is in no table.
int shortcutEntry(const ShortcutKeyPress& k);
// Whether the press is plain F1.
bool isVersionKey(const ShortcutKeyPress& k);

struct KeyMacro {
    int32_t length = 0;  // 0: the key is unbound
    char text[kKeyMacroLength + 1] = {};
};
using KeyMacroTable = std::array<KeyMacro, kKeyMacroCount>;

// Reads a shortcut file into `table`, clearing it first: entry i gets line i + 1 without its
// line end (LF or CR LF), cut at 255 characters and at a zero byte; lines after the 46th are
// ignored. Only a regular file is read, and reading stops after kKeyMacroScanLimit bytes as at
// the end of the file, so no file can hold the caller up. False when it cannot be opened.
inline constexpr std::size_t kKeyMacroScanLimit = 16u << 20;
bool readKeyMacros(const std::filesystem::path& path, KeyMacroTable& table);
// The same for CommoFiles/ZEPKSDEF.txt under the current directory; false also when that path
// is too long.
bool readKeyMacroFile(KeyMacroTable& table);

// Sends the commands of one macro, each up to and including its ";", one per expiry of the
// main window's timer 30, whose period is 2 ms per character of the command just queued.
// Characters after the last ";" are dropped.
class MacroPlayer {
  public:
    // Takes a finished command text; false when it could not be queued (the macro goes on).
    using Sink = std::function<bool(const char* text, int32_t length)>;

    // `sink` empty: commands go to the send queue from the window thread.
    MacroPlayer(WindowLink& window, Sink sink = {});

    bool busy() const { return length_ != 0; }
    // Starts `macro` and sends its first command at once.
    void start(const KeyMacro& macro);
    // Sends the next command, or ends the macro when none is left. Timer 30 calls it.
    void step();

  private:
    WindowLink& window_;
    Sink sink_;
    int32_t position_ = 0;
    int32_t length_ = 0;
    char text_[kKeyMacroLength] = {};
};

// The key filter of the main window and of the windows it hosts. A bound key is taken whatever
// happens next: while a macro runs, on a repeat of a held key, without a readable file and for
// an empty line nothing more happens; otherwise the file is read afresh (an edit counts at the
// next press) and the line's macro starts. Plain F1 is always taken, and shows the Version
// window only where it is allowed.
class KeyShortcuts {
  public:
    KeyShortcuts(WindowLink& window, std::function<void()> showVersion,
                 MacroPlayer::Sink sink = {});

    // True when the key was taken.
    bool filter(const ShortcutKeyPress& k, bool versionAllowed);
    // Timer 30.
    void macroNext() { player_.step(); }
    bool macroRunning() const { return player_.busy(); }

  private:
    std::function<void()> showVersion_;
    MacroPlayer player_;
    KeyMacroTable table_{};
};

}  // namespace zep
