// SPDX-License-Identifier: MIT
// Runs spread over worker threads: the same files, reports and order as one file at a time.
#include "batch/BatchRunner.h"

#include "encode/ReplacingFile.h"
#include "platform/EventPump.h"
#include "support/BatchRecorders.h"
#include "support/ImageCompare.h"
#include "support/JpegFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace penumbrix {
namespace {

using test::asymmetricImage;

struct Inputs : test::ListInputs {
    Inputs() { width = QStringLiteral("9"); }
};

// Every file under `folder`, by name, with its bytes.
QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile f(it.next());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files.insert(it.fileName(), f.readAll());
    }
    return files;
}

// What a run showed, without the progress texts (whose order against completions depends on
// how fast the workers are).
struct Shown {
    QStringList reports;
    QList<int> completedRows;
    QStringList log;
};

// A recorder whose rows dispatched (their "Processing: " text) and completed a worker's step
// may wait for.
struct WatchingRecorder : test::BatchRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    int dispatched = 0;
    int completed = 0;
    void setProgressText(const QString& t) override {
        BatchRecorder::setProgressText(t);
        if (t.startsWith(QStringLiteral("Processing: "))) counted(dispatched);
    }
    void fileCompleted(const FileCompletion& f) override {
        BatchRecorder::fileCompleted(f);
        counted(completed);
    }
    void counted(int& count) {
        const std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
};

class PoolRunTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_in.isValid()); }

    QString writeInput(const QString& name, const QByteArray& bytes) {
        const QString path = m_in.filePath(name);
        const qsizetype slash = name.lastIndexOf(u'/');
        if (slash > 0) QDir(m_in.path()).mkpath(name.left(slash));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString writePng(const QString& name, QSize size) {
        const QString path = m_in.filePath(name);
        const qsizetype slash = name.lastIndexOf(u'/');
        if (slash > 0) QDir(m_in.path()).mkpath(name.left(slash));
        EXPECT_TRUE(asymmetricImage(size.width(), size.height()).save(path, "PNG"));
        return path;
    }

    // A mixed list: pictures of several sizes and kinds, an unreadable row, a damaged file, an
    // output name a folder holds, and two rows with one output name.
    void fillMixedList(Inputs& in) {
        in.rows << writePng(QStringLiteral("a.png"), {31, 17})
                << writeInput(QStringLiteral("b.jpg"), test::rgbJpeg(asymmetricImage(40, 24), 90))
                << m_in.filePath(QStringLiteral("missing.png"))
                << writePng(QStringLiteral("twin/dup.png"), {12, 30})
                << writeInput(QStringLiteral("c.jpg"),
                              test::rgbJpeg(asymmetricImage(64, 48), 80, true))
                << writeInput(QStringLiteral("damaged.png"),
                              QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'))
                << writePng(QStringLiteral("blocked.png"), {9, 9})
                << writePng(QStringLiteral("dup.png"), {20, 11});
        for (int i = 0; i < 12; ++i)
            in.rows << writePng(QStringLiteral("n%1.png").arg(i), {5 + 7 * i, 3 + 5 * i});
    }

    Shown runInto(Inputs& in, const QString& out, int jobs,
                  std::function<PreparedFile(const FileJob&, Workspace&)> step = {}) {
        in.folder = out + QLatin1Char('/');
        test::BatchRecorder rec;
        test::CountingPump pump;
        BatchRunner(in, rec, pump, BatchRunOptions{jobs, std::move(step)}).run();
        Shown shown;
        shown.reports = rec.reports();
        for (const FileCompletion& c : rec.completions) shown.completedRows << c.row;
        shown.log = rec.log;
        return shown;
    }

    QTemporaryDir m_in;
};

TEST_F(PoolRunTest, SeveralJobsWriteWhatOneJobWrites) {
    for (bool bmp : {false, true}) {
        Inputs in;
        in.bmp = bmp;
        fillMixedList(in);
        QTemporaryDir one;
        const auto outFolder = [](const QTemporaryDir& d) { return d.path(); };
        ASSERT_TRUE(
            QDir(one.path())
                .mkdir(QStringLiteral("blocked-shadowed.") + QLatin1String(bmp ? "bmp" : "jpg")));
        const Shown expected = runInto(in, outFolder(one), 1);
        const QMap<QString, QByteArray> expectedFiles = filesIn(one.path());
        // Three reports (the missing, the damaged and the blocked row), every row completed.
        ASSERT_EQ(expected.reports.size(), 3) << expected.reports.join(u'\n').toStdString();
        ASSERT_EQ(expected.completedRows.size(), in.rows.size());
        // Of the two rows named dup, the first keeps the name and the later one is numbered:
        // neither picture is lost.
        const QString ext = QLatin1String(bmp ? "bmp" : "jpg");
        EXPECT_EQ(QImage(one.filePath(QStringLiteral("dup-shadowed.") + ext)).size(),
                  QSize(12 + 9, 30 + 9));
        EXPECT_EQ(QImage(one.filePath(QStringLiteral("dup-shadowed-2.") + ext)).size(),
                  QSize(20 + 9, 11 + 9));

        for (int jobs : {2, 3, 8}) {
            QTemporaryDir many;
            ASSERT_TRUE(QDir(many.path())
                            .mkdir(QStringLiteral("blocked-shadowed.") +
                                   QLatin1String(bmp ? "bmp" : "jpg")));
            const Shown shown = runInto(in, outFolder(many), jobs);
            EXPECT_EQ(shown.reports, expected.reports) << jobs;
            EXPECT_EQ(shown.completedRows, expected.completedRows) << jobs;
            const QMap<QString, QByteArray> files = filesIn(many.path());
            EXPECT_EQ(files.keys(), expectedFiles.keys()) << jobs;
            for (auto it = expectedFiles.begin(); it != expectedFiles.end(); ++it)
                EXPECT_TRUE(files.value(it.key()) == it.value())
                    << it.key().toStdString() << " differs with " << jobs << " jobs";
            EXPECT_EQ(shown.log.back(), QStringLiteral("Done."));
        }
    }
}

// A step that holds row 1 until row 3 has been processed: later rows finish first.
TEST_F(PoolRunTest, ReportsAndCompletionsKeepListOrderWhenLaterRowsFinishFirst) {
    Inputs in;
    in.rows << writePng(QStringLiteral("first.png"), {6, 4})
            << m_in.filePath(QStringLiteral("second-missing.png"))
            << writePng(QStringLiteral("third.png"), {4, 6})
            << m_in.filePath(QStringLiteral("fourth-missing.png"));
    std::mutex mutex;
    std::condition_variable cv;
    bool thirdDone = false;
    bool firstWaitedForThird = false;
    auto step = [&](const FileJob& job, Workspace& ws) {
        if (job.path.endsWith(QStringLiteral("first.png"))) {
            std::unique_lock lock(mutex);
            firstWaitedForThird =
                cv.wait_for(lock, std::chrono::seconds(20), [&] { return thirdDone; });
        }
        PreparedFile prepared = prepareFile(job, ws);
        if (job.path.endsWith(QStringLiteral("third.png"))) {
            const std::lock_guard lock(mutex);
            thirdDone = true;
            cv.notify_all();
        }
        return prepared;
    };
    QTemporaryDir out;
    const Shown shown = runInto(in, out.path(), 3, step);
    EXPECT_TRUE(firstWaitedForThird);
    EXPECT_EQ(shown.completedRows, (QList<int>{1, 2, 3, 4}));
    ASSERT_EQ(shown.reports.size(), 2);
    EXPECT_TRUE(shown.reports[0].contains(QStringLiteral("second-missing")) ||
                shown.reports[0].startsWith(QStringLiteral("report: File not found")));
    // Progress moved as each row began, in list order, and the run closed once.
    const QStringList texts = shown.log.filter(QStringLiteral("text: Processing: "));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("text: Processing: first.png"),
                                  QStringLiteral("text: Processing: second-missing.png"),
                                  QStringLiteral("text: Processing: third.png"),
                                  QStringLiteral("text: Processing: fourth-missing.png")}));
    EXPECT_EQ(shown.log.back(), QStringLiteral("Done."));
    EXPECT_EQ(filesIn(out.path()).keys(), (QStringList{QStringLiteral("first-shadowed.jpg"),
                                                       QStringLiteral("third-shadowed.jpg")}));
}

