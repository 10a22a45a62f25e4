#include "app/RadioSharing.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace zep {
namespace {

// The Setup menu's choice starts or stops the server and is remembered for the next run.
TEST(RadioSharing, TheMenusChoiceIsAppliedAndRemembered) {
    test::TempDir dir;
    test::CurrentDirGuard cwd(dir.path());
    RadioSharing sharing(false);
    EXPECT_EQ(listenAddressText(sharing.offeredAddress()), "127.0.0.1:4532");

    // A port that is free now: the system's choice for a server that is then stopped.
    std::string error;
    ASSERT_TRUE(sharing.start({"127.0.0.1", 0}, error)) << error;
    const std::string where = "127.0.0.1:" + std::to_string(sharing.address().port);
    sharing.stop();

    ASSERT_TRUE(sharing.choose(true, where, error)) << error;
    EXPECT_TRUE(sharing.running());
    EXPECT_EQ(listenAddressText(sharing.address()), where);
    EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"), "1," + where + "\n");

    ASSERT_TRUE(sharing.choose(false, "", error)) << error;
    EXPECT_FALSE(sharing.running());
    EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"), "0," + where + "\n");
    EXPECT_EQ(listenAddressText(sharing.offeredAddress()), where);

    // A wrong address or one that cannot be listened on changes nothing.
    for (const char* bad : {"radio.example:4532", "192.0.2.1:4532"}) {
        error.clear();
        EXPECT_FALSE(sharing.choose(true, bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(sharing.running()) << bad;
    }
    EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"), "0," + where + "\n");
}

}  // namespace
}  // namespace zep
