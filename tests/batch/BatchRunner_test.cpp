// SPDX-License-Identifier: MIT
#include "batch/BatchRunner.h"

#include "core/ErrorReport.h"
#include "platform/EventPump.h"
#include "render/Canvas.h"
#include "render/DropShadow.h"
#include "support/BatchRecorders.h"
#include "support/ImageCompare.h"
#include "support/PixelsImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <functional>

namespace penumbrix {
namespace {

using test::asymmetricImage;
using test::imagesEqual;

// BMP unless a test says otherwise.
struct Inputs : test::ListInputs {
    // Output format is BMP by default, so every fixture test that checks a file looks for the
    // "-shadowed.bmp" name unless it overrides the format.
    Inputs() { bmp = true; }
};

using Recorder = test::BatchRecorder;
using Pump = test::CountingPump;

// Each test gets two fresh temporary folders. Pictures to process are written into m_in, results
// land in m_out, and both folders are removed when the fixture is destroyed.
class BatchRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_in.isValid());
        ASSERT_TRUE(m_out.isValid());
        // The trailing slash is kept on purpose; outputPathFor is expected to join folder and name
        // correctly with or without it (see the "/out" case further down).
        inputs.folder = m_out.path() + QLatin1Char('/');
    }
    // Saves the picture as PNG by default and returns its full path so it can be used directly as
    // a row. A failed save only marks the test failed; the path is still returned.
    QString writeInput(const QString& name, const QImage& img, const char* format = "PNG") {
        const QString path = m_in.filePath(name);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Runs against the fixture's shared recorder and pump, so only one run() per test unless the
    // test reads rec knowing it accumulates across runs.
    void run() { runBatch(inputs, rec, pump); }
    QString outPath(const QString& name) const { return m_out.filePath(name); }

    QTemporaryDir m_in, m_out;
    Inputs inputs;
    Recorder rec;
    Pump pump;
};

// The table shows the order of validation: width must parse, then be in range, then the folder
// must exist, then there must be rows. The first failing check is the only log entry, so no "busy"
// or progress is ever emitted. For example, "100.5" with no folder passes both width checks and
// stops at the folder. Meanwhile " 0.4 " and "+30" with no rows reach "No files added.", so spaces
// and a plus sign are accepted.
TEST_F(BatchRunTest, ChecksComeInOrderAndEndTheCommand) {
    const QString missing = m_out.filePath(QStringLiteral("gone"));
    const struct {
        const char* width;
        bool folderExists;
        int rows;
        const char* message;
    } cases[] = {
        {"abc", false, 0, "Please specify a shadow width number."},
        {"", true, 1, "Please specify a shadow width number."},
        {"1e3", true, 1, "Please specify a shadow width number."},
        {"0", false, 0, "Number should be between 1 and 100"},
        {"-5", true, 1, "Number should be between 1 and 100"},
        {"101", true, 1, "Number should be between 1 and 100"},
        {"100.5", false, 1, "Folder does not exist. Please select another folder."},
        {" 0.4 ", true, 0, "No files added."},
        {"+30", true, 0, "No files added."},
    };
    for (const auto& c : cases) {
        Inputs in;
        in.width = QString::fromUtf8(c.width);
        in.folder = c.folderExists ? m_out.path() : missing;
        // The row path is never opened, because every case stops at a check before any file is
        // read.
        for (int i = 0; i < c.rows; ++i) in.rows << QStringLiteral("/nonexistent.png");
        Recorder r;
        runBatch(in, r, pump);
        EXPECT_EQ(r.log, QStringList{QStringLiteral("check: ") + QString::fromUtf8(c.message)})
            << c.width;
    }
    // An empty folder string fails the folder-exists check rather than being treated as the
    // current directory.
    Inputs emptyFolder;
    emptyFolder.folder = QString();
    Recorder r;
    runBatch(emptyFolder, r, pump);
    EXPECT_EQ(
        r.log,
        QStringList{QStringLiteral("check: Folder does not exist. Please select another folder.")});
}

