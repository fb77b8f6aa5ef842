// SPDX-License-Identifier: MIT
// The two folder commands reached through the window's own buttons.
#include "filelist/FileListModel.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using FolderButtonsTest = test::WindowFixture;

// The edit shows the chosen folder with one '/' appended. LastFolderDot keeps the bare choice,
// while "Output Folder" keeps the text as shown.
TEST_F(FolderButtonsTest, BrowseButtonFillsTheOutputFolderBoxAndStoresBoth) {
    fakes.dialogs.folderAnswers << "/data/out";
    window().browseOutputButton().click();
    EXPECT_EQ(window().outputFolderEdit().text(), "/data/out/");
    EXPECT_EQ(fakes.store.values.value("LastFolderDot"), "/data/out");
    EXPECT_EQ(fakes.store.values.value("Output Folder"), "/data/out/");
}

// Of the three files, only the two .jpg files, including the one in sub, match "jpg", and they
// come out in that order.
TEST_F(FolderButtonsTest, AddAllButtonFillsTheListWithTheHourglassShownWhileScanning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::makeTree(dir.path(), {"a.jpg", "sub/b.jpg", "c.txt"});
    MainWindow& window = this->window();
    bool busyWhileScanning = true;
    // Runs each time the scan lets events run. The flag stays true only if every such call saw the
    // window busy and showing the wait cursor.
    fakes.pump.onPump = [&] {
        busyWhileScanning =
            busyWhileScanning && window.isBusy() && window.cursor().shape() == Qt::WaitCursor;
    };
    fakes.dialogs.inputAnswers << "jpg";
    fakes.dialogs.folderAnswers << dir.path();
    window.addFolderButton().click();
    EXPECT_EQ(window.fileList().rows(),
              (QStringList{dir.path() + "/a.jpg", dir.path() + "/sub/b.jpg"}));
    // Without at least one pump call the busy check above would pass without ever running.
    EXPECT_GT(fakes.pump.calls, 0);
    EXPECT_TRUE(busyWhileScanning);
    // After the command finishes, the pointer is back to its default mode.
    EXPECT_EQ(window.pointerMode(), PointerMode::Default);
    EXPECT_TRUE(fakes.dialogs.messages().isEmpty());
}

}  // namespace
}  // namespace penumbrix
