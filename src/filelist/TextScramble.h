// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace penumbrix {

class EventPump;

// The key of the stored sample record.
inline constexpr char kSnapshotKey[] = "lanterns";

// Keyed code shift over 8-bit character codes: each code c becomes c + k, less 255 when
// that exceeds 255, where k is the key code at the current key position (the key cycles).
// Lets pending events run once per code. Returns as many codes as it was given.
// Throws AppError 6 (overflow) for more than 32767 codes, AppError 5 for an empty key
// with a non-empty text.
QByteArray scrambleCodes(const QByteArray& codes, const QByteArray& key, EventPump& pump);

// The inverse walk: c - k, plus 255 when that is below 1. Every code from 1 to 255
// survives a scramble and unscramble; code 0 comes back as 255. Same failures.
QByteArray unscrambleCodes(const QByteArray& codes, const QByteArray& key, EventPump& pump);

// The text forms the settings store keeps. Plain text is taken as its UTF-8 bytes, one
// code a byte, so every path survives; the scrambled codes are kept as the Latin-1
// characters of the same codes. The 32767 limit applies to the UTF-8 byte count.
QString scrambleText(const QString& text, const QString& key, EventPump& pump);
// Takes the stored Latin-1 text back to the plain text. Characters above 255, which a
// scrambled text never holds, are read as '?'.
QString unscrambleText(const QString& text, const QString& key, EventPump& pump);

}  // namespace penumbrix
