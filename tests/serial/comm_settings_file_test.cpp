/*
 * Tests the settings file for the serial port. It checks how paths under CommoFiles are built and
 * limited, how the port number and bit rate are checked, how the first three cells are read, and
 * how the file is written and replaced. Each test runs in a fresh temporary directory made current
 * by CurrentDirGuard, so the relative CommoFiles paths land inside it. A read starts from
 * non-default values, so any field the reader fails to reset to its default shows up.
 * FileSizeLimit makes writes fail part way, to show that a failed save keeps the old file.
 */
#include "serial/CommSettingsFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

// Compares field by field; show() prints the same three fields when a comparison fails.
bool sameSettings(const CommSettings& a, const CommSettings& b) {
    return a.port == b.port && a.baud == b.baud && a.third == b.third;
}

std::string show(const CommSettings& s) {
    return std::to_string(s.port) + "," + std::to_string(s.baud) + "," + std::to_string(s.third);
}

// Names of the files in `dir`.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename());
    return names;
}

class CommSettingsFileTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    // Declared after dir_, so the directory exists before it is made current, and members
    // destroyed in reverse order restore the old directory before the temporary one is removed.
    test::CurrentDirGuard cwd_{dir_.path()};
    // Not the defaults, so a read that forgets to reset shows.
    const CommSettings stale_{7, 9600, 99};

    // The path is relative to dir_, matching where the code under test looks through the current
    // directory.
    void writeSettingFile(const std::string& content) {
        dir_.write(std::string(kCommoDir) + "/" + kCommSettingFile, content);
    }
    std::string settingFile() const {
        return dir_.read(std::string(kCommoDir) + "/" + kCommSettingFile);
    }
};

TEST_F(CommSettingsFileTest, PathIsUnderCommoFilesAndRefusedAtTheLimit) {
    const auto p = commoFilePath("x.csv");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, fs::current_path() / "CommoFiles" / "x.csv");

    // The longest accepted path is one character short of PATH_MAX.
    const std::size_t base = (fs::current_path() / "CommoFiles" / "").native().size();
    // For example, with PATH_MAX at 4096 and a base of 30 characters, 4065 name characters give a
    // 4095-character path. The name one character longer is refused.
    const std::size_t fits = static_cast<std::size_t>(PATH_MAX) - 1 - base;
    const auto longest = commoFilePath(std::string(fits, 'n'));
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->native().size(), static_cast<std::size_t>(PATH_MAX) - 1);
    EXPECT_FALSE(commoFilePath(std::string(fits + 1, 'n')).has_value());
}

TEST_F(CommSettingsFileTest, PortNumberAndBitRateAreChecked) {
    struct Case {
        int32_t value;
        bool ok;
        int32_t stored;
    };
    // Ports 1 to 20 are accepted. Any other value is rejected and stored as 1, and the bit rate is
    // left alone.
    for (const Case& c : {Case{1, true, 1}, Case{3, true, 3}, Case{20, true, 20}, Case{0, false, 1},
                          Case{21, false, 1}, Case{-3, false, 1}}) {
        CommSettings s{12, 9600, 5};
        EXPECT_EQ(applyPortNumber(s, c.value), c.ok) << c.value;
        EXPECT_EQ(s.port, c.stored) << c.value;
        EXPECT_EQ(s.baud, 9600);
    }
    // Only 4800, 9600, 19200 and 38400 are accepted. Any other rate is rejected and stored as
    // 4800, and the port is left alone.
    for (const Case& c :
         {Case{4800, true, 4800}, Case{9600, true, 9600}, Case{19200, true, 19200},
          Case{38400, true, 38400}, Case{1200, false, 4800}, Case{57600, false, 4800},
          Case{0, false, 4800}, Case{-9600, false, 4800}}) {
        CommSettings s{12, 19200, 5};
        EXPECT_EQ(applyBitRate(s, c.value), c.ok) << c.value;
        EXPECT_EQ(s.baud, c.stored) << c.value;
        EXPECT_EQ(s.port, 12);
    }
}

TEST_F(CommSettingsFileTest, ReadsTheFirstThreeCells) {
    struct Case {
        const char* content;
        CommSettings expected;
    };
    // Cells are split on commas and newlines. Quotes, leading spaces and trailing junk are
    // dropped, and out-of-range port and rate values are corrected. Only the first three cells
    // count, and an overflowing number is clamped to INT32_MAX.
    const Case cases[] = {
        {"3,19200,0\n", {3, 19200, 0}},
        {"25,1200,7\n", {1, 4800, 7}},
        {"3\n19200\n0\n", {3, 19200, 0}},
        {"3,19200\n0\n", {3, 19200, 0}},
        {"12,38400,-5\r\n", {12, 38400, -5}},
        {" 4,9600x,12abc\n", {4, 9600, 12}},
        {"2,9600,1,99\n8,4800,3\n", {2, 9600, 1}},
        {"\"5\",\"19200\",\"6\"\n", {5, 19200, 6}},
        {"6,9600\n", {6, 9600, 0}},   // missing third keeps the default
        {"", {1, 4800, 0}},           // no cells at all
        {"3,19200,0", {1, 4800, 0}},  // an unterminated line is not read
        {"abc,xyz,\x01\x02\n", {1, 4800, 0}},
        {"9,9600,99999999999\n", {9, 9600, INT32_MAX}},
    };
    for (const Case& c : cases) {
        writeSettingFile(c.content);
        CommSettings s = stale_;
        // Even an empty, unterminated or unparsable file reads as success, with the defaults in
        // place.
        EXPECT_TRUE(readCommSettings(s)) << c.content;
        EXPECT_TRUE(sameSettings(s, c.expected)) << c.content << " -> " << show(s);
    }
}

