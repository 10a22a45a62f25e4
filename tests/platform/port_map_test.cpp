/*
 * Tests PortMap, which maps port numbers 1 to 20 to device paths or network URLs. Each number has
 * a default, bindings are saved to a file under kCommoDir, and overrides last only for the run.
 * The fixture makes a temporary directory the current one, so load and save touch only that
 * directory. The tests cover defaults, the save and load round trip, which setting takes
 * precedence, skipping of malformed file lines, refusal of bad bindings, file errors, and whole
 * paths seen by concurrent readers.
 */
#include "platform/PortMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileIo.h"
#include "support/TempDir.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

class PortMapTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    // Members are built in declaration order: cwd_ comes after dir_ exists, and map_ is built only
    // after the directory change. cwd_ is destroyed before dir_.
    test::CurrentDirGuard cwd_{dir_.path()};
    PortMap map_;

    // The path is relative, so it resolves inside the temporary directory that the guard made
    // current.
    std::string mapFileName() const { return std::string(kCommoDir) + "/" + kPortMapFile; }
    void writeMapFile(const std::string& content) { dir_.write(mapFileName(), content); }
    std::string mapFile() const { return dir_.read(mapFileName()); }
};

TEST_F(PortMapTest, UnboundNumbersUseDefaultDevices) {
    // The defaults are ttyUSB0-3 for 1-4, ttyACM0-3 for 5-8 and ttyS0-11 for 9-20. For example, 20
    // maps to ttyS(20 - 9) = ttyS11. Out-of-range numbers give "".
    const std::pair<int, const char*> cases[] = {{1, "/dev/ttyUSB0"},
                                                 {4, "/dev/ttyUSB3"},
                                                 {5, "/dev/ttyACM0"},
                                                 {8, "/dev/ttyACM3"},
                                                 {9, "/dev/ttyS0"},
                                                 {20, "/dev/ttyS11"},
                                                 {0, ""},
                                                 {21, ""},
                                                 {-1, ""}};
    for (const auto& [n, path] : cases) {
        EXPECT_EQ(map_.devicePath(n), path) << n;
        EXPECT_EQ(map_.isDefault(n), n >= 1 && n <= 20) << n;
    }
}

TEST_F(PortMapTest, BindingsSurviveSaveAndLoad) {
    ASSERT_TRUE(map_.bind(3, "/dev/serial/by-id/usb-Radio Port_00-if00"));
    ASSERT_TRUE(map_.bind(20, "/dev/pts/7"));
    ASSERT_TRUE(map_.bind(5, "/dev/ttyUSB9"));
    map_.unbind(5);
    ASSERT_TRUE(map_.bind(9, "rfc2217://shack.example.org:7000"));
    ASSERT_TRUE(map_.save());
    // Only non-default bindings are saved, in number order, as "number path" lines. Number 5 is
    // absent because it was unbound, and the path containing a space is written as is.
    EXPECT_EQ(mapFile(),
              "3 /dev/serial/by-id/usb-Radio Port_00-if00\n9 rfc2217://shack.example.org:7000\n"
              "20 /dev/pts/7\n");

    PortMap loaded;
    // load replaces all bindings instead of merging, so this binding for 7 must be gone
    // afterwards.
    ASSERT_TRUE(loaded.bind(7, "/dev/stale"));  // replaced by the file's content
    ASSERT_TRUE(loaded.load());
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(loaded.devicePath(n), map_.devicePath(n)) << n;
        EXPECT_EQ(loaded.isDefault(n), n != 3 && n != 9 && n != 20) << n;
    }
}

TEST_F(PortMapTest, RunOnlyOverrideWinsAndIsNeverSaved) {
    writeMapFile("2 /dev/saved\n");
    ASSERT_TRUE(map_.load());
    // The override wins over the saved binding for 2 and also applies to 6, which has no binding.
    map_.overrideForRun(2, "/tmp/pty-link");
    map_.overrideForRun(6, "/dev/pts/3");
    EXPECT_EQ(map_.devicePath(2), "/tmp/pty-link");
    EXPECT_EQ(map_.devicePath(6), "/dev/pts/3");
    EXPECT_FALSE(map_.isDefault(6));

    ASSERT_TRUE(map_.save());
    // Saving writes only the saved bindings, never the overrides.
    EXPECT_EQ(mapFile(), "2 /dev/saved\n");

    // Reloading the saved bindings keeps the run's override in force.
    ASSERT_TRUE(map_.load());
    EXPECT_EQ(map_.devicePath(2), "/tmp/pty-link");

    // An empty path clears the override, so the saved binding shows again.
    map_.overrideForRun(2, "");
    EXPECT_EQ(map_.devicePath(2), "/dev/saved");

    // A binding made during the run replaces the override; unbinding goes back to the default.
    ASSERT_TRUE(map_.bind(6, "/dev/chosen"));
    EXPECT_EQ(map_.devicePath(6), "/dev/chosen");
    map_.overrideForRun(6, "/dev/pts/4");
    // Unbinding drops the binding and the override for 6 together.
    map_.unbind(6);
    EXPECT_EQ(map_.devicePath(6), "/dev/ttyACM1");
    EXPECT_TRUE(map_.isDefault(6));
}

