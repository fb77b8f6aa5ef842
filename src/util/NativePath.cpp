// SPDX-License-Identifier: MIT
#include "util/NativePath.h"

#include <QUrl>

namespace penumbrix {

namespace {

// An escaped byte b becomes U+DC00 + b. Bytes below 0x80 are never escaped, so escapes fall in
// U+DC80..U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes) and its code point;
// 0 when the byte there starts none.
int validSequence(const uchar* p, qsizetype left, char32_t& codePoint) {
    const uchar lead = p[0];
    int length = 0;
    char32_t lowest = 0;
    // 0xC0 and 0xC1 are rejected because they can only start overlong two-byte forms; leads above
    // 0xF4 would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not valid.
    if (left < length) return 0;
    for (int k = 1; k < length; ++k) {
        // Each continuation byte must have the form 10xxxxxx.
        if ((p[k] & 0xC0) != 0x80) return 0;
        // For E2 82 AC: 0xE2 & 0x0F = 2, then (2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C =
        // 0x20AC.
        codePoint = (codePoint << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, encoded surrogates and code points beyond Unicode are not valid UTF-8.
    if (codePoint < lowest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

void appendUtf8(QByteArray& out, char32_t c) {
    // Standard UTF-8 encoding of `c`; nativePath never passes a surrogate here.
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Calls `each` with every code point of `text`; a lone surrogate comes as itself.
template <typename F>
void forEachCodePoint(const QString& text, F each) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one makes one code point. Any other surrogate, an
        // escaped byte included, is passed on alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            each(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            each(char32_t(c.unicode()));
        }
    }
}

}  // namespace

// Decodes a byte at a time. After a byte that starts no valid sequence, only that byte is escaped
// and the scan resumes at the next one, so C3 28 gives U+DCC3 and then '('.
QString pathFromNative(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            text.append(QChar(char16_t(p[i])));
            ++i;
            continue;
        }
        char32_t c = 0;
        const int length = validSequence(p + i, bytes.size() - i, c);
        if (length == 0) {
            text.append(QChar(char16_t(kEscapeBase + p[i])));
            ++i;
            continue;
        }
        // Code points above U+FFFF are stored as a surrogate pair.
        if (c >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(char16_t(c)));
        }
        i += length;
    }
    return text;
}

QByteArray nativePath(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size() + path.size() / 2);
    bool usable = !path.isEmpty();
    forEachCodePoint(path, [&](char32_t c) {
        // A NUL, or a surrogate outside the escape range, marks the whole path unusable. An escape
        // turns back into its one byte: U+DCE9 gives 0xE9.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF && !isEscapedByte(char16_t(c))))
            usable = false;
        else if (c >= 0xD800 && c <= 0xDFFF)
            bytes.append(char(c - kEscapeBase));
        else
            appendUtf8(bytes, c);
    });
    // An empty path is unusable too, because `usable` starts false for it.
    return usable ? bytes : QByteArray();
}

QString pathFromLocalUrl(const QUrl& url) {
    // Returns an empty string for a URL that is not a local file.
    if (!url.isLocalFile()) return {};
    // The encoded form keeps every byte that is no UTF-8 as %XX.
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A host makes a network path, as QUrl::toLocalFile gives it.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")) bytes.prepend("//" + host.toUtf8());
    return pathFromNative(bytes);
}

bool holdsUndecodableBytes(const QString& path) {
    bool found = false;
    forEachCodePoint(path, [&](char32_t c) {
        // Only single code units are checked, because code points above U+FFFF come as pairs and
        // can never be escapes.
        if (c <= 0xFFFF && isEscapedByte(char16_t(c))) found = true;
    });
    return found;
}

// A path without escapes is returned unchanged after one scan.
QString displayPath(const QString& path) {
    if (!holdsUndecodableBytes(path)) return path;
    QString shown;
    shown.reserve(path.size());
    forEachCodePoint(path, [&](char32_t c) {
        // Each escaped byte becomes one U+FFFD; every other code point, supplementary ones
        // included, is written back as it was.
        if (c <= 0xFFFF && isEscapedByte(char16_t(c)))
            shown.append(QChar::ReplacementCharacter);
        else if (c >= 0x10000)
            shown.append(QChar::fromUcs4(c));
        else
            shown.append(QChar(char16_t(c)));
    });
    return shown;
}

}  // namespace penumbrix
