// SPDX-License-Identifier: MIT
#include "filelist/TextScramble.h"

#include "core/AppError.h"
#include "platform/EventPump.h"

namespace penumbrix {

namespace {

// The counters of the original routines were 16-bit signed.
constexpr qsizetype kMaxCodes = 32767;

// Shared loop of both directions: the size limit is checked first, then an empty input returns
// empty, so an empty key only fails when there is something to shift. Events are pumped once per
// code, and the key position cycles through the key.
template <class Shift>
QByteArray walk(const QByteArray& codes, const QByteArray& key, EventPump& pump, Shift shift) {
    if (codes.size() > kMaxCodes) throw AppError(err::kOverflow);
    // An empty input with an empty key returns empty here and never reaches the key test below.
    if (codes.isEmpty()) return {};
    if (key.isEmpty()) throw AppError(err::kInvalidCall);
    QByteArray out;
    out.reserve(codes.size());
    qsizetype keyPos = 0;
    for (const char ch : codes) {
        pump.processPendingEvents();
        const int c = static_cast<unsigned char>(ch);
        const int k = static_cast<unsigned char>(key[keyPos]);
        // The key position wraps to the start: with the 8-byte key "lanterns", the ninth code uses
        // key[0] again.
        keyPos = keyPos + 1 == key.size() ? 0 : keyPos + 1;
        out.append(static_cast<char>(shift(c, k)));
    }
    return out;
}

}  // namespace

QByteArray scrambleCodes(const QByteArray& codes, const QByteArray& key, EventPump& pump) {
    return walk(codes, key, pump, [](int c, int k) {
        const int o = c + k;
        // Example: c = 200 and k = 100 give 300, which is stored as 45.
        return o > 255 ? o - 255 : o;
    });
}

QByteArray unscrambleCodes(const QByteArray& codes, const QByteArray& key, EventPump& pump) {
    return walk(codes, key, pump, [](int c, int k) {
        const int o = c - k;
        // This undoes the example above: 45 - 100 = -55, plus 255 gives 200 again.
        return o < 1 ? o + 255 : o;
    });
}

QString scrambleText(const QString& text, const QString& key, EventPump& pump) {
    // Each scrambled byte becomes the Latin-1 character with the same code, so the stored text
    // holds one character per code.
    return QString::fromLatin1(scrambleCodes(text.toUtf8(), key.toUtf8(), pump));
}

QString unscrambleText(const QString& text, const QString& key, EventPump& pump) {
    // toLatin1 recovers those codes exactly, and the unscrambled bytes are read back as the
    // original UTF-8.
    return QString::fromUtf8(unscrambleCodes(text.toLatin1(), key.toUtf8(), pump));
}

}  // namespace penumbrix
