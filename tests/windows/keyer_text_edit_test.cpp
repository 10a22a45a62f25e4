#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "windows/cw/CwWindow.h"
#include "windows/cw/KeyerRules.h"

namespace zep {
namespace {

// Every way text gets into a keyer box leaves only characters a keyer memory holds, at most 50.
TEST(KeyerTextEditTest, TypedInsertedAndPastedTextKeepsOnlyWhatAMemoryHolds) {
    KeyerTextEdit box;
    box.show();
    QTest::keyClicks(&box, "cq DE;N0CALL} {k}");
    EXPECT_EQ(box.text().toStdString(), " DEN0CALL} }");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text().toStdString(), " DEN0CALL} ");

    std::string junk;
    for (int i = 0; i < 10000; ++i)
        junk.push_back(static_cast<char>(32 + i % 95));  // every printable character in turn
    // A paste by the keyboard: filtered first, then cut to the room left.
    box.clear();
    box.insertFiltered(QString::fromLatin1(junk));
    const std::string pasted = box.text().toStdString();
    EXPECT_EQ(pasted, filterKeyerText(junk));
    EXPECT_EQ(pasted.size(), 50u);
    // Any other way in (the context menu's paste, a drop) goes through the box's validator.
    box.clear();
    box.insert(QString::fromLatin1(junk));
    const std::string inserted = box.text().toStdString();
    EXPECT_LE(inserted.size(), 50u);
    EXPECT_EQ(inserted, filterKeyerText(inserted));
    EXPECT_FALSE(inserted.empty());
    // A full box takes nothing more.
    box.setText(QString(50, 'E'));
    QTest::keyClicks(&box, "TT");
    EXPECT_EQ(box.text(), QString(50, 'E'));
    // A read-only box takes no paste.
    box.clear();
    box.setReadOnly(true);
    box.insertFiltered(QStringLiteral("ABC"));
    EXPECT_TRUE(box.text().isEmpty());
}

}  // namespace
}  // namespace zep
