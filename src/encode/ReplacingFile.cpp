// SPDX-License-Identifier: MIT
#include "encode/ReplacingFile.h"

#include "util/NativePath.h"

#include <QRandomGenerator>

#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace penumbrix {

namespace {

// The file a chain of links ends at (a relative target counts from the link's folder); `path`
// itself when it is no link, or when the chain is longer than 128 links.
QByteArray followLinks(const QByteArray& path) {
    QByteArray current = path;
    for (int depth = 0; depth < 128; ++depth) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) return current;
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0) target.prepend(current.left(slash + 1));
        }
        current = target;
    }
    return path;
}

QByteArray randomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(".");
    for (int i = 0; i < 6; ++i)
        suffix.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

// The new files not yet published, for abandonAll().
struct InFlight {
    std::mutex mutex;
    std::set<QByteArray> names;
    bool abandoned = false;
};

InFlight& inFlight() {
    static InFlight* const files = new InFlight;  // outlives every writer thread
    return *files;
}

}  // namespace

void ReplacingFile::abandonAll() {
    InFlight& files = inFlight();
    const std::lock_guard lock(files.mutex);
    files.abandoned = true;
    for (const QByteArray& name : files.names) ::unlink(name.constData());
    files.names.clear();
}

void ReplacingFile::resumeAfterAbandon() {
    InFlight& files = inFlight();
    const std::lock_guard lock(files.mutex);
    files.abandoned = false;
}

ReplacingFile::ReplacingFile(const QString& path) {
    const QByteArray native = nativePath(path);
    if (!native.isEmpty()) m_target = followLinks(native);
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open() {
    if (m_target.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && ::access(m_target.constData(), W_OK) != 0) return false;
    // Until it has the target's permissions, a replacement is private.
    const mode_t mode = exists ? 0600 : 0666;
    {
        // Registered as it is made, so that abandonAll() cannot miss it.
        InFlight& files = inFlight();
        const std::lock_guard lock(files.mutex);
        if (files.abandoned) {
            errno = ECANCELED;
            return false;
        }
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = m_target + randomSuffix();
            m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return false;
        }
        files.names.insert(m_temporary);
    }
    if ((exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0) ||
        !m_file.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        const int e = errno;
        discard();
        errno = e;
        return false;
    }
    return true;
}

bool ReplacingFile::commit() { return finish() && syncData() && publish(); }

bool ReplacingFile::finish() {
    if (m_fd < 0) return false;
    if (!m_file.isOpen()) return true;
    // A write that a full disk cuts short can still report success from the buffer; the size
    // on disk says whether every byte arrived.
    const qint64 written = m_file.pos();
    const bool whole = m_file.flush() && m_file.size() == written;
    m_file.close();
    if (!whole) {
        discard();
        return false;
    }
    // Started now, the write-back overlaps the next files' work, and the sync later mostly
    // finds it done. Only a hint: failing here costs nothing but that overlap.
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool ReplacingFile::syncData() {
    if (!finish()) return false;
    if (::fdatasync(m_fd) == 0) return true;
    discard();
    return false;
}

bool ReplacingFile::publish() {
    if (m_fd < 0) return false;
    if (m_file.isOpen()) {  // not finished: its bytes may not all be there
        discard();
        return false;
    }
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    if (closed && ::rename(m_temporary.constData(), m_target.constData()) == 0) {
        forget();
        return true;
    }
    discard();
    return false;
}

void ReplacingFile::discard() {
    if (m_file.isOpen()) m_file.close();
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
    forget();
}

void ReplacingFile::forget() {
    if (m_temporary.isEmpty()) return;
    InFlight& files = inFlight();
    const std::lock_guard lock(files.mutex);
    files.names.erase(m_temporary);
    m_temporary.clear();
}

}  // namespace penumbrix
