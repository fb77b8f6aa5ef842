// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QUrl;

// File names are bytes to the file system and text to the program. Qt turns bytes that are not
// valid UTF-8 into U+FFFD, after which the file cannot be named again; these two functions keep
// every name whole instead. Valid UTF-8 reads as text; each byte that is not part of a valid
// UTF-8 sequence (a stray byte, an overlong form, an encoded surrogate, a code point above
// U+10FFFF) becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which valid UTF-8 can
// never produce and which turns back into that byte. Every path that reaches a system call
// goes through nativePath; every name the system reports comes through pathFromNative.
namespace penumbrix {

// The text of a file name or path given in the file system's bytes.
QString pathFromNative(QByteArrayView bytes);

// The file system's bytes of `path`; empty when `path` is empty or holds what no path can
// (a NUL, or a lone surrogate outside U+DC80..U+DCFF), so such a path names no file.
QByteArray nativePath(const QString& path);

// True when `path` holds bytes that are not valid UTF-8 (kept as U+DC80..U+DCFF).
bool holdsUndecodableBytes(const QString& path);

// The path of a local file URL (a drop's file:///...), its bytes kept: QUrl::toLocalFile turns
// percent-encoded bytes that are no UTF-8 into U+FFFD. "" for a URL that names no local file.
QString pathFromLocalUrl(const QUrl& url);

// `path` for showing: each undecodable byte as U+FFFD. Never for naming a file.
QString displayPath(const QString& path);

}  // namespace penumbrix
