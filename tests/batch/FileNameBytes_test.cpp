// SPDX-License-Identifier: MIT
// A file's name, whatever its bytes, goes whole from the folder listing through loading to the
// output's name: x\xff.png gives x\xff-shadowed.bmp.
#include "batch/BatchRunner.h"
#include "encode/OutputFormat.h"
#include "platform/FolderListing.h"
#include "support/BatchRecorders.h"
#include "support/ImageCompare.h"
#include "support/RawNames.h"
#include "util/NativePath.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::RawName;

// The width text is this number, so every output grows by 3 in each direction.
constexpr int kDepth = 3;

// Minimal inputs with exactly one row. The row and folder are set per run, and the format pointer
// selects BMP or JPEG output.
struct OneRow : BatchInputs {
    QString row, folder;
    const OutputFormat* format = &kBmpOutput;
    QString widthText() const override { return QString::number(kDepth); }
    QString outputFolderText() const override { return folder; }
    const OutputFormat& outputFormat() const override { return *format; }
    int rowCount() const override { return 1; }
    QString rowText(int) const override { return row; }
};

// Encodes the picture to PNG in memory so it can be written under a raw byte name that
// QImage::save could not address directly.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FileNameBytesTest : public ::testing::TestWithParam<RawName> {};

// Each awkward byte name is written raw, listed by listFolderFiles and checked to map back to the
// same native bytes. It is then run in both output formats. The output names must be the original
// bytes minus ".png" plus the suffix, so no byte is lost or replaced on the way.
TEST_P(FileNameBytesTest, ListedLoadedAndWrittenUnderItsOwnBytes) {
    const RawName& name = GetParam();
    test::RawTempDir dir;
    ASSERT_FALSE(dir.bytes().isEmpty());
    ASSERT_TRUE(test::makeRawFolder(dir.child("in")));
    ASSERT_TRUE(test::makeRawFolder(dir.child("out")));
    const QImage picture = test::asymmetricImage(9, 7);
    ASSERT_TRUE(test::writeRaw(dir.child("in/" + name.bytes), pngOf(picture)));

    const QString in = dir.path() + QStringLiteral("/in");
    const QStringList listed = listFolderFiles(in, QStringLiteral("*.png")).names();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(nativePath(listed.front()), name.bytes);

    // Every awkward name is assumed to end in ".png" so the listing filter finds it; chopped(4)
    // leaves the raw base.
    const QByteArray base = name.bytes.chopped(4);  // without ".png"
    const struct {
        const OutputFormat* format;
        QByteArray suffix;
    } outputs[] = {{&kBmpOutput, "-shadowed.bmp"}, {&kJpegOutput, "-shadowed.jpg"}};
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.suffix.constData());
        OneRow run;
        run.row = in + u'/' + listed.front();
        run.folder = dir.path() + QStringLiteral("/out");
        run.format = o.format;
        test::BatchRecorder recorder;
        test::CountingPump pump;
        runBatch(run, recorder, pump);
        EXPECT_TRUE(recorder.reports().isEmpty()) << recorder.log.join(u'\n').toStdString();
        // The progress shows the name readably; the bytes stay in the row.
        EXPECT_TRUE(recorder.log.contains(QStringLiteral("text: Processing: ") +
                                          displayPath(listed.front())));
        const QByteArray written = dir.child("out/" + base + o.suffix);
        const QImage out = QImage::fromData(test::readRaw(written));
        // A 9x7 picture at depth 3 comes out 12x10.
        EXPECT_EQ(out.size(), picture.size() + QSize(kDepth, kDepth));
    }
    // Both runs wrote into the same folder, so it must hold exactly the two outputs and nothing
    // else, such as a renamed or re-encoded variant.
    EXPECT_EQ(test::rawListing(dir.child("out")),
              (QList<QByteArray>{base + "-shadowed.bmp", base + "-shadowed.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameBytesTest, ::testing::ValuesIn(test::awkwardNames()),
                         test::rawNameLabel);

}  // namespace
}  // namespace penumbrix
