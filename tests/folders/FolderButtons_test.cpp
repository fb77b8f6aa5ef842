// SPDX-License-Identifier: MIT
// The two folder commands reached through the window's own buttons.
#include "app/MainWindow.h"
#include "filelist/FileListModel.h"
#include "support/FakeDialogs.h"
#include "support/FolderFakes.h"
#include "support/MemorySettingsStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

class FolderButtonsTest : public ::testing::Test {
  protected:
    MainWindowServices services() {
        MainWindowServices s;
        s.dialogs = &dialogs;
        s.settings = &settings;
        s.pump = &pump;
        return s;
    }
    test::FakeDialogs dialogs;
    test::MemorySettingsStore settings;
    test::CountingPump pump;
};

TEST_F(FolderButtonsTest, BrowseButtonFillsTheOutputFolderBoxAndStoresBoth) {
    MainWindow window(services());
    dialogs.folderAnswers << "/data/out";
    window.findChild<QPushButton*>("PushButton7")->click();
    EXPECT_EQ(window.findChild<QLineEdit*>("Text2")->text(), "/data/out/");
    EXPECT_EQ(settings.values.value("LastFolderDot"), "/data/out");
    EXPECT_EQ(settings.values.value("Output Folder"), "/data/out/");
}

TEST_F(FolderButtonsTest, AddAllButtonFillsTheListWithTheHourglassShownWhileScanning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::makeTree(dir.path(), {"a.jpg", "sub/b.jpg", "c.txt"});
    MainWindow window(services());
    bool busyWhileScanning = true;
    pump.onPump = [&] {
        busyWhileScanning =
            busyWhileScanning && window.isBusy() && window.cursor().shape() == Qt::WaitCursor;
    };
    dialogs.inputAnswers << "jpg";
    dialogs.folderAnswers << dir.path();
    window.findChild<QPushButton*>("PushButton1")->click();
    EXPECT_EQ(window.fileList().rows(),
              (QStringList{dir.path() + "/a.jpg", dir.path() + "/sub/b.jpg"}));
    EXPECT_GT(pump.calls, 0);
    EXPECT_TRUE(busyWhileScanning);
    EXPECT_EQ(window.pointerMode(), PointerMode::Default);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
}  // namespace penumbrix
