// SPDX-License-Identifier: MIT
// The change handling of the stored controls: Text1, Text2, Option1, Option2.
#include "app/MainWindow.h"

#include "core/QtSettingsStore.h"
#include "support/FakeDialogs.h"
#include "support/MemorySettingsStore.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

struct Window {
    MainWindowServices services(SettingsStore& store) {
        MainWindowServices s;
        s.dialogs = &dialogs;
        s.settings = &store;
        return s;
    }
    explicit Window(SettingsStore& store) : window(services(store)) {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    template <class T>
    T* child(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    test::FakeDialogs dialogs;
    MainWindow window;
};

TEST(ChangeHandling, EveryChangeOfText1StoresItsWholeText) {
    test::MemorySettingsStore store;
    Window w(store);
    auto* text1 = w.child<QLineEdit>("Text1");
    ASSERT_TRUE(text1);
    store.writes.clear();
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    QTest::keyClicks(text1, QStringLiteral("50"));
    QTest::keyClick(text1, Qt::Key_Backspace);
    EXPECT_EQ(store.writes,
              QStringList({QStringLiteral("Shadow Width="), QStringLiteral("Shadow Width=5"),
                           QStringLiteral("Shadow Width=50"), QStringLiteral("Shadow Width=5")}));
}

TEST(ChangeHandling, Text2StoresTheOutputFolder) {
    test::MemorySettingsStore store;
    Window w(store);
    auto* text2 = w.child<QLineEdit>("Text2");
    ASSERT_TRUE(text2);
    store.writes.clear();
    QTest::keyClicks(text2, QStringLiteral("/o"));
    EXPECT_EQ(store.writes,
              QStringList({QStringLiteral("Output Folder=/"), QStringLiteral("Output Folder=/o")}));
}

TEST(ChangeHandling, OptionClicksStoreBothOptionsOption1First) {
    test::MemorySettingsStore store;
    Window w(store);
    auto* bmp = w.child<QRadioButton>("Option1");
    auto* jpg = w.child<QRadioButton>("Option2");
    ASSERT_TRUE(bmp && jpg);
    const QStringList bmpChosen = {QStringLiteral("Option1=True"), QStringLiteral("Option2=False")};
    const QStringList jpgChosen = {QStringLiteral("Option1=False"), QStringLiteral("Option2=True")};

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
}

TEST(ChangeHandling, AnEmptiedWidthIsStoredAsEmptyAndReadBackAsEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    {
        QtSettingsStore store(path);
        Window w(store);
        w.child<QLineEdit>("Text1")->selectAll();
        QTest::keyClick(w.child<QLineEdit>("Text1"), Qt::Key_Delete);
    }
    const QtSettingsStore next(path);
    EXPECT_EQ(next.getSetting(QStringLiteral("Shadow Width"), settingText(30)), QString());
}

}  // namespace
}  // namespace penumbrix
