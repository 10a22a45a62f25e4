/*
 * Tests the menu store's record table and its loader against the records from menuDefinition,
 * using the process-wide radioState, menuStore and flags::menuReady, which the fixture resets
 * before and after each test. Covered are the bounds on item numbers, whole-record copies, lookups
 * by kind with their fallback of 1.0, and updates of single fields. It also covers copies racing a
 * writer thread, and the loader thread that fills the table, sets the item count and raises the
 * ready flag.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "base/Flags.h"
#include "base/Messages.h"
#include "state/MenuDefinitions.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/MenuTableLoader.h"
#include "state/RadioState.h"

namespace zep {
namespace {

bool sameRecord(const MenuItem& a, const MenuItem& b) {
    // Compares every byte, padding included, so a match shows the whole record was copied as it
    // was.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

MenuItem definition(int number) {
    MenuItem item;
    menuDefinition(number, item);
    return item;
}

// A fresh state store (count 136) and an empty table for every test.
class MenuStoreTest : public ::testing::Test {
  protected:
    // The store, state and flag are shared singletons, so each test starts from a cleared table, a
    // reset count and a lowered flag.
    void SetUp() override {
        radioState().reset();
        menuStore().clear();
        flags::menuReady = false;
    }
    void TearDown() override {
        radioState().reset();
        menuStore().clear();
        flags::menuReady = false;
    }
};

TEST_F(MenuStoreTest, EveryOperationStaysInsideOneToCount) {
    ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
    MenuItem marker{};
    marker.number = -7;
    const MenuItem record = definition(5);

    // Zero, negatives and numbers past the count or past the table are refused by every operation,
    // and none of them writes its output argument.
    for (int number : {0, -1, kMenuItemCount + 1, kMenuTableSize + 1}) {
        SCOPED_TRACE(number);
        MenuItem out = marker;
        EXPECT_FALSE(menuStore().getItem(number, out));
        EXPECT_TRUE(sameRecord(out, marker));
        EXPECT_FALSE(menuStore().setItem(number, &record));
        int32_t digits = -1, kind = -1;
        EXPECT_FALSE(menuStore().itemShape(number, digits, kind));
        EXPECT_EQ(digits, -1);
        EXPECT_FALSE(menuStore().setValueIfChanged(number, 1234.0));
        EXPECT_FALSE(menuStore().clearModified(number));
    }
    MenuItem out{};
    // Needs the count to cover kMenuItemCount after storeMenuDefinitions, since access is bounded
    // by the count.
    ASSERT_TRUE(menuStore().getItem(kMenuItemCount, out));
    EXPECT_STREQ(out.name, "EMERGENCY FREQ TX");

    // A null record changes nothing.
    EXPECT_FALSE(menuStore().setItem(5, nullptr));
    ASSERT_TRUE(menuStore().getItem(5, out));
    EXPECT_TRUE(sameRecord(out, record));

    // The count bounds access even where records exist.
    radioState().menu_item_count.set(136);
    EXPECT_FALSE(menuStore().getItem(137, out));
    EXPECT_TRUE(menuStore().getItem(136, out));

    // The count's range reaches past the table; the table's end still bounds access.
    radioState().menu_item_count.set(500);
    EXPECT_TRUE(menuStore().getItem(kMenuTableSize, out));
    EXPECT_EQ(out.number, 0);
    EXPECT_FALSE(menuStore().getItem(kMenuTableSize + 1, out));
}

TEST_F(MenuStoreTest, RecordsTravelWhole) {
    radioState().menu_item_count.set(kMenuItemCount);
    MenuItem edited = definition(97);
    edited.modified = 1;
    edited.newValue = 11;
    edited.value = 11;
    ASSERT_TRUE(menuStore().setItem(97, &edited));
    MenuItem out{};
    ASSERT_TRUE(menuStore().getItem(97, out));
    EXPECT_TRUE(sameRecord(out, edited));

    // A smaller record replaces every field of the bigger one.
    MenuItem small{};
    small.number = 97;
    small.wordCount = 1;
    std::strcpy(small.words[0], "X");
    ASSERT_TRUE(menuStore().setItem(97, &small));
    ASSERT_TRUE(menuStore().getItem(97, out));
    EXPECT_TRUE(sameRecord(out, small));

    // Item 124 is in range but was never stored in this test, so its shape reads as zero until
    // item 97's record is copied there; the shape then comes from that record, digits 2 and kind
    // kList.
    int32_t digits = 0, kind = 0;
    ASSERT_TRUE(menuStore().itemShape(124, digits, kind));
    EXPECT_EQ(digits, 0);  // never stored
    ASSERT_TRUE(menuStore().setItem(124, &edited));
    ASSERT_TRUE(menuStore().itemShape(124, digits, kind));
    EXPECT_EQ(digits, 2);
    EXPECT_EQ(kind, menu_kind::kList);
}

TEST_F(MenuStoreTest, LookupsByKindTakeTheFirstItemOrOne) {
    radioState().menu_item_count.set(kMenuItemCount);
    MenuItem out;
    std::memset(&out, 0x5A, sizeof out);
    // With no records stored the search fails and still clears out to an all-zero record,
    // replacing the 0x5A fill, while valueByKind falls back to 1.0.
    EXPECT_FALSE(menuStore().findByKind(menu_kind::kBarDisplay, out));
    EXPECT_TRUE(sameRecord(out, MenuItem{}));
    for (int32_t kind : {37, 15, 11, 12})
        EXPECT_EQ(menuStore().valueByKind(kind), 1.0) << kind;

    ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kBarDisplay), 1.0);
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kPeakHold), 0.0);
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kContourLevel), -15.0);
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kIfNotchWidth), 1.0);
    EXPECT_EQ(menuStore().valueByKind(99), 1.0);

    const struct {
        int32_t kind;
        int number;
    } firsts[] = {{1, 7}, {0, 1}, {19, 127}, {24, 142}, {25, 126}, {36, 140}, {38, 15}};
    for (const auto& f : firsts) {
        ASSERT_TRUE(menuStore().findByKind(f.kind, out)) << f.kind;
        EXPECT_TRUE(sameRecord(out, definition(f.number))) << f.kind;
    }

    // A value written by an answer is what the lookup then returns.
    EXPECT_TRUE(menuStore().setValueIfChanged(92, -20));
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kContourLevel), -20.0);

    // Items past the count are not searched.
    radioState().menu_item_count.set(91);
    EXPECT_FALSE(menuStore().findByKind(menu_kind::kContourLevel, out));
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kContourLevel), 1.0);
}

TEST_F(MenuStoreTest, ValueAndModifiedFieldsChangeAlone) {
    ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
    // Item 18's definition holds 0.0, so the first write reports no change, the second a change,
    // and repeating it none again.
    EXPECT_FALSE(menuStore().setValueIfChanged(18, 0.0));
    EXPECT_TRUE(menuStore().setValueIfChanged(18, 270.0));
    EXPECT_FALSE(menuStore().setValueIfChanged(18, 270.0));
    MenuItem out{};
    ASSERT_TRUE(menuStore().getItem(18, out));
    MenuItem expected = definition(18);
    expected.value = 270.0;
    EXPECT_TRUE(sameRecord(out, expected));

    expected.modified = 1;
    expected.newValue = 241;
    ASSERT_TRUE(menuStore().setItem(18, &expected));
    // clearModified resets only the flag: newValue keeps 241.
    EXPECT_TRUE(menuStore().clearModified(18));
    ASSERT_TRUE(menuStore().getItem(18, out));
    EXPECT_EQ(out.modified, 0);
    EXPECT_EQ(out.newValue, 241.0);
}

// Readers never see a record half written by another thread.
TEST_F(MenuStoreTest, ConcurrentCopiesAreNeverTorn) {
    radioState().menu_item_count.set(kMenuItemCount);
    const MenuItem a = definition(15);
    MenuItem b = definition(131);
    // b carries item 131's fields under number 15, so both records are valid for slot 15 and any
    // copy matching neither was torn.
    b.number = 15;
    ASSERT_TRUE(menuStore().setItem(15, &a));
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            menuStore().setItem(15, i % 2 == 0 ? &b : &a);
    });
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        MenuItem out{};
        menuStore().getItem(15, out);
        if (!sameRecord(out, a) && !sameRecord(out, b)) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(MenuStoreTest, LoaderThreadBuildsTheTableAndRaisesTheFlag) {
    MenuTableLoader loader;
    ASSERT_TRUE(loader.start());
    ASSERT_TRUE(loader.post(UM_MENU_LOAD));
    // Waits with a limit of 2000 for the thread to finish loading; afterwards every item equals
    // its definition, the count equals kMenuItemCount, and posting fails because the thread has
    // ended.
    ASSERT_TRUE(loader.waitEnded(2000));

    EXPECT_TRUE(flags::menuReady.load());
    EXPECT_EQ(radioState().menu_item_count.get(), kMenuItemCount);
    for (int n = 1; n <= kMenuItemCount; ++n) {
        MenuItem out{};
        ASSERT_TRUE(menuStore().getItem(n, out)) << n;
        EXPECT_TRUE(sameRecord(out, definition(n))) << n;
    }
    MenuItem out{};
    EXPECT_FALSE(menuStore().getItem(kMenuItemCount + 1, out));
    EXPECT_EQ(menuStore().valueByKind(menu_kind::kIfNotchWidth), 1.0);
    EXPECT_FALSE(loader.post(UM_MENU_LOAD));  // the thread has ended
}

}  // namespace
}  // namespace zep
