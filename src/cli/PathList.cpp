// SPDX-License-Identifier: MIT
#include "cli/PathList.h"

#include "core/AppError.h"
#include "util/NativePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace penumbrix {

namespace {

// Entries as the bytes arrive, holding no more than one unfinished entry.
class Splitter {
  public:
    explicit Splitter(char separator) : m_separator(separator) {}

    // Appends up to the next separator: feeding "a\nb" with '\n' ends the entry "a" and leaves "b"
    // pending for the next feed or finish().
    void feed(const char* bytes, qsizetype n) {
        qsizetype from = 0;
        while (from < n) {
            const void* hit = std::memchr(bytes + from, m_separator, size_t(n - from));
            const qsizetype end = hit ? static_cast<const char*>(hit) - bytes : n;
            m_pending.append(bytes + from, end - from);
            // Checked as bytes arrive, so an entry without a separator never grows past PATH_MAX;
            // it is number m_entries + 1 because it is not yet counted.
            if (m_pending.size() >= PATH_MAX) throw PathListEntryTooLong{m_entries + 1};
            if (!hit) return;
            endEntry();
            from = end + 1;
        }
    }

    QStringList finish() {
        // Only a non-empty unfinished entry is ended, so "a\n" yields one entry, not an extra
        // empty one.
        if (!m_pending.isEmpty()) endEntry();
        return std::move(m_paths);
    }

  private:
    void endEntry() {
        ++m_entries;
        if (m_pending.isEmpty()) {
            // After "a", 4096 empty entries in a row are entries 2 to 4097; at the last one
            // m_entries is 4097 and m_emptyInARow is 4096, so the run is reported from entry 2.
            if (++m_emptyInARow >= kMaxEmptyEntries)
                throw PathListEmptyRun{m_entries - m_emptyInARow + 1};
            return;
        }
        m_emptyInARow = 0;
        m_paths << pathFromNative(m_pending);
        m_pending.clear();
    }

    char m_separator;
    QByteArray m_pending;
    qint64 m_entries = 0;
    qint64 m_emptyInARow = 0;
    QStringList m_paths;
};

QStringList readAll(int fd, char separator) {
    Splitter splitter(separator);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read of 0 is the end of the stream; on a pipe it comes only once the writer closes.
        if (n == 0) return splitter.finish();
        if (n < 0) {
            // A signal that interrupts the read is not a failure; the read is retried.
            if (errno == EINTR) continue;
            throw appErrorFromErrno(errno);
        }
        splitter.feed(buffer, n);
    }
}

QStringList readAll(std::FILE* f, char separator) {
    Splitter splitter(separator);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        splitter.feed(buffer, static_cast<qsizetype>(n));
    // A stdio read failure has no errno to go by, so it gets one fixed error.
    if (std::ferror(f)) throw AppError(err::kPathFileAccess);
    return splitter.finish();
}

}  // namespace

QStringList splitPathList(const QByteArray& bytes, char separator) {
    Splitter splitter(separator);
    splitter.feed(bytes.constData(), bytes.size());
    return splitter.finish();
}

QStringList readPathList(const QString& file, char separator, std::FILE* standardInput) {
    if (file == QLatin1String("-")) return readAll(standardInput, separator);
    const QByteArray native = nativePath(file);
    // A path with no native form cannot name a file and counts as missing.
    if (native.isEmpty()) throw AppError(err::kFileNotFound);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means a part of the path is a file, so the list is treated as missing too.
        if (e == ENOENT || e == ENOTDIR) throw AppError(err::kFileNotFound);
        throw appErrorFromErrno(e);
    }
    // The descriptor is closed on the normal return and on any throw from reading, the Splitter's
    // own exceptions included.
    try {
        QStringList paths = readAll(fd, separator);
        ::close(fd);
        return paths;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace penumbrix
