// SPDX-License-Identifier: MIT
#include "platform/CursorFile.h"
#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace penumbrix;

namespace {

// Reads the cursor copied next to the test executables; if it cannot be opened the EXPECT records
// it and an empty array comes back, which then fails to decode.
QByteArray shippedCursor() {
    QFile f(QStringLiteral(PENUMBRIX_BIN_DIR "/HAND-M.CUR"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "HAND-M.CUR is not beside the executables";
    return f.readAll();
}

// Cursor files store their numbers little-endian, so patches are written that way at the given
// byte offset.
void putU16(QByteArray& data, qsizetype at, quint16 value) {
    qToLittleEndian(value, data.data() + at);
}

// Returns the number of the AppError that decoding throws, or 0 if it succeeds, so a table of
// inputs can be checked by number.
int errorNumberOf(const QByteArray& data) {
    try {
        decodeCursorFile(data);
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(CursorFile, ShippedHandHasItsHotspotAtTheFingertip) {
    const CursorFile hand = decodeCursorFile(shippedCursor());
    EXPECT_EQ(hand.image.size(), QSize(32, 32));
    EXPECT_EQ(hand.hotspot, QPoint(6, 0));
    // The hotspot is on the outline (opaque black); the top-left corner is transparent.
    EXPECT_EQ(hand.image.pixel(hand.hotspot), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(hand.image.pixel(0, 0)), 0);
    // White fill inside the finger, not mirrored: the finger is left of centre.
    EXPECT_EQ(hand.image.pixel(7, 3), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(hand.image.pixel(25, 3)), 0);
}

// The 6-byte header is followed by the first directory entry, whose bytes 4 and 6 hold the hotspot
// x and y: file offsets 10 and 12.
TEST(CursorFile, HotspotIsReadFromTheDirectoryEntry) {
    QByteArray data = shippedCursor();
    putU16(data, 10, 17);
    putU16(data, 12, 9);
    EXPECT_EQ(decodeCursorFile(data).hotspot, QPoint(17, 9));
}

TEST(CursorFile, DamagedFilesFailAsInvalidPicture) {
    const QByteArray good = shippedCursor();
    QByteArray iconType = good;
    // Offset 2 is the resource type (1 icon, 2 cursor); offset 4 is the entry count.
    putU16(iconType, 2, 1);
    QByteArray noEntries = good;
    putU16(noEntries, 4, 0);
    QByteArray hotspotOutside = good;
    // An x of 40 lies outside the 32-pixel-wide picture.
    putU16(hotspotOutside, 10, 40);
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(6)},
        {"icon, not cursor", iconType},
        {"no entries", noEntries},
        {"picture cut off", good.left(60)},
        {"hotspot outside picture", hotspotOutside},
        {"not a cursor at all", QByteArray("BM this is a bitmap header and nothing more")},
    };
    for (const auto& c : cases) EXPECT_EQ(errorNumberOf(c.data), err::kInvalidPicture) << c.what;
}

TEST(CursorFile, MissingFileIsFileNotFound) {
    QTemporaryDir dir;
    try {
        // The temporary folder is empty, so the named cursor does not exist.
        readCursorFile(dir.filePath(QStringLiteral("HAND-M.CUR")));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kFileNotFound);
    }
}

// A FIFO and a folder with the cursor's name must both be refused with PathFileAccess and not be
// opened for reading.
TEST(CursorFile, SomethingOtherThanAFileFailsAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("HAND-M.CUR"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // mkpath makes a folder named HAND-M.CUR, in a subfolder so it does not clash with the FIFO.
    const QString folder = dir.filePath(QStringLiteral("x/HAND-M.CUR"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        try {
            readCursorFile(path);  // a FIFO would block start-up forever waiting for a writer
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::kPathFileAccess);
        }
    }
}
