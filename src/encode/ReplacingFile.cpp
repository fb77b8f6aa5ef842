// SPDX-License-Identifier: MIT
#include "encode/ReplacingFile.h"

#include "util/NativePath.h"

#include <QRandomGenerator>

#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

namespace penumbrix {

namespace {

// Where a chain of links ends (a relative target counts from the link's folder): `path` itself
// when it is no link, or when the chain is longer than 128 links. The last lstat also answers
// the stat() of the end whenever it found no link there, or nothing at all.
struct LinkEnd {
    QByteArray path;
    bool statKnown = false;
    bool exists = false;
    struct stat st {};
};

LinkEnd followLinks(const QByteArray& path) {
    QByteArray current = path;
    for (int depth = 0; depth < 128; ++depth) {
        LinkEnd end{current, true, false, {}};
        if (::lstat(current.constData(), &end.st) != 0) return end;
        end.exists = true;
        if (!S_ISLNK(end.st.st_mode)) return end;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) return {current};
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0) target.prepend(current.left(slash + 1));
        }
        current = target;
    }
    return {path};
}

QByteArray randomLetters(int n) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray letters;
    for (int i = 0; i < n; ++i)
        letters.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return letters;
}

// Named new files start with this, then this machine's mark and the process id, so that a later
// run can tell the files of a process that died from those of one still writing (shards on a
// shared file system write into one folder from several machines).
constexpr char kNamedPrefix[] = ".penumbrix-";

QByteArray machineMark() {
    static const QByteArray mark = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        quint32 hash = 2166136261u;  // FNV-1a: the same on every machine and every run
        for (const char* c = host; *c; ++c) hash = (hash ^ quint8(*c)) * 16777619u;
        return QByteArray::number(hash, 16);
    }();
    return mark;
}

QByteArray namedPrefixOfThisMachine() { return QByteArray(kNamedPrefix) + machineMark() + '-'; }

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray namedTemporaryIn(const QByteArray& folder) {
    return folder + '/' + namedPrefixOfThisMachine() + QByteArray::number(::getpid()) + '-' +
           randomLetters(6);
}

// Removes the named new files that a process of this machine, no longer running, left in
// `folder` when it was killed. Once per folder and process.
void removeLeftovers(const QByteArray& folder) {
    static std::mutex mutex;
    static std::set<QByteArray> swept;
    {
        const std::lock_guard lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    const QByteArray prefix = namedPrefixOfThisMachine();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix)) continue;
        const QByteArray rest = name.mid(prefix.size());
        bool number = false;
        const qint64 pid = rest.left(rest.indexOf('-')).toLongLong(&number);
        if (!number || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
    ::closedir(dir);
}

std::atomic<bool> g_unnamedFiles{true};

// An unnamed file is named through /proc, which some containers and chroots lack.
bool canNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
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

ReplacingFile::ReplacingFile(const QString& path) : m_target(nativePath(path)) {}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::useUnnamedFiles(bool use) { g_unnamedFiles.store(use); }

bool ReplacingFile::open() {
    if (m_target.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    LinkEnd end = followLinks(m_target);
    m_target = std::move(end.path);
    if (!end.statKnown) end.exists = ::stat(m_target.constData(), &end.st) == 0;
    const bool exists = end.exists;
    const struct stat& existing = end.st;
    if (exists && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && ::access(m_target.constData(), W_OK) != 0) return false;
    // Until it has the target's permissions, a replacement is private.
    const mode_t mode = exists ? 0600 : 0666;
    const QByteArray folder = folderOf(m_target);
    removeLeftovers(folder);
    {
        InFlight& files = inFlight();
        const std::lock_guard lock(files.mutex);
        if (files.abandoned) {
            errno = ECANCELED;
            return false;
        }
    }
    // A file with no name until it is whole: a kill at any instant leaves nothing behind. It is
    // named through /proc, so without /proc (or on a file system that has no such files) it
    // gets a hidden name of its own instead.
    if (g_unnamedFiles.load() && canNameUnnamedFiles())
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_fd < 0) {
        // Registered as it is made, so that abandonAll() cannot miss it.
        InFlight& files = inFlight();
        const std::lock_guard lock(files.mutex);
        if (files.abandoned) {
            errno = ECANCELED;
            return false;
        }
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = namedTemporaryIn(folder);
            m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return false;
        }
        files.names.insert(m_temporary);
    }
    if (exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        const int e = errno;
        discard();
        errno = e;
        return false;
    }
    m_file.start(m_fd);
    return true;
}

bool ReplacingFile::commit() { return finish() && syncData() && publish(); }

bool ReplacingFile::finish() {
    if (m_fd < 0) return false;
    if (!m_file.isOpen()) return true;
    const bool whole = m_file.flushAll();
    m_file.close();
    if (!whole) {
        discard();
        return false;
    }
    return true;
}

void ReplacingFile::startWriteBack() {
    if (m_fd >= 0 && !m_file.isOpen()) ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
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
    if (m_temporary.isEmpty() && !nameUnnamed()) {
        discard();
        return false;
    }
    // A file that took the target's name is in place, its bytes synced, whatever close says.
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0 || m_published;
    if (closed && (m_published || ::rename(m_temporary.constData(), m_target.constData()) == 0)) {
        forget();
        return true;
    }
    discard();
    return false;
}

bool ReplacingFile::nameUnnamed() {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    InFlight& files = inFlight();
    const std::lock_guard lock(files.mutex);
    if (files.abandoned) return false;
    // A new target takes its name at once; an earlier output is replaced by a rename, from a
    // hidden name that a later run removes should the program die in between.
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_target.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        m_published = true;
        return true;
    }
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = namedTemporaryIn(folderOf(m_target));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_temporary = name;
            files.names.insert(m_temporary);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void ReplacingFile::discard() {
    if (m_file.isOpen()) m_file.close();
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
    forget();
}

void ReplacingFile::Writer::start(int fd) {
    m_fd = fd;
    m_gathered.clear();
    m_failed = false;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool ReplacingFile::Writer::flushAll() {
    if (!m_gathered.isEmpty() && !m_failed) writeOut(m_gathered.constData(), m_gathered.size());
    m_gathered.clear();
    return !m_failed;
}

qint64 ReplacingFile::Writer::writeData(const char* data, qint64 size) {
    // Gathered up to a size that makes one write of most small pictures' whole file.
    constexpr qint64 kGather = 64 * 1024;
    if (m_failed) return -1;
    if (m_gathered.size() + size <= kGather) {
        m_gathered.append(data, size);
        return size;
    }
    if (!flushAll()) return -1;
    if (size < kGather) {
        m_gathered.append(data, size);
        return size;
    }
    return writeOut(data, size) ? size : -1;
}

bool ReplacingFile::Writer::writeOut(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void ReplacingFile::forget() {
    if (m_temporary.isEmpty()) return;
    InFlight& files = inFlight();
    const std::lock_guard lock(files.mutex);
    files.names.erase(m_temporary);
    m_temporary.clear();
}

}  // namespace penumbrix
