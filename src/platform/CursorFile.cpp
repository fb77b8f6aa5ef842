// SPDX-License-Identifier: MIT
#include "platform/CursorFile.h"

#include "core/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace penumbrix {

namespace {
// A cursor file opens with a directory: reserved 0, type 2, entry count, then 16-byte entries.
constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kEntrySize = 16;
// Nobody draws a pointer this large; a bigger file is damaged or something else.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

quint16 u16At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
}  // namespace

CursorFile decodeCursorFile(const QByteArray& data) {
    if (data.size() < kHeaderSize + kEntrySize || u16At(data, 0) != 0 || u16At(data, 2) != 2 ||
        u16At(data, 4) == 0)
        throw AppError(err::kInvalidPicture);
    // The hotspot lives in the directory entry, where the picture decoder does not look.
    const QPoint hotspot(u16At(data, kHeaderSize + 4), u16At(data, kHeaderSize + 6));

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw AppError(err::kInvalidPicture);
    // A hotspot outside the picture would put the pointer's position somewhere it cannot be seen.
    if (!image.rect().contains(hotspot)) throw AppError(err::kInvalidPicture);
    return {image, hotspot};
}

CursorFile readCursorFile(const QString& path) {
    // Opening a FIFO would wait for a writer, and a device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) throw AppError(err::kPathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw AppError(err::kFileNotFound);
    if (file.size() > kMaxFileSize) throw AppError(err::kInvalidPicture);
    return decodeCursorFile(file.readAll());
}

}  // namespace penumbrix
