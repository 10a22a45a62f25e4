/*
 * Tests the key shortcut layer. The first part checks which key and modifier combination picks
 * which line of the macro file. The second checks how readKeyMacros turns file content into a
 * fixed table of entries. The third checks how KeyShortcuts filters presses and paces a macro's
 * commands. The timing tests install a manual clock and a main window whose timers fire through
 * the real TimerDispatcher only when the test advances the clock, so every sent command carries an
 * exact time. The macro file is written under a temporary directory that is made current for each
 * test.
 */
#include "app/KeyShortcuts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Messages.h"
#include "base/TimerDispatcher.h"
#include "platform/Clock.h"
#include "platform/WindowLink.h"
#include "support/TempDir.h"

namespace zep {
namespace {

// S, C and A in the modifier string turn on shift, ctrl and alt; any other characters are ignored.
ShortcutKeyPress press(int k, const std::string& mods = "", bool repeat = false) {
    ShortcutKeyPress p;
    p.key = k;
    p.shift = mods.find('S') != std::string::npos;
    p.ctrl = mods.find('C') != std::string::npos;
    p.alt = mods.find('A') != std::string::npos;
    p.autoRepeat = repeat;
    return p;
}
constexpr int F(int n) {
    // F(1) is key::kF1, and F(n) relies on the function key codes being consecutive.
    return key::kF1 + n - 1;
}

TEST(ShortcutKeyMap, KeysAndModifiersChooseTheFileLine) {
    struct Case {
        int key;
        const char* mods;  // S shift, C ctrl, A alt
        int line;          // 0: not bound
    } const cases[] = {
        {F(2), "", 1},
        {F(9), "", 8},
        {F(11), "", 9},
        {F(12), "", 10},
        {F(1), "S", 11},
        {F(3), "S", 13},
        {F(12), "S", 21},
        {F(1), "C", 22},
        {F(9), "C", 30},
        {F(12), "C", 32},
        {F(1), "A", 33},
        {F(3), "A", 35},
        {F(5), "A", 36},
        {F(7), "A", 37},
        {F(10), "A", 40},
        {F(12), "A", 42},
        {key::kPageUp, "", 43},
        {key::kPageDown, "", 44},
        {key::kHome, "", 45},
        {key::kEnd, "", 46},
        // Shift wins over Ctrl; Alt with Ctrl is a Ctrl key; Alt with Shift an Alt key.
        {F(3), "SC", 13},
        {F(2), "CA", 23},
        {F(2), "SA", 34},
        // Not bound: plain F1 (Version), F10 in any but the Alt table, Alt+F4 and Alt+F6,
        // navigation keys with a modifier, other keys.
        {F(1), "", 0},
        {F(10), "", 0},
        {F(10), "S", 0},
        {F(10), "C", 0},
        {F(4), "A", 0},
        {F(6), "A", 0},
        {key::kPageUp, "S", 0},
        {key::kHome, "C", 0},
        {'A', "", 0},
    };
    for (const Case& c : cases) {
        // The expectation is that shortcutEntry returns a zero-based entry, or -1 when the key is
        // unbound, so adding 1 matches the file line numbers in the table, with 0 meaning unbound.
        EXPECT_EQ(shortcutEntry(press(c.key, c.mods)) + 1, c.line) << c.key << " " << c.mods;
    }
    EXPECT_TRUE(isVersionKey(press(F(1))));
    EXPECT_FALSE(isVersionKey(press(F(1), "S")));
    EXPECT_FALSE(isVersionKey(press(F(1), "A")));
}

// ---- The file --------------------------------------------------------------------------------

std::string entryText(const KeyMacroTable& t, int line) {
    // Lines are counted from 1 and the table from 0; the text is taken by length, so it needs no
    // terminating zero.
    const KeyMacro& m = t[static_cast<size_t>(line - 1)];
    return std::string(m.text, static_cast<size_t>(m.length));
}

TEST(KeyMacroFile, LinesBecomeEntriesAsTheyAreMeant) {
    const std::string longLine(300, 'A');
    const std::string hugeLine(100000, 'B');
    struct Case {
        const char* name;
        std::string content;
        // A map keyed by line number: an absent line must read back as empty text.
        std::map<int, std::string> lines;  // every other line is unbound
    } const cases[] = {
        {"plain", "FA14250000;MD02;\nMD01;\n", {{1, "FA14250000;MD02;"}, {2, "MD01;"}}},
        {"CR LF line ends", "FA1;\r\nFB2;\r\n", {{1, "FA1;"}, {2, "FB2;"}}},
        {"no final line end", "FA1;\nFB2;", {{1, "FA1;"}, {2, "FB2;"}}},
        {"empty lines unbind their keys", "\nFB2;\n\n\nMD01;\n", {{2, "FB2;"}, {5, "MD01;"}}},
        {"300 characters keep 255",
         longLine + "\nFB2;\n",
         {{1, std::string(255, 'A')}, {2, "FB2;"}}},
        {"100000 characters keep 255 and the next line still counts",
         hugeLine + "\r\n" + hugeLine + "\nMD01;\n",
         {{1, std::string(255, 'B')}, {2, std::string(255, 'B')}, {3, "MD01;"}}},
        {"a zero byte ends the text",
         std::string("FA1;\0XX;\nFB2;\n", 14),
         {{1, "FA1;"}, {2, "FB2;"}}},
        {"a CR before the end of a long line is cut with it",
         std::string(254, 'C') + "\r\n",
         {{1, std::string(254, 'C')}}},
    };
    // One directory serves every case: each case writes k.txt again and reads it into a fresh
    // table.
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.write("k.txt", c.content);
        KeyMacroTable t;
        ASSERT_TRUE(readKeyMacros(path, t)) << c.name;
        // Every entry is checked, not only the expected ones, so text landing in a line meant to
        // be unbound also fails.
        for (int line = 1; line <= kKeyMacroCount; ++line) {
            const auto it = c.lines.find(line);
            EXPECT_EQ(entryText(t, line), it == c.lines.end() ? "" : it->second)
                << c.name << ", line " << line;
        }
    }
}

TEST(KeyMacroFile, LinesAfterTheFortySixthAreIgnored) {
    std::string content;
    for (int i = 1; i <= 60; ++i)
        content += "MD0" + std::to_string(i) + ";\n";
    test::TempDir dir;
    KeyMacroTable t;
    ASSERT_TRUE(readKeyMacros(dir.write("k.txt", content), t));
    EXPECT_EQ(entryText(t, 1), "MD01;");
    EXPECT_EQ(entryText(t, 46), "MD046;");
}

TEST(KeyMacroFile, BinaryContentNeverOverrunsAnEntry) {
    std::string junk;
    for (int i = 0; i < 200000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    test::TempDir dir;
    KeyMacroTable t;
    ASSERT_TRUE(readKeyMacros(dir.write("k.bin", junk), t));
    for (const KeyMacro& m : t) {
        EXPECT_GE(m.length, 0);
        EXPECT_LE(m.length, kKeyMacroLength);
        // Whatever the input, the length stays between 0 and kKeyMacroLength and no zero byte is
        // left inside the text.
        EXPECT_EQ(std::string(m.text, static_cast<size_t>(m.length)).find('\0'), std::string::npos);
    }
}

TEST(KeyMacroFile, WhatCannotBeReadFailsAndLeavesEveryKeyUnbound) {
    test::TempDir dir;
    KeyMacroTable t;
    // The entry is given a length first, so the check below shows that a failed read clears the
    // table rather than keeping old entries.
    t[0].length = 4;
    EXPECT_FALSE(readKeyMacros(dir.path() / "missing.txt", t));
    EXPECT_EQ(t[0].length, 0);
    // A directory with the file's name cannot be read as a file either.
    std::filesystem::create_directories(dir.path() / "folder.txt");
    EXPECT_FALSE(readKeyMacros(dir.path() / "folder.txt", t));
    // A FIFO nobody writes to: refused at once instead of waiting for a writer.
    const auto fifo = dir.path() / "fifo.txt";
    // The FIFO is readable and writable by its owner only; the test stops if it cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readKeyMacros(fifo, t));
}

// ---- The filter and the player on a manual clock ---------------------------------------------

// A main window whose timers run on a manual clock: advancing the clock fires every timer that
// falls due, in time order, through the real timer table.
class ClockedWindow final : public WindowLink,
                            private WindowTimerActions,
                            private LineTimerActions {
  public:
    // The dispatcher receives this object as both of its action interfaces; only the macro timer
    // does anything here.
    explicit ClockedWindow(ManualClock& clock) : clock_(clock), dispatcher_(*this, *this) {}

    // Posted and sent messages are dropped, since only timers matter to these tests.
    void post(uint32_t, uintptr_t, intptr_t) override {}
    intptr_t send(uint32_t, uintptr_t, intptr_t) override { return 0; }
    void setTimer(uint32_t id, int periodMs) override {
        // Setting an id that is already armed restarts it from now with the new period.
        timers_[id] = {clock_.nowMs() + periodMs, periodMs};
    }
    void killTimer(uint32_t id) override { timers_.erase(id); }

    void advance(int64_t ms) {
        // Fires each timer that falls due by the end time, one at a time, so a timer with a short
        // period can fire several times within a single advance.
        const int64_t end = clock_.nowMs() + ms;
        while (true) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.first <= end &&
                    (next == timers_.end() || it->second.first < next->second.first)) {
                    next = it;
                }
            }
            if (next == timers_.end()) break;
            // The clock moves to the due time before the timer fires, so the handler sees that
            // time: a 22 ms timer set at 1000 fires with nowMs() at 1022.
            clock_.advance(next->second.first - clock_.nowMs());
            // The next due time is stored before dispatching, so a setTimer or killTimer for the
            // same id inside the handler has the last word.
            next->second.first += next->second.second;
            dispatcher_.onTimer(next->first);
        }
        // The clock ends at the requested time even when nothing fired, so successive advance
        // calls add up.
        clock_.advance(end - clock_.nowMs());
    }
    // Set by the fixture to hand the macro timer on to KeyShortcuts::macroNext.
    std::function<void()> onMacroTimer;

  private:
    void macroNext() override {
        if (onMacroTimer) onMacroTimer();
    }
    // The watchdog and the rotator poll play no part in these tests.
    void answerWatchdog() override {}
    void rotatorPoll() override {}

    ManualClock& clock_;
    TimerDispatcher dispatcher_;
    std::map<uint32_t, std::pair<int64_t, int>> timers_;  // id -> due, period
};

class KeyShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock and main window are installed globally, so code that reads them finds this
        // test's fakes.
        setClock(&clock);
        setMainWindow(&window);
        // The macro timer reaches keys through this callback, because window is built before keys.
        window.onMacroTimer = [this] { keys.macroNext(); };
    }
    void TearDown() override {
        // Cleared before the fixture's members are destroyed, so nothing global is left pointing
        // at them.
        setMainWindow(nullptr);
        setClock(nullptr);
    }
    // The path is relative to the temporary directory, which cwd has made current.
    void writeFile(const std::string& content) { dir.write("CommoFiles/ZEPKSDEF.txt", content); }
    std::vector<std::pair<int64_t, std::string>> take() {
        // Returns what was sent since the last call and empties the list, so each check sees only
        // new commands.
        std::vector<std::pair<int64_t, std::string>> out;
        out.swap(sent);
        return out;
    }

    // Member order matters. dir must exist before cwd enters it, and clock before window. window,
    // sent and clock must all exist before keys, whose callbacks use them.
    test::TempDir dir;
    test::CurrentDirGuard cwd{dir.path()};
    // The clock starts at 1000 ms, the time stamped on the first command of each test.
    ManualClock clock{1000};
    ClockedWindow window{clock};
    std::vector<std::pair<int64_t, std::string>> sent;  // time, command
    int versions = 0;
    // keys is given the window for its timers, a counter for the version key, and a sender that
    // stamps each command with the clock time and always reports success.
    KeyShortcuts keys{window, [this] { ++versions; },
                      [this](const char* text, int32_t length) {
                          sent.emplace_back(clock.nowMs(), std::string(text, length));
                          return true;
                      }};
};

