/*
 * Tests that stateDumpJson() turns the shared radio state, link state, keyer texts and menu store
 * into one JSON object, and that writeStateDump() writes that object to a file. SetUp resets the
 * global radio state and mirror and fills the menu store from its definitions, so each test starts
 * from the same values. The checks cover each value under its own key, a fixed key order,
 * plain-ASCII output for arbitrary keyer bytes, file writing, and the link state's name.
 */
#include "app/StateDump.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "protocol/LinkState.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/TempDir.h"

namespace zep {
namespace {

using Json = nlohmann::json;

class StateDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both are process-wide singletons, so values left by another test would otherwise show in
        // the dump.
        radioState().reset();
        stateMirror().reset();
        radioState().menu_item_count.set(kMenuItemCount);
        menuStore().clear();
        for (int n = 1; n <= kMenuItemCount; ++n) {
            MenuItem item{};
            // Every item from 1 to kMenuItemCount needs a definition; a missing one is a fatal
            // failure in SetUp, and gtest then skips the test body.
            ASSERT_TRUE(menuDefinition(n, item));
            menuStore().setItem(n, &item);
        }
    }
    // Clears the global store so that later suites start from an empty one.
    void TearDown() override { menuStore().clear(); }
};

TEST_F(StateDumpTest, EveryValueUnderItsOwnNameInOrder) {
    RadioState& rs = radioState();
    rs.fa.set(14250000);
    rs.md[1].set(7);
    rs.if_offset.set(-12.5);
    rs.pe[1][2][0].set(4);
    MenuItem item{};
    // Item 149 is the last one; the dump's menu array is zero-based, so its value is checked at
    // index 148.
    ASSERT_TRUE(menuStore().getItem(149, item));
    item.value = item.maxValue;
    ASSERT_TRUE(menuStore().setItem(149, &item));

    const std::string text = stateDumpJson();
    const Json doc = Json::parse(text);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["link"], "no link");
    EXPECT_EQ(doc["fa"], 14250000);
    // Only md[1] is set here, so md[0] keeps whatever the reset left.
    EXPECT_EQ(doc["md"], Json::array({rs.md[0].get(), 7}));
    EXPECT_EQ(doc["if_offset"], -12.5);
    // oi_offset is never set here, so it must still be 0 from the reset.
    EXPECT_EQ(doc["oi_offset"], 0);
    EXPECT_EQ(doc["pe"][1][2][0], 4);
    // pe is indexed [2][3][...], and the JSON nesting must keep those sizes.
    ASSERT_EQ(doc["pe"].size(), 2u);
    ASSERT_EQ(doc["pe"][0].size(), 3u);
    ASSERT_EQ(doc["menu"].size(), static_cast<size_t>(kMenuItemCount));
    EXPECT_EQ(doc["menu"][148], item.maxValue);
    ASSERT_EQ(doc["km_text"].size(), 5u);

    // "link" leads, then the records in the store's order, the texts and the menu last.
    const auto pos = [&](const char* key) { return text.find(std::string("\"") + key + "\":"); };
    // pos() finds the first occurrence of the quoted key followed by a colon, so each key has to
    // appear at its own place.
    EXPECT_LT(pos("link"), pos("rt"));
    EXPECT_LT(pos("rt"), pos("menu_item_count"));
    EXPECT_LT(pos("menu_item_count"), pos("nr"));
    EXPECT_LT(pos("vf_level"), pos("if_offset"));
    EXPECT_LT(pos("oi_offset"), pos("pe"));
    EXPECT_LT(pos("pe"), pos("km_text"));
    EXPECT_LT(pos("km_text"), pos("menu"));
}

TEST_F(StateDumpTest, KeyerTextsOfAnyBytesStayValidJson) {
    // The transceiver's bytes are not UTF-8: quotes, control characters and high bytes must
    // all come out as a document any reader accepts, each byte as its Latin-1 character.
    const char raw[] = {'C', 'Q', '"', '\\', '\n', '\x01', '\xE9', '\xFF', 0};
    ASSERT_TRUE(radioState().km_text[2].set(sizeof raw - 1, raw));
    const std::string text = stateDumpJson();
    for (unsigned char c : text)
        EXPECT_LT(c, 0x80) << "the document is plain ASCII";
    const Json doc = Json::parse(text);
    // The parser turns the escaped Latin-1 bytes 0xE9 and 0xFF into their UTF-8 pairs, C3 A9 and
    // C3 BF.
    EXPECT_EQ(doc["km_text"][2].get<std::string>(), "CQ\"\\\n\x01\xC3\xA9\xC3\xBF");
    // A keyer text that was never set comes out as an empty string.
    EXPECT_EQ(doc["km_text"][0], "");
}

TEST_F(StateDumpTest, WrittenWholeToTheFile) {
    test::TempDir dir;
    const std::string path = (dir.path() / "state.json").string();
    ASSERT_TRUE(writeStateDump(path));
    std::ifstream in(path);
    const Json doc = Json::parse(in);
    // Nothing here sets fa, so the file must carry the 7000000 that SetUp's reset leaves.
    EXPECT_EQ(doc["fa"], 7000000);
    // The parent directory does not exist, so the write has to report failure.
    EXPECT_FALSE(writeStateDump((dir.path() / "missing" / "state.json").string()));
}

TEST_F(StateDumpTest, LinkIsNamedInTheHeadlessProgramsWords) {
    for (const LinkState state : {LinkState::Retrying, LinkState::Running, LinkState::NoLink}) {
        setLinkState(state);
        EXPECT_EQ(Json::parse(stateDumpJson())["link"], linkStateName(state));
    }
    // Pins the literal word as well, so a change in linkStateName cannot go unnoticed.
    setLinkState(LinkState::Retrying);
    EXPECT_EQ(Json::parse(stateDumpJson())["link"], "retrying");
    // The link state is global, and the first test expects "no link".
    setLinkState(LinkState::NoLink);
}

}  // namespace
}  // namespace zep