// With n files each step reports 100*i/n; for n = 4 that is 25, 50, 75, 100, then a final 0 that
// resets the bar. The run opens with "busy" and closes with "idle", the bar's caption text and
// "Done." in that order.
TEST_F(BatchRunTest, ProgressValuesAndClosingSteps) {
    for (int n : {1, 4}) {
        Inputs in = inputs;
        in.rows.clear();
        for (int i = 0; i < n; ++i)
            in.rows << writeInput(QStringLiteral("p%1.png").arg(i), asymmetricImage(5, 4));
        Recorder r;
        runBatch(in, r, pump);
        QList<double> expected;
        for (int i = 1; i <= n; ++i) expected << 100.0 * i / n;
        expected << 0;
        EXPECT_EQ(r.values, expected) << n;
        EXPECT_EQ(r.log.front(), QStringLiteral("busy"));
        EXPECT_EQ(r.log.mid(r.log.size() - 3),
                  (QStringList{QStringLiteral("idle"), QStringLiteral("text: Progress Bar"),
                               QStringLiteral("Done.")}));
        EXPECT_TRUE(r.reports().isEmpty()) << r.reports().join(u'\n').toStdString();
    }
}

// The written file must match drawDropShadow with depth 6 exactly. That is the width the default
// Inputs evidently carries, since this test sets none. A name with two dots keeps everything
// before the last dot, and the upper-case extension does not matter.
TEST_F(BatchRunTest, OutputIsTheRendererResultPixelForPixel) {
    const QImage src = asymmetricImage(23, 17);
    inputs.rows << writeInput(QStringLiteral("holiday.photo.PNG"), src);
    run();
    Canvas shadowed;
    // The expected image is rendered directly from the source pixels, so any difference comes from
    // loading, conversion or BMP encoding in the batch path.
    drawDropShadow(test::pixelsOf(src), 6, shadowed);
    const QImage expected = test::imageOf(shadowed.view());
    const QImage written(outPath(QStringLiteral("holiday.photo-shadowed.bmp")), "BMP");
    EXPECT_TRUE(imagesEqual(expected, written.convertToFormat(QImage::Format_RGB888)));
    EXPECT_TRUE(rec.log.contains(QStringLiteral("text: Processing: holiday.photo.PNG")));
}

// Width "0.4" rounds to depth 0, so the output keeps the 4x3 size. This isolates how alpha is
// handled: the fully transparent red fill comes out white, while the opaque blue pixel is
// unchanged.
TEST_F(BatchRunTest, TransparentPixelsBecomeWhite) {
    QImage src(4, 3, QImage::Format_ARGB32);
    src.fill(qRgba(200, 10, 10, 0));
    src.setPixel(1, 1, qRgba(0, 0, 255, 255));
    inputs.rows << writeInput(QStringLiteral("t.png"), src);
    inputs.width = QStringLiteral("0.4");
    run();
    const QImage written(outPath(QStringLiteral("t-shadowed.bmp")), "BMP");
    ASSERT_EQ(written.size(), QSize(4, 3));
    EXPECT_EQ(written.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(written.pixel(1, 1), qRgb(0, 0, 255));
}

TEST_F(BatchRunTest, WidthIsRoundedTiesToEvenAndCapped) {
    const struct {
        const char* width;
        int grow;
    } cases[] = {{"0.4", 0},    {"0.5", 0}, {"1.5", 2}, {"2.5", 2},
                 {"100.5", 14}, {"30", 14}, {" +7 ", 7}};
    const QString path = writeInput(QStringLiteral("w.png"), asymmetricImage(12, 12));
    for (const auto& c : cases) {
        inputs.rows = {path};
        inputs.width = QString::fromUtf8(c.width);
        Recorder r;
        runBatch(inputs, r, pump);
        const QImage written(outPath(QStringLiteral("w-shadowed.bmp")), "BMP");
        EXPECT_EQ(written.size(), QSize(12 + c.grow, 12 + c.grow)) << c.width;
    }
}

// Three kinds of unreadable rows are tried: a missing file, a text file named .jpg, and a FIFO
// named .jpg. Each gets its own report carrying the same source label, and the two good files
// around them are still written. Only the first two report texts are pinned; the FIFO only has to
// report.
TEST_F(BatchRunTest, UnloadableFileIsReportedAtLine134AndTheRunGoesOn) {
    const QString good1 = writeInput(QStringLiteral("a.png"), asymmetricImage(5, 5));
    const QString good2 = writeInput(QStringLiteral("c.png"), asymmetricImage(6, 5));
    QFile text(m_in.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture");
    text.close();
    const QString fifo = m_in.filePath(QStringLiteral("pipe.jpg"));
    // A FIFO would block a naive open-and-read; the run finishing at all shows loading does not
    // wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    inputs.rows = {good1, m_in.filePath(QStringLiteral("missing.png")), text.fileName(), fifo,
                   good2};
    run();

    const QStringList reports = rec.reports();
    ASSERT_EQ(reports.size(), 3);
    for (const QString& r : reports)
        EXPECT_TRUE(r.contains(
            QStringLiteral("\r\nin Umbrafy2021/08/31.Form1.PushButton2_Click at line 134\r\r")))
            << r.toStdString();
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("report: File not found\r\n")));
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("report: Invalid picture\r\n")));
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("a-shadowed.bmp"))));
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("c-shadowed.bmp"))));
    // Nothing is written under the name of a row that could not be loaded.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(rec.log.back(), QStringLiteral("Done."));
}

