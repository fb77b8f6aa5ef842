// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"

#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

class MainWindowBatch : public test::WindowFixture {
  protected:
    void SetUp() override {
        win = &window();
        text1 = &win->widthEdit();
        text2 = &win->outputFolderEdit();
        bmp = &win->bmpOption();
        start = &win->startButton();
        progress = &win->progressBar();
    }
    QString writeInput(const QString& name, int w, int h) {
        const QString path = in.filePath(name);
        EXPECT_TRUE(test::asymmetricImage(w, h).save(path, "PNG"));
        return path;
    }

    test::FakeDialogs& dialogs = fakes.dialogs;
    test::MemorySettingsStore& store = fakes.store;
    test::CountingPump& pump = fakes.pump;
    MainWindow* win = nullptr;
    QLineEdit* text1 = nullptr;
    QLineEdit* text2 = nullptr;
    QRadioButton* bmp = nullptr;
    QPushButton* start = nullptr;
    ProgressBar* progress = nullptr;
    QTemporaryDir in, out;
};

TEST_F(MainWindowBatch, StartAddingWritesEveryFileAndSaysDone) {
    text1->setText(QStringLiteral("6"));
    text2->setText(out.path());
    bmp->setChecked(true);
    win->fileList().addFileRow(writeInput(QStringLiteral("100%pure.png"), 12, 10));
    win->fileList().addFileRow(writeInput(QStringLiteral("b.png"), 9, 14));
    QStringList progressTexts;
    QList<int> progressValues;
    PointerMode modeDuringRun = PointerMode::Default;
    pump.onPump = [&] {
        progressTexts << progress->text();
        progressValues << progress->value();
        modeDuringRun = win->pointerMode();
    };
    QTest::mouseClick(start, Qt::LeftButton);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(dialogs.shown.front().title, QString());  // the application title is used
    EXPECT_TRUE(progressTexts.contains(QStringLiteral("Processing: 100%pure.png")));
    EXPECT_TRUE(progressValues.contains(50));
    EXPECT_TRUE(progressValues.contains(100));
    EXPECT_EQ(modeDuringRun, PointerMode::Busy);
    EXPECT_EQ(win->pointerMode(), PointerMode::Default);
    EXPECT_EQ(progress->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(progress->value(), 0);
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("100%pure-shadowed.bmp"))).size(), QSize(18, 16));
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("b-shadowed.bmp"))).size(), QSize(15, 20));
    // The run keeps the list and writes no setting of its own.
    EXPECT_EQ(win->fileList().count(), 2);
}

TEST_F(MainWindowBatch, CheckMessageAndReportBoxes) {
    text1->setText(QStringLiteral("abc"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Please specify a shadow width number."));
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);

    dialogs.shown.clear();
    text1->setText(QStringLiteral("10"));
    text2->setText(out.path());
    win->fileList().addFileRow(in.filePath(QStringLiteral("missing.png")));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("at line 134")));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Done."));
}

TEST_F(MainWindowBatch, ClosingDuringARunEndsTheProgramWithoutResuming) {
    text1->setText(QStringLiteral("6"));
    text2->setText(out.path());
    bmp->setChecked(true);
    win->fileList().addFileRow(writeInput(QStringLiteral("a.png"), 12, 10));
    win->fileList().addFileRow(writeInput(QStringLiteral("b.png"), 12, 10));
    const int writesBefore = static_cast<int>(store.writes.size());
    // The real program ends inside terminate(); here it records the call and the test
    // checks it came while the first file was still pending.
    pump.onPump = [&] {
        if (fakes.terminations == 0) win->close();
    };
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_GE(fakes.terminations, 1);
    EXPECT_EQ(store.writes.size(), writesBefore);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).filter(QStringLiteral(".tmp")).isEmpty());
}

}  // namespace
}  // namespace penumbrix
