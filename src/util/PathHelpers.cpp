// SPDX-License-Identifier: MIT
#include "util/PathHelpers.h"

#include "util/NativePath.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace penumbrix {

// With no separator, lastIndexOf gives -1 and the whole path is returned; a path ending in a
// separator gives "".
QString fileNameFromPath(const QString& path, QChar sep) {
    return path.mid(path.lastIndexOf(sep) + 1);
}

// "/a" gives "/", "a" gives "." and "/x/y" gives "/x".
QString folderOfPath(const QString& path, QChar sep) {
    const qsizetype slash = path.lastIndexOf(sep);
    if (slash < 0) return QStringLiteral(".");
    return path.left(slash == 0 ? 1 : slash);
}

bool isExistingFolder(const QString& path) {
    const QByteArray native = nativePath(path);
    // A path that nativePath cannot express is never a folder.
    if (native.isEmpty()) return false;
    struct stat st {};
    // stat follows links, as the attribute query of a folder path does.
    if (::stat(native.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode);
}

bool isPathPresent(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty()) return false;
    struct stat st {};
    // stat follows links, so a link whose target is missing counts as absent.
    return ::stat(native.constData(), &st) == 0;
}

namespace {

// Only pairs are merged, not runs: "a///b" becomes "a//b", because the third separator starts a
// new pair.
QString collapsePairs(QStringView text, QChar sep) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text[i]);
        if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep) ++i;
    }
    return out;
}

}  // namespace

QString collapseDoubledSeparators(const QString& path, QChar sep) {
    if (path.isEmpty() || path.front() != sep) return collapsePairs(path, sep);
    qsizetype k = 0;
    while (k < path.size() && path[k] == sep) ++k;
    // Two or more leading separators keep two, which is a network prefix; a single leading '/'
    // keeps one. With '/', "///x//y" becomes "//x/y".
    const qsizetype lead = (k >= 2 || sep == u'\\') ? 2 : 1;
    return QString(lead, sep) + collapsePairs(QStringView(path).mid(k), sep);
}

QString absolutePath(const QString& path) {
    if (path.isEmpty()) return path;
    QString absolute = path;
    if (!QDir::isAbsolutePath(path)) {
        // getcwd(nullptr, 0) allocates the buffer, which std::free releases. If getcwd fails, the
        // path stays relative and is only cleaned.
        const std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
        if (cwd) absolute = pathFromNative(cwd.get()) + QLatin1Char('/') + path;
    }
    // cleanPath resolves "." and ".." and drops a trailing separator, which the next step puts
    // back.
    QString clean = QDir::cleanPath(absolute);
    // A folder named with its separator keeps it.
    if (absolute.endsWith(u'/') && !clean.endsWith(u'/')) clean += u'/';
    return clean;
}

// Adds `sep` only when it is missing, so "a/" stays "a/" and "a" becomes "a/".
QString withTrailingSeparator(const QString& path, QChar sep) {
    return path.endsWith(sep) ? path : path + sep;
}

}  // namespace penumbrix
