/*
 * Tests how the settings folder is chosen, prepared and used, and how window settings are parsed
 * and formatted. chooseSettingsFolder is checked as a pure function of an option, the working
 * directory, a legacy flag and the XDG_CONFIG_HOME and HOME values. prepareSettingsFolder returns
 * an empty string on success, or the system's reason on failure. The SettingsFolderUse fixture
 * points HOME and the current directory into a temporary tree, so useSettingsFolder and the
 * settings readers and writers can be checked against real files. It restores both variables and
 * the settings directory afterwards.
 */
#include "app/SettingsFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/WindowSettings.h"
#include "platform/FileIo.h"
#include "serial/CommSettingsFile.h"
#include "support/TempDir.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using Source = SettingsFolderChoice::Source;

TEST(SettingsFolder, ChoosesTheOptionThenOldSetupsThenTheConfigHome) {
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        std::optional<std::string> option;
        bool legacy;
        const char* xdg;
        const char* home;
        Source source;
        const char* dir;
    };
    // The option comes first, then the current directory's CommoFiles when legacy is true, then
    // XDG_CONFIG_HOME/zep, then HOME/.config/zep. A relative option is joined to the working
    // directory. A relative or empty XDG falls through to HOME, and a relative HOME gives None
    // with an empty path.
    const Case cases[] = {
        {"option wins", "/srv/zep", true, "/x", "/home/a", Source::CommandLine, "/srv/zep"},
        {"relative option", "conf", false, "/x", "/home/a", Source::CommandLine, "/work/conf"},
        {"old CommoFiles", none, true, "/x", "/home/a", Source::CurrentDirectory,
         "/work/CommoFiles"},
        {"XDG_CONFIG_HOME", none, false, "/x", "/home/a", Source::ConfigHome, "/x/zep"},
        {"HOME", none, false, nullptr, "/home/a", Source::ConfigHome, "/home/a/.config/zep"},
        {"empty XDG", none, false, "", "/home/a", Source::ConfigHome, "/home/a/.config/zep"},
        {"relative XDG", none, false, "cfg", "/home/a", Source::ConfigHome, "/home/a/.config/zep"},
        {"nothing", none, false, nullptr, nullptr, Source::None, ""},
        {"relative HOME", none, false, nullptr, "home", Source::None, ""},
    };
    for (const Case& c : cases) {
        const SettingsFolderChoice choice =
            chooseSettingsFolder(c.option, "/work", c.legacy, c.xdg, c.home);
        EXPECT_EQ(choice.source, c.source) << c.name;
        EXPECT_EQ(choice.dir, fs::path(c.dir)) << c.name;
    }
}

TEST(SettingsFolder, PreparingCreatesTheFolderOrSaysWhyItCannot) {
    test::TempDir dir;
    // Missing, with missing parents: created.
    EXPECT_EQ(prepareSettingsFolder(dir.path() / "a" / "b" / "zep"), "");
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "zep"));
    // Nothing is left behind by the check that a file can be made there.
    EXPECT_TRUE(fs::is_empty(dir.path() / "a" / "b" / "zep"));

    dir.write("file", "keep me");
    // A path that is a file, or that lies under a file, returns a reason, and the file itself is
    // left intact.
    EXPECT_NE(prepareSettingsFolder(dir.path() / "file"), "");
    EXPECT_NE(prepareSettingsFolder(dir.path() / "file" / "zep"), "");
    EXPECT_EQ(dir.read("file"), "keep me");

    // 4000 characters in one name is more than any file system takes.
    EXPECT_EQ(prepareSettingsFolder(dir.path() / std::string(4000, 'n')), "File name too long");
    // A folder nobody may write in, whoever runs the test.
    EXPECT_NE(prepareSettingsFolder("/sys/zep-settings"), "");
    EXPECT_NE(prepareSettingsFolder("/sys/kernel"), "");
}