// However many rows wait for the disk, one job processes one file at a time, in list order,
// and every row begins before it completes.
TEST_F(PoolRunTest, OneJobProcessesOneFileAtATimeInListOrder) {
    Inputs in;
    for (int i = 0; i < 12; ++i) in.rows << writePng(QStringLiteral("r%1.png").arg(i), {6, 4});
    std::atomic<int> busy{0};
    std::atomic<int> mostAtOnce{0};
    std::mutex mutex;
    QStringList entered;
    auto step = [&](const FileJob& job, Workspace& ws) {
        mostAtOnce = std::max(mostAtOnce.load(), ++busy);
        {
            const std::lock_guard lock(mutex);
            entered << QFileInfo(job.path).fileName();
        }
        PreparedFile prepared = prepareFile(job, ws);
        --busy;
        return prepared;
    };
    struct Sequence : test::BatchRecorder {
        void fileCompleted(const FileCompletion& file) override {
            log << QStringLiteral("completed %1").arg(file.row);
        }
    } rec;
    test::CountingPump pump;
    QTemporaryDir out;
    in.folder = out.path();
    BatchRunner(in, rec, pump, BatchRunOptions{1, step}).run();
    EXPECT_EQ(mostAtOnce.load(), 1);
    QStringList expected;
    for (int i = 0; i < 12; ++i) expected << QStringLiteral("r%1.png").arg(i);
    EXPECT_EQ(entered, expected);
    for (int i = 0; i < 12; ++i) {
        const qsizetype began = rec.log.indexOf(QStringLiteral("text: Processing: r%1.png").arg(i));
        const qsizetype completed = rec.log.indexOf(QStringLiteral("completed %1").arg(i + 1));
        EXPECT_GE(began, 0);
        EXPECT_LT(began, completed) << i;
        if (i > 0) {
            EXPECT_LT(rec.log.indexOf(QStringLiteral("completed %1").arg(i)), completed) << i;
        }
    }
    EXPECT_EQ(filesIn(out.path()).size(), 12);
}

// While files take less than a display frame, the next rows are dispatched while the worker
// is still at work on one, so that it goes on without waiting for the dispatching thread, but
// no more than eight; while they take longer, only a free worker gets a row, and the progress
// never names a row that waits. Row 4's step looks at what was dispatched while it ran.
TEST_F(PoolRunTest, QuickFilesAreDispatchedAheadOfTheWorkerAndSlowOnesAreNot) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::milliseconds takes;
        bool ahead;
    } cases[] = {{"quick", 0ms, true}, {"slow", 20ms, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in;
        for (int i = 1; i <= 20; ++i) in.rows << QStringLiteral("/nowhere/r%1.png").arg(i);
        std::optional<int> dispatchedDuringRow4;
        WatchingRecorder rec;
        auto step = [&](const FileJob& job, Workspace&) {
            if (c.takes > 0ms) std::this_thread::sleep_for(c.takes);
            if (job.path.endsWith(QStringLiteral("r4.png"))) {
                std::unique_lock lock(rec.mutex);
                if (c.ahead) rec.changed.wait_for(lock, 10s, [&] { return rec.dispatched >= 5; });
                rec.changed.wait_for(lock, 50ms, [] { return false; });  // time to dispatch more
                dispatchedDuringRow4 = rec.dispatched;
            }
            return PreparedFile{};  // nothing to write
        };
        test::CountingPump pump;
        QTemporaryDir out;
        in.folder = out.path();
        BatchRunner(in, rec, pump, BatchRunOptions{1, step}).run();
        ASSERT_TRUE(dispatchedDuringRow4.has_value());
        if (c.ahead) {
            EXPECT_GE(*dispatchedDuringRow4, 5);
            EXPECT_LE(*dispatchedDuringRow4, 4 + 8);
        } else {
            EXPECT_EQ(*dispatchedDuringRow4, 4);
        }
        // Every row still completes once, in list order.
        QList<int> rows, expected;
        for (const FileCompletion& f : rec.completions) rows << f.row;
        for (int i = 1; i <= 20; ++i) expected << i;
        EXPECT_EQ(rows, expected);
    }
}

