/*
 * Tests parseCommandLine, which reads an argument list into optional settings or, on refusal,
 * returns nothing and fills the error text. The tests check that every option is read, that the
 * rigctld address defaults to loopback, that a range of bad lists each fail with a reason, that
 * remote port URLs are accepted or named in the error, and what an empty command line yields.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zep {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // Every option that takes a value, in one list. --simulate is left out, so it must stay false
    // alongside --connect.
    const auto cl = parseCommandLine({"--headless",
                                      "--port",
                                      "/dev/ttyUSB1",
                                      "--baud",
                                      "38400",
                                      "--connect",
                                      "--state-dump",
                                      "s.json",
                                      "--screenshot",
                                      "p.png",
                                      "--skin",
                                      "/tmp/skin",
                                      "--open",
                                      "Rotator",
                                      "--config-dir",
                                      "/tmp/conf",
                                      "--screenshot-when",
                                      "lost",
                                      "--zoom",
                                      "150"},
                                     error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->connect);
    EXPECT_FALSE(cl->simulate);
    EXPECT_EQ(cl->port, "/dev/ttyUSB1");
    EXPECT_EQ(cl->baud, 38400);
    EXPECT_EQ(cl->stateDump, "s.json");
    EXPECT_EQ(cl->screenshot, "p.png");
    EXPECT_EQ(cl->skin, "/tmp/skin");
    EXPECT_EQ(cl->openWindow, "Rotator");
    EXPECT_EQ(cl->configDir, "/tmp/conf");
    EXPECT_EQ(cl->screenshotWhen, "lost");
    EXPECT_EQ(cl->zoom, 150);
    // Every window of the "Option" menu, by its menu name.
    for (const char* name : {"CW", "Playback", "Rotator", "Repeater", "Prmtrc", "P-Prmtrc"}) {
        // Each menu name is parsed on its own, so a failure points at a single name.
        const auto open = parseCommandLine({"--open", name}, error);
        ASSERT_TRUE(open) << name << ": " << error;
        EXPECT_EQ(open->openWindow, name);
    }
}

TEST(CommandLine, SharesOnLoopbackUnlessAnAddressIsNamed) {
    std::string error;
    // Without --rigctld, neither sharing nor its raw mode is on.
    auto cl = parseCommandLine({"--headless"}, error);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->rigctld);
    EXPECT_FALSE(cl->rigctldRaw);
    // A bare port number listens on 127.0.0.1.
    cl = parseCommandLine({"--rigctld", "4600"}, error);
    ASSERT_TRUE(cl) << error;
    ASSERT_TRUE(cl->rigctld);
    EXPECT_EQ(cl->rigctld->address, "127.0.0.1");
    EXPECT_EQ(cl->rigctld->port, 4600);
    EXPECT_FALSE(cl->rigctldRaw);
    // An address:port pair keeps the address as given, and --rigctld-raw is a separate flag that
    // needs no value.
    cl = parseCommandLine({"--rigctld", "0.0.0.0:4532", "--rigctld-raw"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->rigctld->address, "0.0.0.0");
    EXPECT_TRUE(cl->rigctldRaw);
}

TEST(CommandLine, RefusesMistakesWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--baud", "1200"},
        {"--baud", "96OO"},
        {"--baud"},
        {"--port"},
        {"--state-dump", ""},
        {"--frobnicate"},
        {"--open", "Equaliser"},
        {"--open"},
        {"--simulate", "--port", "/dev/ttyS0"},
        {"--rigctld"},
        {"--rigctld", "radio.local:4532"},
        {"--rigctld", "70000"},
        {"--zoom", "120"},
        {"--zoom", "2OO"},
        {"--screenshot", "a.png", "--screenshot-when", "connecting"},
        {"--screenshot-when", "lost"},  // says when, but not where
        {"--config-dir"},
        {"--port", "tcp://radio:70000"},
        {"--port", "rfc2217://radio:0"},
        {"--port", "rfc2217://radio"},
        {"--port", "telnet://radio:7000"},
    };
    for (const auto& args : bad) {
        std::string error;
        // The first argument labels which case failed.
        EXPECT_FALSE(parseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(CommandLine, TakesARemotePortAndNamesHostAndPortOfABadOne) {
    std::string error;
    // A remote rfc2217 port is accepted and kept exactly as written.
    const auto cl = parseCommandLine({"--headless", "--port", "rfc2217://shack:7000"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->port, "rfc2217://shack:7000");
    EXPECT_FALSE(parseCommandLine({"--port", "tcp://shack:70000"}, error));
    // The reason must name both the host and the out-of-range port.
    EXPECT_NE(error.find("shack port 70000"), std::string::npos) << error;
}

TEST(CommandLine, NoOptionsMeansThePanelOnTheConfiguredPort) {
    std::string error;
    // With no arguments, the panel mode is used and port and baud stay unset, leaving them to the
    // configured port.
    const auto cl = parseCommandLine({}, error);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->headless);
    EXPECT_FALSE(cl->simulate);
    EXPECT_FALSE(cl->port);
    EXPECT_FALSE(cl->baud);
}

}  // namespace
}  // namespace zep
