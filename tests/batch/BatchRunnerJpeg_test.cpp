// SPDX-License-Identifier: MIT
#include "batch/BatchRunner.h"

#include "core/ErrorReport.h"
#include "decode/ImageLoader.h"
#include "platform/EventPump.h"
#include "render/DropShadow.h"
#include "support/ImageCompare.h"
#include "support/PixelsImage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// Serves as both the run's inputs and its observer: the fields feed the inputs, check failures and
// reports land in reports, and progress texts in progress.
struct Recorder : BatchInputs, BatchObserver {
    QString width = QStringLiteral("30");
    QString folder;
    bool bmp = false;
    QStringList rows;
    QStringList reports;
    QStringList progress;
    bool finished = false;

    QString widthText() const override { return width; }
    QString outputFolderText() const override { return folder; }
    // With bmp left false the format is the one outputFormatFor(false) gives, which these tests
    // expect to write JPEG.
    const OutputFormat& outputFormat() const override { return outputFormatFor(bmp); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    // Rows are numbered from 1, so rowText(1) is rows[0]; a number out of range gives an empty
    // string.
    QString rowText(int row) const override { return rows.value(row - 1); }
    void checkFailed(const QString& message) override { reports << message; }
    void setBusy(bool) override {}
    void setProgressValue(double) override {}
    void setProgressText(const QString& text) override { progress << text; }
    void done() override { finished = true; }
    void report(const BatchReport& r) override { reports << reportText(r); }
};

TEST(ProcessFile, JpegOutputMeasuresTheImagePlusTheDepthAndMatchesTheRender) {
    QTemporaryDir dir;
    const QImage source = test::asymmetricImage(30, 20);
    const QString in = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(source.save(in, "PNG"));
    FileJob job{in, 30, dir.filePath(QStringLiteral("in-shadowed.jpg")), &kJpegOutput};
    // processFile writes the output itself; on failure the message of its error is printed.
    const FileOutcome outcome = processFile(job);
    ASSERT_TRUE(outcome.ok) << outcome.error->description().toStdString();

    LoadedImage expected = loadImage(in, 14);
    paintShadowBands(expected.canvas.view(), 14);
    const QImage written = QImage(job.outputPath, "JPEG").convertToFormat(QImage::Format_RGB888);
    // The output is the 30x20 source grown by 14 each way, the depth the expected render below is
    // painted with.
    ASSERT_EQ(written.size(), QSize(44, 34));
    // The shadow border is smooth, so JPEG keeps it close.
    const QRect border(32, 0, 12, 34);  // whole 16-pixel blocks of shadow only
    // Only the shadow border is compared, within a tolerance of 12, since JPEG changes the
    // picture's own pixels more.
    EXPECT_TRUE(test::imagesClose(test::imageOf(expected.canvas.view()).copy(border),
                                  written.copy(border), 12));
}

TEST(RunBatch, AFailedJpegSaveIsReportedAtLine166AndTheRunGoesOn) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(in) && QDir().mkpath(out));
    ASSERT_TRUE(test::asymmetricImage(10, 8).save(in + QStringLiteral("/a.png"), "PNG"));
    ASSERT_TRUE(test::asymmetricImage(12, 9).save(in + QStringLiteral("/b.png"), "PNG"));
    // A folder where the first output should go: the save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/a-shadowed.jpg")));

    Recorder r;
    r.folder = out;
    r.rows = {in + QStringLiteral("/a.png"), in + QStringLiteral("/b.png")};
    NullEventPump pump;
    // The recorder serves both as inputs and as observer; NullEventPump is passed as the event
    // pump.
    runBatch(r, r, pump);

    // Only the blocked save is reported; a.png's failure does not stop the run.
    ASSERT_EQ(r.reports.size(), 1);
    EXPECT_EQ(r.reports[0], formatReport(QStringLiteral("Cannot save the image. GDI+ Error:7"),
                                         QString::fromLatin1(loc::kStartAdding), 166));
    // b.png is still written: 12x9 plus 14 each way gives 26x23.
    EXPECT_EQ(QImage(out + QStringLiteral("/b-shadowed.jpg"), "JPEG").size(), QSize(26, 23));
    // The folder standing where a's output would go is left in place.
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/a-shadowed.jpg")).isDir());
    EXPECT_TRUE(r.finished);
}

}  // namespace
}  // namespace penumbrix