// Reports carry 1-based row numbers, the row's path, the error number and a label. A load failure
// has no output path yet. The write failure on row 3 has one, and happens after a successful load
// (picture size 4x9 is known). Completions arrive once per row in list order, including failed
// rows.
TEST_F(BatchRunTest, ReportsAndCompletionsNameTheirRowInListOrder) {
    const QString good = writeInput(QStringLiteral("a.png"), asymmetricImage(7, 5));
    const QString missing = m_in.filePath(QStringLiteral("missing.png"));
    const QString blocked = writeInput(QStringLiteral("b.png"), asymmetricImage(4, 9));
    // A folder occupies the third row's output name, so its write fails after a good load.
    ASSERT_TRUE(QDir(m_out.path()).mkdir(QStringLiteral("b-shadowed.bmp")));
    inputs.rows = {good, missing, blocked};
    run();

    ASSERT_EQ(rec.given.size(), 2);
    const struct {
        int row;
        QString path;
        int error;
        int label;
    } reports[] = {{2, missing, err::kFileNotFound, 134}, {3, blocked, err::kPathFileAccess, 164}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rec.given[i].row, reports[i].row);
        EXPECT_EQ(rec.given[i].path, reports[i].path);
        EXPECT_EQ(rec.given[i].error.number(), reports[i].error) << i;
        EXPECT_EQ(rec.given[i].label, reports[i].label);
    }
    EXPECT_TRUE(rec.given[0].outputPath.isEmpty());
    // cleanPath is used because the runner may join folder and name with a doubled slash when the
    // fixture's folder already ends in one.
    EXPECT_EQ(QDir::cleanPath(rec.given[1].outputPath), outPath(QStringLiteral("b-shadowed.bmp")));

    const struct {
        QString path;
        QString output;
        bool written;
        QSize picture;
    } completions[] = {
        {good, outPath(QStringLiteral("a-shadowed.bmp")), true, QSize(7, 5)},
        {missing, outPath(QStringLiteral("missing-shadowed.bmp")), false, QSize()},
        {blocked, outPath(QStringLiteral("b-shadowed.bmp")), false, QSize(4, 9)},
    };
    ASSERT_EQ(rec.completions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const FileCompletion& c = rec.completions[i];
        EXPECT_EQ(c.row, i + 1);
        EXPECT_EQ(c.path, completions[i].path);
        EXPECT_EQ(QDir::cleanPath(c.outputPath), completions[i].output);
        EXPECT_EQ(c.written, completions[i].written) << i;
        EXPECT_EQ(c.pictureSize, completions[i].picture) << i;
    }
}