// Runs with HOME, XDG_CONFIG_HOME and the current directory as the case needs, and puts them
// back afterwards.
class SettingsFolderUse : public ::testing::Test {
  protected:
    // The old values are saved before anything changes. XDG_CONFIG_HOME is removed so HOME
    // decides, and HOME points inside the temporary directory.
    void SetUp() override {
        saveVariable("HOME", home_);
        saveVariable("XDG_CONFIG_HOME", xdg_);
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", (dir_.path() / "home").c_str(), 1);
    }
    void TearDown() override {
        restoreVariable("HOME", home_);
        restoreVariable("XDG_CONFIG_HOME", xdg_);
        // Also resets the settings directory, so a folder chosen in one test does not carry into
        // the next.
        resetSettingsDirectory();
    }
    static void saveVariable(const char* name, std::optional<std::string>& into) {
        // Leaves `into` empty when the variable is unset, which restoreVariable turns back into an
        // unset variable.
        if (const char* v = std::getenv(name)) into = v;
    }
    static void restoreVariable(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // What the settings files hold after a save through the chosen folder.
    static void saveSomething() { ASSERT_TRUE(writeCommSettings(CommSettings{3, 9600, 0})); }

    test::TempDir dir_;
    // Declared after dir_, so the directory exists before it becomes current and is left again
    // before it is removed.
    test::CurrentDirGuard cwd_{dir_.path() / "."};
    std::optional<std::string> home_, xdg_;
};

TEST_F(SettingsFolderUse, AFreshSetupKeepsItsFilesInTheConfigHome) {
    // With no option, no CommoFiles and no XDG_CONFIG_HOME, files go to HOME/.config/zep, and no
    // CommoFiles folder is created.
    EXPECT_EQ(useSettingsFolder(std::nullopt), "");
    saveSomething();
    EXPECT_EQ(dir_.read("home/.config/zep/CommSetting.csv"), "3,9600,0\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "CommoFiles"));

    ::setenv("XDG_CONFIG_HOME", (dir_.path() / "xdg").c_str(), 1);
    // Once XDG_CONFIG_HOME is set, the next choice uses it instead of HOME.
    EXPECT_EQ(useSettingsFolder(std::nullopt), "");
    saveSomething();
    EXPECT_EQ(dir_.read("xdg/zep/CommSetting.csv"), "3,9600,0\n");
}

TEST_F(SettingsFolderUse, AnOldSetupKeepsItsCommoFilesAndTheOptionWinsOverBoth) {
    // An existing CommoFiles/CommSetting.csv makes that folder the choice, and the settings are
    // read from it.
    dir_.write("CommoFiles/CommSetting.csv", "2,4800,0\n");
    EXPECT_EQ(useSettingsFolder(std::nullopt), "");
    CommSettings read;
    ASSERT_TRUE(readCommSettings(read));
    EXPECT_EQ(read.port, 2);

    // A relative option is resolved against the current directory and wins over CommoFiles, which
    // is left unchanged.
    EXPECT_EQ(useSettingsFolder(std::string("mine")), "");
    saveSomething();
    EXPECT_EQ(dir_.read("mine/CommSetting.csv"), "3,9600,0\n");
    EXPECT_EQ(dir_.read("CommoFiles/CommSetting.csv"), "2,4800,0\n");
}

TEST_F(SettingsFolderUse, AFolderThatCannotBeUsedIsSaidOnceAndNothingIsWritten) {
    dir_.write("taken", "a file, not a folder");
    // Each case names a folder that cannot be used and the reason its message should carry. For
    // the not-writable case the reason is empty, so only the common wording is checked.
    const struct {
        const char* name;
        std::string option;
        const char* reason;
    } cases[] = {
        {"a file", (dir_.path() / "taken").string(), "Not a directory"},
        {"too long", (dir_.path() / std::string(4000, 'n')).string(), "File name too long"},
        // The words differ between systems (permission denied, read-only file system).
        {"not writable", "/sys/kernel", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = useSettingsFolder(c.option);
        EXPECT_NE(message.find(std::string("cannot be used: ") + c.reason), std::string::npos)
            << message;
        EXPECT_NE(message.find("saves nothing"), std::string::npos) << message;
        EXPECT_LT(message.size(), 400u);  // a long path is shortened for the box
        // Defaults in memory; saves fail without touching anything.
        CommSettings read;
        // Reading fails but leaves the default port 1 in the result.
        EXPECT_FALSE(readCommSettings(read));
        EXPECT_EQ(read.port, 1);
        EXPECT_FALSE(writeCommSettings(CommSettings{3, 9600, 0}));
        EXPECT_FALSE(writeWindowSettings(WindowSettings{}));
    }
    EXPECT_EQ(dir_.read("taken"), "a file, not a folder");

    ::setenv("HOME", "/sys", 1);  // a HOME that cannot be written
    // A HOME that cannot be written also produces a message.
    EXPECT_NE(useSettingsFolder(std::nullopt), "");
    ::unsetenv("HOME");
    // With neither variable set, the message says so.
    EXPECT_NE(useSettingsFolder(std::nullopt).find("neither XDG_CONFIG_HOME nor HOME"),
              std::string::npos);
    EXPECT_FALSE(writeCommSettings(CommSettings{}));
}

TEST(WindowSettings, ReadsPositionAndZoomAndSkipsWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        std::optional<int> x, y;
        int zoom;
    };
    // Each line is skipped on its own when it does not parse: a position needs exactly two
    // integers that fit, and zoom exactly one. Unknown keys such as size are ignored, and a last
    // line without a newline still counts. Anything not read leaves x and y empty and zoom at 100.
    const Case cases[] = {
        {"position 10 -20\nzoom 150\n", 10, -20, 150},
        {"", std::nullopt, std::nullopt, 100},
        {"position 10\nzoom 120\n", std::nullopt, std::nullopt, 100},
        {"position 1 2 3\nzoom 200 x\n", std::nullopt, std::nullopt, 100},
        {"position a b\nsize 3 4\nzoom 200", std::nullopt, std::nullopt, 200},
        {"position 99999999999 0\n", std::nullopt, std::nullopt, 100},
    };
    for (const Case& c : cases) {
        const WindowSettings s = parseWindowSettings(c.text);
        EXPECT_EQ(s.x, c.x) << c.text;
        EXPECT_EQ(s.y, c.y) << c.text;
        EXPECT_EQ(s.zoomPercent, c.zoom) << c.text;
    }
    WindowSettings s;
    s.x = 300;
    s.y = 40;
    s.zoomPercent = 200;
    // Formatting and then parsing gives back the same position and zoom.
    const WindowSettings back = parseWindowSettings(formatWindowSettings(s));
    EXPECT_EQ(back.x, 300);
    EXPECT_EQ(back.y, 40);
    EXPECT_EQ(back.zoomPercent, 200);
}

}  // namespace
}  // namespace zep