TEST_F(PortMapTest, MalformedLinesAreSkipped) {
    // The expected results imply these rules: exactly one space after the number, which must be 1
    // to 20 with no leading space or sign, and an absolute path. A trailing \r is dropped, but
    // trailing spaces are kept. A later line for the same number wins, and a last line without a
    // newline still counts.
    writeMapFile(
        "1 /dev/good1\n"
        "\n"
        "2\n"
        "x3 /dev/bad\n"
        "  4 /dev/bad\n"
        "5  /dev/bad-two-spaces\n"
        "6 relative/path\n"
        "7 \n"
        "0 /dev/bad-zero\n"
        "21 /dev/bad-range\n"
        "99999999999999 /dev/bad-huge\n"
        "-8 /dev/bad-sign\n"
        "9 /dev/with space \n"
        "10 /dev/crlf\r\n"
        "11 /dev/\xE2\x80\x9Cutf8\xE2\x80\x9D\n"
        "1 /dev/good1-later\n"
        "12 /dev/no-line-end");
    ASSERT_TRUE(map_.load());
    EXPECT_EQ(map_.devicePath(1), "/dev/good1-later");
    EXPECT_EQ(map_.devicePath(9), "/dev/with space ");
    EXPECT_EQ(map_.devicePath(10), "/dev/crlf");
    EXPECT_EQ(map_.devicePath(11), "/dev/\xE2\x80\x9Cutf8\xE2\x80\x9D");
    EXPECT_EQ(map_.devicePath(12), "/dev/no-line-end");
    // Skipped lines leave their numbers at the default, as do 13 and 20, which the file never
    // names.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 13, 20})
        EXPECT_TRUE(map_.isDefault(n)) << n;
}

TEST_F(PortMapTest, BadBindingsAreRefused) {
    ASSERT_TRUE(map_.bind(4, "/dev/keep"));
    struct Case {
        int n;
        std::string path;
    };
    // These are refused: numbers out of range, an empty or relative path, control characters, an
    // embedded NUL, URLs that do not parse, and a URL with a trailing newline.
    const Case cases[] = {{0, "/dev/x"},
                          {21, "/dev/x"},
                          {-4, "/dev/x"},
                          {4, ""},
                          {4, "dev/ttyS0"},
                          {4, "/dev/a\nb"},
                          {4, "/dev/a\r"},
                          {4, std::string("/dev/a\0b", 8)},
                          {4, "tcp://radio:70000"},
                          {4, "rfc2217://radio"},
                          {4, "udp://radio:7000"},
                          {4, "tcp://radio:7000\n"}};
    for (const Case& c : cases)
        EXPECT_FALSE(map_.bind(c.n, c.path)) << c.n << " " << c.path;
    // A refused bind leaves the existing binding for 4 as it was.
    EXPECT_EQ(map_.devicePath(4), "/dev/keep");
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(map_.isDefault(n), n != 4) << n;

    // An override for a number out of range is ignored.
    map_.overrideForRun(21, "/dev/x");
    EXPECT_EQ(map_.devicePath(21), "");
}

TEST_F(PortMapTest, MissingFileIsFineUnreadableFileIsNot) {
    ASSERT_TRUE(map_.bind(1, "/dev/old"));
    // A missing file counts as success, and every number goes back to its default.
    EXPECT_TRUE(map_.load());  // no file: every number back to its default
    EXPECT_TRUE(map_.isDefault(1));

    fs::create_directories(dir_.path() / kCommoDir / kPortMapFile);  // there, but a directory
    // A directory at the file's path makes load fail, and the previous binding is not restored.
    EXPECT_FALSE(map_.load());
    EXPECT_EQ(map_.devicePath(1), "/dev/ttyUSB0");
}

TEST_F(PortMapTest, SaveFailsWhenCommoFilesIsNotADirectory) {
    dir_.write(kCommoDir, "plain file");
    ASSERT_TRUE(map_.bind(1, "/dev/x"));
    // Save fails when kCommoDir is a plain file, and the file is left unchanged.
    EXPECT_FALSE(map_.save());
    EXPECT_EQ(dir_.read(kCommoDir), "plain file");
}

// Readers on other threads always see a whole path, never a torn one.
TEST_F(PortMapTest, ConcurrentReadersSeeWholePaths) {
    // One path is long and the other short, so a torn read would show up as neither of them.
    const std::string a = "/dev/serial/by-id/usb-first-adapter-with-a-long-name-port0";
    const std::string b = "/dev/pts/12";
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string p = map_.devicePath(3);
                // The default path is also valid here, because every seventh write unbinds 3.
                if (p != a && p != b && p != "/dev/ttyUSB2") bad.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 20000; ++i) {
        map_.bind(3, (i % 2) ? a : b);
        if (i % 7 == 0) map_.unbind(3);
    }
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace zep
