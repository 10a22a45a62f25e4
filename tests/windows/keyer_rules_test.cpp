/*
 * Pins down the keyer memory rules as plain functions. It checks which characters a memory takes
 * and how typed or pasted text is filtered and cut to fifty. It also checks how stored text is
 * shown, how a KM write frame is built or refused, and how the ready counter hands out boxes
 * before and after it is ready.
 */
#include <gtest/gtest.h>

#include <string>

#include "windows/cw/KeyerRules.h"

namespace zep {
namespace {

// Walks all 256 char values, so any accepted byte outside ' '..'_' (less ';') plus '}' shows up as
// a mismatch; lowercase letters are therefore refused.
TEST(KeyerRules, AcceptedCharactersAreSpaceToUnderscoreAndRightBraceButNotSemicolon) {
    std::string accepted;
    for (int c = 0; c < 256; ++c) {
        if (keyerCharAccepted(static_cast<char>(c))) accepted.push_back(static_cast<char>(c));
    }
    std::string want;
    for (char c = ' '; c <= '_'; ++c) {
        if (c != ';') want.push_back(c);
    }
    want.push_back('}');
    EXPECT_EQ(accepted, want);
}

TEST(KeyerRules, FilterDropsOtherCharactersAndKeepsAtMostFifty) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Lowercase letters vanish while spaces stay, so "cq de abc" keeps only its two spaces; the
    // cut counts accepted characters only, since 49 dropped 'x' still leave all of "ABC".
    const Case cases[] = {
        {"CQ CQ DE N0CALL K", "CQ CQ DE N0CALL K"},
        {"cq de abc", "  "},
        {"5NN}{TU", "5NN}TU"},
        {"RST;599", "RST599"},
        {std::string("A\0B\tC\x80\xff", 7), "ABC"},
        {std::string(60, 'E'), std::string(50, 'E')},
        {std::string(49, 'x') + "ABC", "ABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterKeyerText(c.in), c.out) << c.in;

    // Ten thousand pasted characters of every kind: fifty accepted ones at most.
    std::string pasted;
    // i % 256 cycles through every byte value about 39 times, so the input holds far more than
    // fifty accepted characters and the result must stop at exactly fifty.
    for (int i = 0; i < 10000; ++i)
        pasted.push_back(static_cast<char>(i % 256));
    const std::string kept = filterKeyerText(pasted);
    EXPECT_EQ(kept.size(), 50u);
    for (char c : kept)
        EXPECT_TRUE(keyerCharAccepted(c)) << int(c);
}

TEST(KeyerRules, ShownTextLosesTrailingSpacesOnly) {
    EXPECT_EQ(shownKeyerText("DE ABC " + std::string(43, ' ')), "DE ABC");
    EXPECT_EQ(shownKeyerText("TEST 12" + std::string(43, ' ')), "TEST 12");
    EXPECT_EQ(shownKeyerText(std::string(50, ' ')), "");
    EXPECT_EQ(shownKeyerText(""), "");
    // Text past fifty characters is cut before trailing spaces are trimmed, so the "XYZ" tail
    // never shows.
    EXPECT_EQ(shownKeyerText(std::string(50, 'T') + "XYZ"), std::string(50, 'T'));
    EXPECT_EQ(shownKeyerText("  A  B" + std::string(44, ' ')), "  A  B");
    // A garbled memory shows what a box could hold.
    EXPECT_EQ(shownKeyerText(std::string("AB\x01;cd") + std::string(44, ' ')), "AB");
}

TEST(KeyerRules, WriteFramesNeverLongerThanTheCommand) {
    struct Case {
        int memory;
        std::string text;
        std::string frame;
    };
    // Memories run 1 to 5; memory 0 or 6, empty text, more than fifty characters or any refused
    // character each give an empty frame. A full frame is "KM", a digit, fifty characters and ';',
    // 54 in all, so kKeyerWriteMaxLength must be at least 54.
    const Case cases[] = {
        {3, "ABC", "KM3ABC;"},
        {1, "}", "KM1};"},
        {5, std::string(50, 'K'), "KM5" + std::string(50, 'K') + ";"},
        {2, "", ""},
        {2, std::string(51, 'K'), ""},
        {2, "AB;KY1", ""},
        {2, "abc", ""},
        {0, "ABC", ""},
        {6, "ABC", ""},
    };
    for (const Case& c : cases) {
        const std::string frame = keyerWriteFrame(c.memory, c.text);
        EXPECT_EQ(frame, c.frame) << c.memory << " " << c.text;
        EXPECT_LE(frame.size(), static_cast<size_t>(kKeyerWriteMaxLength));
    }
}

// Until ready, each answer returns the next box in order (1, 2, 3, 4, 5) whatever memory it names;
// after five answers, or after giveUp, answer returns the memory it names.
TEST(KeyerRules, FirstFiveAnswersFillTheBoxesInOrderThenEachShowsItsMemory) {
    KeyerReadyCounter counter;
    const int named[] = {3, 3, 1, 5, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(counter.ready());
        EXPECT_EQ(counter.answer(named[i]), i + 1);
    }
    EXPECT_TRUE(counter.ready());
    EXPECT_EQ(counter.answer(4), 4);
    EXPECT_EQ(counter.answer(2), 2);

    KeyerReadyCounter late;
    late.answer(1);
    late.giveUp();
    EXPECT_TRUE(late.ready());
    EXPECT_EQ(late.answer(5), 5);
}

}  // namespace
}  // namespace zep
