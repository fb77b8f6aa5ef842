// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"

#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "platform/EventPump.h"
#include "support/BatchRecorders.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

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

TEST_F(MainWindowBatch, EachOptionWritesItsOwnFormat) {
    text1->setText(QStringLiteral("3"));
    text2->setText(out.path());
    win->fileList().addFileRow(writeInput(QStringLiteral("a.png"), 8, 6));
    const struct {
        QRadioButton* option;
        const char* output;
        const char* reader;  // Qt's name for the format it reads
    } cases[] = {{&win->pngOption(), "a-shadowed.png", "png"},
                 {&win->webpOption(), "a-shadowed.webp", "webp"},
                 {&win->jpgOption(), "a-shadowed.jpg", "jpeg"},
                 {bmp, "a-shadowed.bmp", "bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        c.option->click();
        dialogs.shown.clear();
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
        QImageReader reader(QDir(out.path()).filePath(QString::fromLatin1(c.output)));
        EXPECT_EQ(reader.format(), QByteArray(c.reader));
        EXPECT_EQ(reader.size(), QSize(11, 9));
    }
}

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

// Escape during a run: no further file begins; the one begun is written, the closing steps run
// and "Done." is shown. Escape with no run in progress does nothing.
TEST_F(MainWindowBatch, EscapeStopsTheRunAfterTheFilesBegun) {
    text1->setText(QStringLiteral("6"));
    text2->setText(out.path());
    for (const char* name : {"a.png", "b.png", "c.png"})
        win->fileList().addFileRow(writeInput(QString::fromLatin1(name), 12, 10));
    win->setBatchJobs(1);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    QTest::keyClick(win, Qt::Key_Escape);  // idle: nothing to stop
    pump.onPump = [&] {
        if (pump.calls == 2) QTest::keyClick(&win->widthEdit(), Qt::Key_Escape);
    };
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a-shadowed.jpg")});
    EXPECT_EQ(progress->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(win->pointerMode(), PointerMode::Default);

    // The next run is whole again.
    pump.onPump = nullptr;
    dialogs.shown.clear();
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
}

// Counts the events posted to it as they are delivered, on the window's thread. Only atomics are
// shared with the posting thread; the event itself is Qt's to hand over and delete.
class DeliveryCounter : public QObject {
  public:
    // Posts one event; the number to wait for with delivered().
    int post() {
        // One at a time, so that events are queued in the order of their numbers.
        const std::lock_guard lock(m_posting);
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return ++m_posted;
    }
    // Whether event `number` has been delivered.
    bool delivered(int number) const { return m_delivered.load() >= number; }

  protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++m_delivered;
        return true;
    }

  private:
    std::mutex m_posting;
    int m_posted = 0;
    std::atomic<int> m_delivered{0};
};

// While a file is processed, the window's own event loop keeps turning: an event posted during
// the work is delivered before that work ends.
TEST(LiveRun, WindowEventsRunWhileAFileIsProcessed) {
    test::ListInputs inputs;
    inputs.width = QStringLiteral("5");
    QTemporaryDir dir;
    inputs.folder = dir.path();
    for (const char* name : {"a.png", "b.png"}) {
        inputs.rows << dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(test::asymmetricImage(9, 7).save(inputs.rows.back(), "PNG"));
    }
    for (int jobs : {1, 2}) {
        DeliveryCounter counter;
        std::atomic<int> deliveredDuringWork{0};
        auto step = [&](const FileJob& job, Workspace& ws) {
            const int posted = counter.post();
            QDeadlineTimer deadline(20000);
            while (!counter.delivered(posted) && !deadline.hasExpired()) QThread::msleep(1);
            if (counter.delivered(posted)) ++deliveredDuringWork;
            return prepareFile(job, ws);
        };
        QtEventPump pump;
        test::BatchRecorder rec;
        BatchRunner(inputs, rec, pump, BatchRunOptions{jobs, step}).run();
        EXPECT_EQ(deliveredDuringWork, 2) << jobs;
        EXPECT_EQ(rec.log.back(), QStringLiteral("Done."));
    }
}

}  // namespace
}  // namespace penumbrix