using Sent = std::vector<std::pair<int64_t, std::string>>;

TEST_F(KeyShortcutsTest, CommandsGoOutPacedTwoMillisecondsPerCharacter) {
    writeFile("FA14250000;MD02;TX1;\n");
    // The first command goes out at once, during the press itself.
    EXPECT_TRUE(keys.filter(press(F(2)), true));
    EXPECT_EQ(take(), (Sent{{1000, "FA14250000;"}}));
    // At 1021, one millisecond short of the pause, nothing more has gone out.
    window.advance(21);
    EXPECT_TRUE(take().empty());
    window.advance(1);  // 11 characters: 22 ms
    EXPECT_EQ(take(), (Sent{{1022, "MD02;"}}));
    // MD02; is five characters, so TX1; follows 10 ms later at 1032; its own 8 ms pause ends long
    // before the 100 ms are up.
    window.advance(100);
    EXPECT_EQ(take(), (Sent{{1032, "TX1;"}}));
    EXPECT_FALSE(keys.macroRunning());
}

TEST_F(KeyShortcutsTest, APressWhileAMacroRunsOrARepeatOfAHeldKeyStartsNothing) {
    writeFile("FA14250000;MD02;\nMD01;\n");
    EXPECT_TRUE(keys.filter(press(F(2)), true));
    EXPECT_TRUE(keys.filter(press(F(2), "", true), true));  // held: repeats
    EXPECT_TRUE(keys.filter(press(F(3)), true));            // another bound key, still consumed
    window.advance(22);
    EXPECT_TRUE(keys.macroRunning());  // idle only when its last pause is over
    // MD02; holds the macro for 10 ms, until 1032.
    window.advance(10);
    EXPECT_FALSE(keys.macroRunning());
    EXPECT_EQ(take(), (Sent{{1000, "FA14250000;"}, {1022, "MD02;"}}));
    EXPECT_TRUE(keys.filter(press(F(3), "", true), true));  // a repeat never starts one
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(keys.filter(press(F(3)), true));
    EXPECT_EQ(take(), (Sent{{1032, "MD01;"}}));
}

