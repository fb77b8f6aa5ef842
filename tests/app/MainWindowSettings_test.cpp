// SPDX-License-Identifier: MIT
// The change handling of the stored controls: Text1, Text2 and the four options.
#include "app/MainWindow.h"

#include "core/QtSettingsStore.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using ChangeHandling = test::WindowFixture;

// Each edit stores the whole current text. Delete on a full selection gives "", typing gives "5"
// then "50", and Backspace gives "5" again.
TEST_F(ChangeHandling, EveryChangeOfText1StoresItsWholeText) {
    test::MemorySettingsStore& store = fakes.store;
    MainWindow& w = shown();
    auto* text1 = &w.widthEdit();
    ASSERT_TRUE(text1);
    // Writes made while the window started up are dropped, so only the edits are compared.
    store.writes.clear();
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    QTest::keyClicks(text1, QStringLiteral("50"));
    QTest::keyClick(text1, Qt::Key_Backspace);
    EXPECT_EQ(store.writes,
              QStringList({QStringLiteral("Shadow Width="), QStringLiteral("Shadow Width=5"),
                           QStringLiteral("Shadow Width=50"), QStringLiteral("Shadow Width=5")}));
}

TEST_F(ChangeHandling, Text2StoresTheOutputFolder) {
    test::MemorySettingsStore& store = fakes.store;
    MainWindow& w = shown();
    auto* text2 = &w.outputFolderEdit();
    ASSERT_TRUE(text2);
    store.writes.clear();
    QTest::keyClicks(text2, QStringLiteral("/o"));
    // Typing "/o" takes two keystrokes and gives two writes: "/" and then "/o".
    EXPECT_EQ(store.writes,
              QStringList({QStringLiteral("Output Folder=/"), QStringLiteral("Output Folder=/o")}));
}

// Every selection writes Option1, then Option2, then Save Format, in that order. Clicking the
// option already selected writes again, and so does selection by setChecked. PNG and WEBP have no
// option key of their own, so both keys read False for them.
TEST_F(ChangeHandling, OptionClicksStoreBothOptionsOption1First) {
    test::MemorySettingsStore& store = fakes.store;
    MainWindow& w = shown();
    auto* bmp = &w.bmpOption();
    auto* jpg = &w.jpgOption();
    ASSERT_TRUE(bmp && jpg);
    const QStringList bmpChosen = {QStringLiteral("Option1=True"), QStringLiteral("Option2=False"),
                                   QStringLiteral("Save Format=bmp")};
    const QStringList jpgChosen = {QStringLiteral("Option1=False"), QStringLiteral("Option2=True"),
                                   QStringLiteral("Save Format=jpg")};
    const QStringList pngChosen = {QStringLiteral("Option1=False"), QStringLiteral("Option2=False"),
                                   QStringLiteral("Save Format=png")};
    const QStringList webpChosen = {QStringLiteral("Option1=False"),
                                    QStringLiteral("Option2=False"),
                                    QStringLiteral("Save Format=webp")};

    store.writes.clear();
    QTest::mouseClick(bmp, Qt::LeftButton);
    EXPECT_EQ(store.writes, bmpChosen) << "selecting BMP";

    store.writes.clear();
    QTest::mouseClick(bmp, Qt::LeftButton);
    EXPECT_EQ(store.writes, bmpChosen) << "clicking the selected BMP again";

    store.writes.clear();
    QTest::mouseClick(jpg, Qt::LeftButton);
    EXPECT_EQ(store.writes, jpgChosen) << "selecting JPG";

    store.writes.clear();
    bmp->setChecked(true);  // becomes selected without a click
    EXPECT_EQ(store.writes, bmpChosen) << "selected by the program";

    store.writes.clear();
    QTest::mouseClick(&w.pngOption(), Qt::LeftButton);
    EXPECT_EQ(store.writes, pngChosen) << "selecting PNG";

    store.writes.clear();
    QTest::mouseClick(&w.webpOption(), Qt::LeftButton);
    EXPECT_EQ(store.writes, webpChosen) << "selecting WEBP";
}

TEST_F(ChangeHandling, AnEmptiedWidthIsStoredAsEmptyAndReadBackAsEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    // A real settings file in a temporary folder replaces the memory store for this window.
    QtSettingsStore store(path);
    fakes.settings = &store;
    MainWindow& w = shown();
    w.widthEdit().selectAll();
    QTest::keyClick(&w.widthEdit(), Qt::Key_Delete);
    // A second store opened on the same file reads what reached the disk, not what the first store
    // holds in memory.
    const QtSettingsStore next(path);
    EXPECT_EQ(next.getSetting(QStringLiteral("Shadow Width"), settingText(30)), QString());
}

}  // namespace
}  // namespace penumbrix