// Failures of the observer itself: before and after the rows they concern no row; a failed
// completion counts as the step after the file.
TEST_F(BatchRunTest, ObserverFailuresAreReportedWithTheirRow) {
    // Every setBusy call throws after recording, and so does every fileCompleted. The runner must
    // catch each, report it and continue. The busy failures at start and end carry row 0 and no
    // path. The completion failure is attributed to the file's row with a later label than its
    // load.
    struct Failing : Recorder {
        void setBusy(bool b) override {
            Recorder::setBusy(b);
            throw AppError(err::kInvalidCall);
        }
        void fileCompleted(const FileCompletion& file) override {
            Recorder::fileCompleted(file);
            throw AppError(err::kOverflow);
        }
    } failing;
    const QString a = writeInput(QStringLiteral("a.png"), asymmetricImage(5, 5));
    inputs.rows = {a};
    runBatch(inputs, failing, pump);
    const struct {
        int row;
        QString path;
        int error;
        int label;
    } expected[] = {{0, {}, err::kInvalidCall, 108},
                    {1, a, err::kOverflow, 168},
                    {0, {}, err::kInvalidCall, 178}};
    ASSERT_EQ(failing.given.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(failing.given[i].row, expected[i].row) << i;
        EXPECT_EQ(failing.given[i].path, expected[i].path) << i;
        EXPECT_EQ(failing.given[i].error.number(), expected[i].error) << i;
        EXPECT_EQ(failing.given[i].label, expected[i].label) << i;
    }
    // Despite three observer failures the run still finishes with "Done." and the file is written.
    EXPECT_EQ(failing.log.back(), QStringLiteral("Done."));
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("a-shadowed.bmp"))));
}

// The pump is called during the run; on its third call the width text is changed. The first file
// uses the original width (12+6 = 18). The second file re-reads the width, fails to parse "abc",
// reports a type mismatch and is saved without a shadow at 12x12. This shows the width is read per
// file, not once at the start.
TEST_F(BatchRunTest, ChoicesAreReadAfreshForEachFile) {
    const QString a = writeInput(QStringLiteral("a.png"), asymmetricImage(12, 12));
    const QString b = writeInput(QStringLiteral("b.png"), asymmetricImage(12, 12));
    inputs.rows = {a, b};
    int pumps = 0;
    // After the first file is written, the user types "abc" into the width box.
    pump.onPump = [&] {
        if (++pumps == 3) inputs.width = QStringLiteral("abc");
    };
    run();
    EXPECT_EQ(QImage(outPath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(18, 18));
    // The second file is saved as loaded, after a report at line 140.
    EXPECT_EQ(QImage(outPath(QStringLiteral("b-shadowed.bmp"))).size(), QSize(12, 12));
    const QStringList reports = rec.reports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("report: Type mismatch\r\n")));
    EXPECT_TRUE(reports[0].contains(QStringLiteral("at line 140\r\r")));
}

// A directory sitting at a.png's output name makes the write fail. The directory is left as it
// was, and b.png is still processed. The exact file listing shows that whatever the writer stages
// before the final name is removed on failure.
TEST_F(BatchRunTest, FailedWriteIsReportedAtLine164AndKeepsWhatWasThere) {
    const QString a = writeInput(QStringLiteral("a.png"), asymmetricImage(5, 5));
    const QString b = writeInput(QStringLiteral("b.png"), asymmetricImage(5, 5));
    // A folder occupies the first output name, so the finished file cannot replace it.
    ASSERT_TRUE(QDir(m_out.path()).mkdir(QStringLiteral("a-shadowed.bmp")));
    inputs.rows = {a, b};
    run();
    const QStringList reports = rec.reports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("at line 164\r\r"))) << reports[0].toStdString();
    EXPECT_TRUE(QFileInfo(outPath(QStringLiteral("a-shadowed.bmp"))).isDir());
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("b-shadowed.bmp"))));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("b-shadowed.bmp")});
    EXPECT_EQ(rec.log.back(), QStringLiteral("Done."));
}

