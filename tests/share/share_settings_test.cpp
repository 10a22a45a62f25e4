/*
 * Tests the share settings: the listen-address parser with its text form, and the settings file
 * that holds an enabled flag and a listen address. Accepted texts must survive a trip through
 * listenAddressText and back. The file test writes, reads back and then damages the file to check
 * the fallbacks.
 */
#include "share/ShareSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace zep {
namespace {

TEST(ListenAddress, ReadsPortAndOptionalAddress) {
    struct Case {
        const char* text;
        const char* address;
        uint16_t port;
    };
    // A bare port takes the IPv4 loopback address. IPv6 addresses must be bracketed, so
    // "[::1]:4532" parses while "::1:4532" is refused.
    const Case good[] = {
        {"4532", "127.0.0.1", 4532},       {"127.0.0.1:4532", "127.0.0.1", 4532},
        {"0.0.0.0:4533", "0.0.0.0", 4533}, {"192.168.1.20:65535", "192.168.1.20", 65535},
        {"[::1]:4532", "::1", 4532},       {"[::]:1", "::", 1},
    };
    for (const Case& c : good) {
        const auto where = parseListenAddress(c.text);
        ASSERT_TRUE(where) << c.text;
        EXPECT_EQ(where->address, c.address) << c.text;
        EXPECT_EQ(where->port, c.port) << c.text;
        EXPECT_EQ(parseListenAddress(listenAddressText(*where))->address, c.address);
    }
    // Refused are empty text, port 0, ports past 65535, host names, a missing port or address,
    // unbracketed IPv6, bracketed IPv4 and trailing spaces.
    for (const char* bad : {"", "0", "65536", "-1", "45x", "localhost:4532", ":4532", "::1:4532",
                            "1.2.3:4532", "1.2.3.4:", "[::1]", "[1.2.3.4]:4532", "4532 "}) {
        EXPECT_FALSE(parseListenAddress(bad)) << bad;
    }
}

TEST(ShareSettingsFile, IsRememberedInTheSettingsFolder) {
    test::TempDir dir;
    // The settings path is relative, so the working directory moves into the temporary folder for
    // the test's lifetime.
    test::CurrentDirGuard cwd(dir.path());
    ShareSettings s;
    // With no file yet the read fails and the defaults stay: off, listening on loopback port 4532.
    EXPECT_FALSE(readShareSettings(s));
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(listenAddressText(s.listen), "127.0.0.1:4532");

    s.enabled = true;
    s.listen = {"::1", 4600};
    ASSERT_TRUE(writeShareSettings(s));
    // The stored line is the flag as 0 or 1, a comma, then the address in listenAddressText form.
    EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"), "1,[::1]:4600\n");
    ShareSettings back;
    ASSERT_TRUE(readShareSettings(back));
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.listen.address, "::1");
    EXPECT_EQ(back.listen.port, 4600);

    // A damaged address falls back to the loopback default, never to something wider.
    dir.write("CommoFiles/ShareSetting.csv", "1,example.org:80\n");
    ASSERT_TRUE(readShareSettings(back));
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(listenAddressText(back.listen), "127.0.0.1:4532");
    // A line without a comma and address still reads, but the flag comes out false.
    dir.write("CommoFiles/ShareSetting.csv", "yes\n");
    ASSERT_TRUE(readShareSettings(back));
    EXPECT_FALSE(back.enabled);
}

}  // namespace
}  // namespace zep
