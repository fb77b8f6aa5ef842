// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

namespace penumbrix {

// A pointer picture and the point of it that marks the pointer's position.
struct CursorFile {
    QImage image;
    QPoint hotspot;
};

// Reads the first picture of a Windows cursor (.cur) file with its hotspot.
// Throws AppError: 53 when the file cannot be opened, 75 when the path is something other
// than a file (a folder, a FIFO, a device), 481 when it is no cursor file
// or its picture cannot be decoded.
CursorFile readCursorFile(const QString& path);

// The same, from the file's bytes.
CursorFile decodeCursorFile(const QByteArray& data);

}  // namespace penumbrix
