// SPDX-License-Identifier: MIT
// The table test of unusual and damaged inputs: each row's file goes through a one-file run
// with BMP output, and either comes out with its size and colours or is reported at line 134
// with nothing written. Then through PNG and WebP output: the same outcome, a PNG that over
// white is the BMP exactly, and a WebP with the PNG's alpha. Rows live in the
// LoaderCases*.cpp files beside this one.
#include "support/LoaderCase.h"

#include "batch/BatchRunner.h"
#include "core/AppError.h"
#include "support/BatchRecorders.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

constexpr int kDepth = 2;

struct OneRow : BatchInputs {
    QString input, folder;
    const OutputFormat* format = &kBmpOutput;
    QString widthText() const override { return QString::number(kDepth); }
    QString outputFolderText() const override { return folder; }
    const OutputFormat& outputFormat() const override { return *format; }
    int rowCount() const override { return 1; }
    QString rowText(int) const override { return input; }
};

}  // namespace

TEST_P(LoaderCaseTest, LoadsOrIsRefusedAtLine134WithNothingWritten) {
    const LoaderCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    OneRow row;
    row.input = dir.filePath(QStringLiteral("picture.dat"));
    row.folder = dir.filePath(QStringLiteral("out"));
    {
        QFile f(row.input);
        const QByteArray bytes = c.bytes();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    BatchRecorder recorder;
    CountingPump pump;
    runBatch(row, recorder, pump);
    const QStringList written = QDir(row.folder).entryList(QDir::Files | QDir::Hidden);

    if (c.error != 0) {
        ASSERT_EQ(recorder.reports().size(), 1) << recorder.log.join(u'\n').toStdString();
        const QString report = recorder.reports().front();
        EXPECT_TRUE(report.contains(AppError::catalogueText(c.error))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("at line 134"))) << report.toStdString();
        EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
        return;
    }
    ASSERT_TRUE(recorder.reports().isEmpty()) << recorder.reports().join(u'\n').toStdString();
    ASSERT_EQ(written, QStringList{QStringLiteral("picture-shadowed.bmp")});
    const QImage out(row.folder + QStringLiteral("/picture-shadowed.bmp"), "BMP");
    ASSERT_EQ(out.size(), c.size + QSize(kDepth, kDepth));
    const auto near = [&](int a, int b) { return std::abs(a - b) <= c.tolerance; };
    for (const auto& [p, colour] : c.pixels) {
        const QRgb got = out.pixel(p);
        EXPECT_TRUE(near(qRed(got), qRed(colour)) && near(qGreen(got), qGreen(colour)) &&
                    near(qBlue(got), qBlue(colour)))
            << "at " << p.x() << "," << p.y() << ": got " << std::hex << (got & 0xFFFFFF)
            << " expected " << (colour & 0xFFFFFF);
    }

    // The see-through formats: over white the PNG is the BMP, and the WebP holds its alpha.
    const QImage bmp = out.convertToFormat(QImage::Format_RGB32);
    QImage png;
    for (const OutputFormat* format : {&kPngOutput, &kWebpOutput}) {
        SCOPED_TRACE(format->extension);
        row.format = format;
        row.folder = dir.filePath(QString::fromLatin1(format->extension));
        ASSERT_TRUE(QDir().mkdir(row.folder));
        BatchRecorder again;
        runBatch(row, again, pump);
        ASSERT_TRUE(again.reports().isEmpty()) << again.reports().join(u'\n').toStdString();
        const QString name = QStringLiteral("picture-shadowed.") + format->extension;
        ASSERT_EQ(QDir(row.folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        const QImage image(row.folder + u'/' + name);
        ASSERT_EQ(image.size(), bmp.size());
        if (format == &kPngOutput) {
            png = image.convertToFormat(QImage::Format_ARGB32);
            ASSERT_TRUE(imagesEqual(bmp, overWhite(png)));
            continue;
        }
        const QImage webp = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                ASSERT_EQ(qAlpha(webp.pixel(x, y)), qAlpha(png.pixel(x, y)))
                    << "at " << x << "," << y;
    }
}

}  // namespace penumbrix::test