TEST_F(KeyShortcutsTest, TheFileIsReadAfreshOnEveryPress) {
    writeFile("MD01;\n");
    keys.filter(press(F(2)), true);
    window.advance(100);
    writeFile("MD03;FA7000000;\n");
    // The rewritten file takes effect on the next press; MD03; goes at 1100 and holds the macro
    // for 10 ms, so FA7000000; goes at 1110.
    keys.filter(press(F(2)), true);
    window.advance(100);
    std::filesystem::remove(dir.path() / "CommoFiles/ZEPKSDEF.txt");
    EXPECT_TRUE(keys.filter(press(F(2)), true));  // taken, nothing sent
    window.advance(100);
    EXPECT_EQ(take(), (Sent{{1000, "MD01;"}, {1100, "MD03;"}, {1110, "FA7000000;"}}));
}

TEST_F(KeyShortcutsTest, TextAfterTheLastSemicolonAndUnboundLinesSendNothing) {
    writeFile("MD01;FA7\n\nFA14250000\r\n");
    keys.filter(press(F(2)), true);
    window.advance(100);
    // With the tail dropped, the macro is over after MD01;'s pause.
    EXPECT_FALSE(keys.macroRunning());
    EXPECT_TRUE(keys.filter(press(F(3)), true));  // empty line
    EXPECT_TRUE(keys.filter(press(F(4)), true));  // no ";" at all
    EXPECT_TRUE(keys.filter(press(F(5)), true));  // past the end of the file
    window.advance(100);
    EXPECT_EQ(take(), (Sent{{1000, "MD01;"}}));
    EXPECT_FALSE(keys.filter(press(F(10)), true));  // not a shortcut: the key goes on
    // Alt+F4 is unbound, so it too passes on.
    EXPECT_FALSE(keys.filter(press(F(4), "A"), true));
}

TEST_F(KeyShortcutsTest, F1ShowsTheVersionOnlyWhereAllowedAndIsAlwaysTaken) {
    // The second argument tells whether the version may be shown; F1 is consumed either way.
    EXPECT_TRUE(keys.filter(press(F(1)), true));
    EXPECT_EQ(versions, 1);
    EXPECT_TRUE(keys.filter(press(F(1)), false));  // inside a window, or a window is open
    // An auto-repeat of F1 is taken but shows no version, even where it is allowed.
    EXPECT_TRUE(keys.filter(press(F(1), "", true), true));
    EXPECT_EQ(versions, 1);
}

}  // namespace
}  // namespace zep
