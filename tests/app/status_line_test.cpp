/*
 * Tests how the link's status turns into text: the words for each LinkState, the full status line
 * with device, bit rate, silence and client count, and the rate-limited progress lines that the
 * headless program prints while reading. All three functions are free functions fed a LinkStatus
 * or a percentage, so each case builds its input directly.
 */
#include "app/StatusLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zep {
namespace {

TEST(StatusLine, SaysTheLinkStateInWords) {
    struct Case {
        LinkState state;
        bool lost;
        int progress;
        const char* words;
    };
    // With NoLink, lost changes "no link" to "lost"; a progress of -1 drops the percentage from
    // "reading".
    const Case cases[] = {
        {LinkState::NoLink, false, -1, "no link"},
        {LinkState::NoLink, true, -1, "lost"},
        {LinkState::IdentityRequested, false, -1, "connecting"},
        {LinkState::Reading, false, 37, "reading 37 %"},
        {LinkState::Reading, false, -1, "reading"},
        {LinkState::Running, false, -1, "running"},
        {LinkState::PoweredOff, false, -1, "powered off"},
        {LinkState::Unsupported, false, -1, "radio not supported"},
        {LinkState::Retrying, false, -1, "retrying"},
    };
    for (const Case& c : cases) {
        LinkStatus s;
        s.state = c.state;
        s.lost = c.lost;
        s.progress = c.progress;
        EXPECT_EQ(linkStateWords(s), c.words);
    }
}

TEST(StatusLine, AddsTheDeviceTheSilenceOverTwoSecondsAndTheClients) {
    LinkStatus s;
    s.state = LinkState::Running;
    s.device = "/dev/ttyUSB0";
    s.bitRate = 38400;
    s.msSinceAnswer = 2000;
    // At exactly 2000 ms no silence is shown, since it must be over two seconds.
    EXPECT_EQ(statusLineText(s), "running \u00b7 /dev/ttyUSB0, 38400 bit/s");
    s.msSinceAnswer = 5400;
    // 5400 ms is shown as 5 s, so the seconds are rounded down.
    EXPECT_EQ(statusLineText(s),
              "running \u00b7 /dev/ttyUSB0, 38400 bit/s \u00b7 no answer for 5 s");
    s.clients = 2;
    EXPECT_EQ(statusLineText(s),
              "running \u00b7 /dev/ttyUSB0, 38400 bit/s \u00b7 no answer for 5 s \u00b7 2 clients");
    s.clients = 1;
    // A single client is counted in the singular.
    EXPECT_NE(statusLineText(s).find("1 client"), std::string::npos);
    // Without a link, silence is what is expected and not news.
    s.state = LinkState::NoLink;
    s.lost = true;
    // clients is optional; with no value, the clients part is left out.
    s.clients.reset();
    EXPECT_EQ(statusLineText(s), "lost \u00b7 /dev/ttyUSB0, 38400 bit/s");
}

TEST(StatusLine, HeadlessProgressLinesComeEveryTenth) {
    int last = -1;
    std::vector<std::string> lines;
    // Starting from -1: 0 prints and 3 and 9 do not; 10 prints and 11 does not; 37 prints as "30
    // %"; 100 prints; -1 prints nothing; after it, 5 is reported again as "0 %".
    for (int p : {0, 3, 9, 10, 11, 37, 100, -1, 5}) {
        const std::string line = progressLine(p, last);
        if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"link: reading 0 %", "link: reading 10 %",
                                               "link: reading 30 %", "link: reading 100 %",
                                               "link: reading 0 %"}));
}

}  // namespace
}  // namespace zep