// Quick files' outputs are synced a group at a time: while more rows are coming, a young
// group waits, so row 1's output is put in place no sooner than a display frame after it was
// made. A slow file's output is synced at once. Row 4's step waits for row 1's completion.
TEST_F(PoolRunTest, QuickOutputsWaitForTheirGroupAndASlowOneIsSyncedAtOnce) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::milliseconds takes;
        bool grouped;
    } cases[] = {{"quick", 0ms, true}, {"slow", 20ms, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // More rows than are dispatched ahead while row 4 works, so that more are coming.
        constexpr int kRows = 20;
        Inputs in;
        for (int i = 1; i <= kRows; ++i) in.rows << QStringLiteral("/nowhere/r%1.png").arg(i);
        QTemporaryDir out;
        in.folder = out.path();
        WatchingRecorder rec;
        std::chrono::steady_clock::time_point row1Made;
        std::optional<std::chrono::nanoseconds> row1Waited;
        auto step = [&](const FileJob& job, Workspace&) {
            if (c.takes > 0ms) std::this_thread::sleep_for(c.takes);
            if (job.path.endsWith(QStringLiteral("r4.png"))) {
                std::unique_lock lock(rec.mutex);
                if (rec.changed.wait_for(lock, 10s, [&] { return rec.completed >= 1; }))
                    row1Waited = std::chrono::steady_clock::now() - row1Made;
            }
            PreparedFile prepared;
            prepared.output = std::make_unique<ReplacingFile>(job.outputPath);
            EXPECT_TRUE(prepared.output->open());
            prepared.output->device().write("bytes");
            EXPECT_TRUE(prepared.output->finish());
            prepared.outcome.ok = true;
            if (job.path.endsWith(QStringLiteral("r1.png")))
                row1Made = std::chrono::steady_clock::now();
            return prepared;
        };
        test::CountingPump pump;
        BatchRunner(in, rec, pump, BatchRunOptions{1, step}).run();
        ASSERT_TRUE(row1Waited.has_value()) << "row 1 was not put in place while row 4 worked";
        if (c.grouped) {
            EXPECT_GE(*row1Waited, std::chrono::nanoseconds(QtEventPump::kFrameNs));
        }
        // Every row is still put in place and completes once, in list order.
        EXPECT_EQ(filesIn(out.path()).size(), kRows);
        QList<int> rows, expected;
        for (const FileCompletion& f : rec.completions) rows << f.row;
        for (int i = 1; i <= kRows; ++i) expected << i;
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(PoolRunTest, StopBeginsNoFurtherRowAndClosesAsUsual) {
    for (int jobs : {1, 2, 4}) {
        Inputs in;
        for (int i = 0; i < 10; ++i) in.rows << writePng(QStringLiteral("s%1.png").arg(i), {8, 6});
        QTemporaryDir out;
        in.folder = out.path() + QLatin1Char('/');
        struct Stopping : test::BatchRecorder {
            BatchRunner* runner = nullptr;
            void setProgressText(const QString& t) override {
                BatchRecorder::setProgressText(t);
                if (t.endsWith(QStringLiteral("s2.png"))) runner->requestStop();
            }
        } rec;
        test::CountingPump pump;
        BatchRunner runner(in, rec, pump, BatchRunOptions{jobs, {}});
        rec.runner = &runner;
        runner.run();
        // The row being dispatched when the stop came is the last begun.
        QList<int> rows;
        for (const FileCompletion& c : rec.completions) rows << c.row;
        EXPECT_EQ(rows, (QList<int>{1, 2, 3})) << jobs;
        EXPECT_EQ(filesIn(out.path()).size(), 3) << jobs;
        EXPECT_EQ(rec.log.mid(rec.log.size() - 3),
                  (QStringList{QStringLiteral("idle"), QStringLiteral("text: Progress Bar"),
                               QStringLiteral("Done.")}))
            << jobs;
    }
}

TEST_F(PoolRunTest, AStepThatThrowsIsReportedForItsRowAndTheRunGoesOn) {
    Inputs in;
    in.rows << writePng(QStringLiteral("a.png"), {6, 4})
            << writePng(QStringLiteral("b.png"), {5, 5});
    auto step = [](const FileJob& job, Workspace& ws) {
        if (job.path.endsWith(QStringLiteral("a.png"))) throw AppError(err::kOverflow);
        return prepareFile(job, ws);
    };
    QTemporaryDir out;
    const Shown shown = runInto(in, out.path(), 2, step);
    ASSERT_EQ(shown.reports.size(), 1);
    EXPECT_TRUE(shown.reports[0].startsWith(QStringLiteral("report: Overflow\r\n")))
        << shown.reports[0].toStdString();
    EXPECT_TRUE(shown.reports[0].contains(QStringLiteral("at line 134")));
    EXPECT_EQ(filesIn(out.path()).keys(), QStringList{QStringLiteral("b-shadowed.jpg")});
}

}  // namespace
}  // namespace penumbrix
