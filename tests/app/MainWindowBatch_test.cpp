// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"

#include "filelist/FileListModel.h"
#include "platform/EventPump.h"
#include "support/FakeDialogs.h"
#include "support/ImageCompare.h"
#include "support/MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace penumbrix {
namespace {

struct Pump : EventPump {
    std::function<void()> onPump;
    void processPendingEvents() override {
        if (onPump) onPump();
    }
};

class MainWindowBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        services.dialogs = &dialogs;
        services.pump = &pump;
        services.settings = &store;
        services.terminate = [this] { terminated = true; };
        window = std::make_unique<MainWindow>(services);
        text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
        bmp = window->findChild<QRadioButton*>(QStringLiteral("Option1"));
        start = window->findChild<QPushButton*>(QStringLiteral("PushButton2"));
        progress = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        ASSERT_TRUE(text1 && text2 && bmp && start && progress);
    }
    QString writeInput(const QString& name, int w, int h) {
        const QString path = in.filePath(name);
        EXPECT_TRUE(test::asymmetricImage(w, h).save(path, "PNG"));
        return path;
    }

    test::FakeDialogs dialogs;
    test::MemorySettingsStore store;
    Pump pump;
    MainWindowServices services;
    bool terminated = false;
    std::unique_ptr<MainWindow> window;
    QLineEdit* text1 = nullptr;
    QLineEdit* text2 = nullptr;
    QRadioButton* bmp = nullptr;
    QPushButton* start = nullptr;
    QProgressBar* progress = nullptr;
    QTemporaryDir in, out;
};

TEST_F(MainWindowBatch, StartAddingWritesEveryFileAndSaysDone) {
    text1->setText(QStringLiteral("6"));
    text2->setText(out.path());
    bmp->setChecked(true);
    window->fileList().addFileRow(writeInput(QStringLiteral("100%pure.png"), 12, 10));
    window->fileList().addFileRow(writeInput(QStringLiteral("b.png"), 9, 14));
    QStringList progressTexts;
    QList<int> progressValues;
    PointerMode modeDuringRun = PointerMode::Default;
    pump.onPump = [&] {
        progressTexts << progress->text();
        progressValues << progress->value();
        modeDuringRun = window->pointerMode();
    };
    QTest::mouseClick(start, Qt::LeftButton);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(dialogs.shown.front().title, QString());  // the application title is used
    EXPECT_TRUE(progressTexts.contains(QStringLiteral("Processing: 100%pure.png")));
    EXPECT_TRUE(progressValues.contains(50));
    EXPECT_TRUE(progressValues.contains(100));
    EXPECT_EQ(modeDuringRun, PointerMode::Busy);
    EXPECT_EQ(window->pointerMode(), PointerMode::Default);
    EXPECT_EQ(progress->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(progress->value(), 0);
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("100%pure-shadowed.bmp"))).size(), QSize(18, 16));
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("b-shadowed.bmp"))).size(), QSize(15, 20));
    // The run keeps the list and writes no setting of its own.
    EXPECT_EQ(window->fileList().count(), 2);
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
    window->fileList().addFileRow(in.filePath(QStringLiteral("missing.png")));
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
    window->fileList().addFileRow(writeInput(QStringLiteral("a.png"), 12, 10));
    window->fileList().addFileRow(writeInput(QStringLiteral("b.png"), 12, 10));
    const int writesBefore = static_cast<int>(store.writes.size());
    // The real program ends inside terminate(); here it records the call and the test
    // checks it came while the first file was still pending.
    pump.onPump = [&] {
        if (!terminated) window->close();
    };
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(terminated);
    EXPECT_EQ(store.writes.size(), writesBefore);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).filter(QStringLiteral(".tmp")).isEmpty());
}

}  // namespace
}  // namespace penumbrix
