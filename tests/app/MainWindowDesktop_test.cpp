// SPDX-License-Identifier: MIT
// What the desktop hears of the window's runs: the task-bar progress, and a notification when
// a run ends out of sight. The window's own texts and boxes stay as they are.
#include "app/MainWindow.h"

#include "filelist/FileListModel.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

class MainWindowDesktop : public test::WindowFixture {
  protected:
    // Three rows, the second missing: two files written, one reported.
    void SetUp() override {
        win = &window();
        win->widthEdit().setText(QStringLiteral("6"));
        win->outputFolderEdit().setText(out.path());
        win->bmpOption().setChecked(true);
        for (const char* name : {"a.png", "missing.png", "c.png"}) {
            const QString path = in.filePath(QString::fromLatin1(name));
            if (QByteArray(name) != "missing.png") {
                ASSERT_TRUE(test::asymmetricImage(7, 5).save(path, "PNG"));
            }
            win->fileList().addFileRow(path);
        }
        // What the desktop had heard when "Done." was shown.
        fakes.dialogs.onShow = [this](const test::FakeDialogs::Shown& shown) {
            if (shown.text == QStringLiteral("Done.")) heardAtDone = fakes.desktopSignals.calls;
        };
    }
    QStringList run() {
        fakes.desktopSignals.calls.clear();
        QTest::mouseClick(&win->startButton(), Qt::LeftButton);
        return fakes.desktopSignals.calls;
    }

    MainWindow* win = nullptr;
    QTemporaryDir in, out;
    QStringList heardAtDone;
};

const QStringList kProgress{"progress 0.33", "progress 0.66", "progress 1", "hidden"};

TEST_F(MainWindowDesktop, ARunEndingOutOfSightIsAnnouncedWithItsCounts) {
    ASSERT_FALSE(win->isActiveWindow());  // never shown
    EXPECT_EQ(run(), kProgress + QStringList{"ended 2 1"});
    // Announced before the box, which stays as it was.
    EXPECT_EQ(heardAtDone, kProgress + QStringList{"ended 2 1"});
    ASSERT_EQ(fakes.dialogs.shown.size(), 2);
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(fakes.dialogs.shown[1].text, QStringLiteral("Done."));

    // A second run counts its own files.
    EXPECT_EQ(run(), kProgress + QStringList{"ended 2 1"});
}

TEST_F(MainWindowDesktop, ARunEndingInTheActiveWindowShowsOnlyProgress) {
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    EXPECT_EQ(run(), kProgress);
    EXPECT_EQ(fakes.dialogs.messages().back(), QStringLiteral("Done."));
}

TEST_F(MainWindowDesktop, AFailedCheckTellsTheDesktopNothing) {
    win->widthEdit().setText(QStringLiteral("abc"));
    EXPECT_EQ(run(), QStringList());
    EXPECT_EQ(fakes.dialogs.messages(),
              QStringList{QStringLiteral("Please specify a shadow width number.")});
}

}  // namespace
}  // namespace penumbrix