// The pump deletes the output folder before the file is written, so the validation passed earlier
// no longer holds. The write is reported as "Path not found" with the write-stage label, rather
// than crashing or re-checking.
TEST_F(BatchRunTest, OutputFolderRemovedDuringTheRun) {
    const QString a = writeInput(QStringLiteral("a.png"), asymmetricImage(5, 5));
    QTemporaryDir other;
    const QString sub = other.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(sub));
    inputs.folder = sub;
    inputs.rows = {a};
    pump.onPump = [&] { QDir(sub).removeRecursively(); };
    run();
    const QStringList reports = rec.reports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("report: Path not found\r\n")));
    EXPECT_TRUE(reports[0].contains(QStringLiteral("at line 164")));
}

// The second run at width 2 replaces the first output (12+2 = 14) under the same name, leaving
// exactly one file.
TEST_F(BatchRunTest, RunningTwiceReplacesTheEarlierOutput) {
    const QString a = writeInput(QStringLiteral("a.png"), asymmetricImage(12, 12));
    inputs.rows = {a};
    run();
    inputs.width = QStringLiteral("2");
    run();
    EXPECT_EQ(QImage(outPath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(14, 14));
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 1);
}

// The base name is everything before the last dot of the file name. So ".jpg" has an empty base,
// and "photo" without a dot is used whole. A folder without a trailing slash gets one. An earlier
// output is not recognised and gains a second suffix. Relative rows keep only their file name.
TEST(OutputPathFor, NamesFollowTheRowsBaseName) {
    const struct {
        const char* row;
        const char* folder;
        const OutputFormat* format;
        const char* out;
    } cases[] = {
        {"/pics/holiday.photo.JPG", "/out/", &kJpegOutput, "/out/holiday.photo-shadowed.jpg"},
        {"/pics/.jpg", "/out/", &kJpegOutput, "/out/-shadowed.jpg"},
        {"/pics/photo", "/out/", &kBmpOutput, "/out/photo-shadowed.bmp"},
        {"/pics/a.GIF", "/out", &kBmpOutput, "/out/a-shadowed.bmp"},
        {"/out/a-shadowed.bmp", "/out/", &kBmpOutput, "/out/a-shadowed-shadowed.bmp"},
        {"relative.png", "/o", &kJpegOutput, "/o/relative-shadowed.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputPathFor(QString::fromUtf8(c.row), QString::fromUtf8(c.folder), *c.format),
                  QString::fromUtf8(c.out))
            << c.row;
}

// Rounding is ties-to-even here too: 2.5 gives 2 and 3.5 gives 4. -0.4 rounds to 0 without error,
// so range checking is left to the caller. Failures are signalled by throwing AppError: unparsable
// text (including a comma decimal) gives a type mismatch, and a value too large for the depth
// gives an overflow.
TEST(DepthFromWidthText, RoundsAndRejects) {
    EXPECT_EQ(depthFromWidthText(QStringLiteral("2.5")), 2);
    EXPECT_EQ(depthFromWidthText(QStringLiteral("3.5")), 4);
    EXPECT_EQ(depthFromWidthText(QStringLiteral("-0.4")), 0);
    const auto number = [](const char* t) {
        try {
            depthFromWidthText(QString::fromUtf8(t));
            return 0;
        } catch (const AppError& e) {
            return e.number();
        }
    };
    EXPECT_EQ(number("abc"), err::kTypeMismatch);
    EXPECT_EQ(number(""), err::kTypeMismatch);
    EXPECT_EQ(number("1,5"), err::kTypeMismatch);
    EXPECT_EQ(number("99999999999"), err::kOverflow);
}

}  // namespace
}  // namespace penumbrix