TEST_F(CommSettingsFileTest, UnreadableFileGivesDefaults) {
    CommSettings s = stale_;
    // Every failure also resets the values to the defaults instead of leaving the stale ones.
    EXPECT_FALSE(readCommSettings(s));  // no CommoFiles at all
    EXPECT_TRUE(sameSettings(s, CommSettings{})) << show(s);

    fs::create_directories(dir_.path() / kCommoDir / kCommSettingFile);  // a directory
    s = stale_;
    EXPECT_FALSE(readCommSettings(s));
    EXPECT_TRUE(sameSettings(s, CommSettings{})) << show(s);

    fs::remove(dir_.path() / kCommoDir / kCommSettingFile);
    // A valid first line followed by more than 2 MiB of data is refused as a whole.
    writeSettingFile("3,19200,0\n" + std::string(2 * 1024 * 1024, 'x') + "\n");
    s = stale_;
    EXPECT_FALSE(readCommSettings(s));
    EXPECT_TRUE(sameSettings(s, CommSettings{})) << show(s);
}

TEST_F(CommSettingsFileTest, WriteThenReadRoundTrips) {
    const CommSettings written{12, 38400, -3};
    ASSERT_TRUE(writeCommSettings(written));
    EXPECT_EQ(settingFile(), "12,38400,-3\n");
    CommSettings s = stale_;
    ASSERT_TRUE(readCommSettings(s));
    EXPECT_TRUE(sameSettings(s, written)) << show(s);

    // Overwriting leaves only the new file, no temporary beside it.
    ASSERT_TRUE(writeCommSettings(CommSettings{2, 9600, 0}));
    EXPECT_EQ(settingFile(), "2,9600,0\n");
    // After the overwrite, only the settings file remains in CommoFiles, with no temporary file
    // beside it.
    EXPECT_EQ(listing(dir_.path() / kCommoDir), std::vector<std::string>{kCommSettingFile});
}

TEST_F(CommSettingsFileTest, OutOfRangeValuesAreCorrectedAndThirdKeptWhenSaved) {
    writeSettingFile("25,1200,7\n");
    CommSettings s;
    ASSERT_TRUE(readCommSettings(s));
    ASSERT_TRUE(writeCommSettings(s));
    // The corrected port and rate are saved, while the third value 7 is kept as read.
    EXPECT_EQ(settingFile(), "1,4800,7\n");
}

TEST_F(CommSettingsFileTest, CommoFilesAsRegularFileFailsAndIsKept) {
    dir_.write(kCommoDir, "not a directory");
    EXPECT_FALSE(writeCommSettings(CommSettings{3, 19200, 0}));
    EXPECT_TRUE(fs::is_regular_file(dir_.path() / kCommoDir));
    EXPECT_EQ(dir_.read(kCommoDir), "not a directory");
}

// Makes every write past `bytes` fail (EFBIG) for the guard's lifetime; the signal that would
// otherwise end the process is ignored meanwhile.
class FileSizeLimit {
  public:
    // Only the soft limit is changed, and the old limit and handler are saved for the destructor.
    // ok() reports whether setrlimit succeeded, since the test cannot rely on the limit otherwise.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    // Restores the limit and the signal handler saved by the constructor.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
    bool ok_ = false;
};

// A write that fails half-way must not damage the settings already on disk.
TEST_F(CommSettingsFileTest, FailedWriteLeavesOldFileIntact) {
    ASSERT_TRUE(writeCommSettings(CommSettings{3, 19200, 0}));
    bool written = true;
    {
        // "12,38400,123456\n" is 16 bytes, more than the 4 allowed, so the write fails part way.
        // The scope lifts the limit before the file is checked.
        FileSizeLimit limit(4);
        ASSERT_TRUE(limit.ok());
        written = writeCommSettings(CommSettings{12, 38400, 123456});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(settingFile(), "3,19200,0\n");
    EXPECT_EQ(listing(dir_.path() / kCommoDir), std::vector<std::string>{kCommSettingFile});
}

}  // namespace
}  // namespace zep
