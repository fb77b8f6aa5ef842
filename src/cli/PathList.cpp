// SPDX-License-Identifier: MIT
#include "cli/PathList.h"

#include "util/NativePath.h"

#include "core/AppError.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace penumbrix {

namespace {

QByteArray readAll(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw appErrorFromErrno(errno);
        }
        bytes.append(buffer, n);
    }
}

QByteArray readAll(std::FILE* f) {
    QByteArray bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    if (std::ferror(f)) throw AppError(err::kPathFileAccess);
    return bytes;
}

}  // namespace

QStringList splitPathList(const QByteArray& bytes, char separator) {
    QStringList paths;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf(separator, from);
        if (end < 0) end = bytes.size();
        if (end > from) paths << pathFromNative(bytes.mid(from, end - from));
        from = end + 1;
    }
    return paths;
}

QByteArray readPathListFile(const QString& file, std::FILE* standardInput) {
    if (file == QLatin1String("-")) return readAll(standardInput);
    const QByteArray native = nativePath(file);
    if (native.isEmpty()) throw AppError(err::kFileNotFound);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw AppError(err::kFileNotFound);
        throw appErrorFromErrno(e);
    }
    try {
        QByteArray bytes = readAll(fd);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace penumbrix
