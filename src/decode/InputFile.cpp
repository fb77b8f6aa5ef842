// SPDX-License-Identifier: MIT
#include "decode/InputFile.h"

#include "core/AppError.h"
#include "util/NativePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace penumbrix {

namespace {

// Marked noreturn so callers need nothing after it.
[[noreturn]] void readFailed(int errnoValue) { throw appErrorFromErrno(errnoValue); }

}  // namespace

InputFile::InputFile(const QString& path, QByteArray& buffer) : m_buffer(&buffer) {
    const QByteArray native = nativePath(path);
    // A path with no native form is reported as missing.
    if (native.isEmpty()) throw AppError(err::kFileNotFound);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    m_fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        // errno is saved at once, before anything else can change it.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw AppError(err::kFileNotFound);
        throw appErrorFromErrno(e);
    }
    struct stat st {};
    // Directories, devices and FIFOs are refused here. The descriptor is closed by hand because
    // the destructor does not run for a constructor that throws.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        throw AppError(err::kPathFileAccess);
    }
    if (st.st_size > kMaxInputBytes) {
        ::close(m_fd);
        throw AppError(err::kInvalidPicture);
    }
    m_size = st.st_size;
    // Every failure below must close m_fd in the handler, for the same reason.
    try {
        if (m_size <= kWholeAtOnceBytes) {
            all();
            m_head = m_bytes.first(std::min(m_bytes.size(), kSignatureBytes)).toByteArray();
        } else {
            m_head.resize(static_cast<qsizetype>(std::min<qint64>(m_size, kSignatureBytes)));
            // The head shrinks to the bytes pread gave back, should the file have shrunk since
            // fstat.
            m_head.truncate(static_cast<qsizetype>(readAt(0, m_head.data(), m_head.size())));
        }
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

// m_fd stays -1, so the destructor closes nothing. The bytes are viewed, not owned, and must
// outlive this object.
InputFile::InputFile(QByteArrayView bytes) : m_size(bytes.size()), m_bytes(bytes), m_haveAll(true) {
    m_head = bytes.first(std::min<qsizetype>(bytes.size(), kSignatureBytes)).toByteArray();
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

qint64 InputFile::readAt(qint64 offset, void* into, qint64 n) {
    if (offset < 0 || n < 0) throw AppError(err::kInvalidCall);
    if (m_haveAll) {
        // Copies from memory, clamped to what is left. With 100 bytes, offset 90 and n 20 give 10;
        // an offset past the end gives 0.
        const qint64 count = std::clamp<qint64>(m_bytes.size() - offset, 0, n);
        if (count > 0) std::memcpy(into, m_bytes.data() + offset, static_cast<size_t>(count));
        return count;
    }
    qint64 done = 0;
    // pread may return fewer bytes than asked, so it is called again until n bytes are read or it
    // returns 0 at the end of the file. EINTR is retried.
    while (done < n) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(into) + done,
                                    static_cast<size_t>(n - done), offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            readFailed(errno);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

QByteArrayView InputFile::all() {
    if (m_haveAll) return m_bytes;
    QByteArray& data = *m_buffer;
    // resize keeps the allocation when the buffer already holds a larger file.
    data.resize(static_cast<qsizetype>(m_size));
    const qint64 got = readAt(0, data.data(), m_size);
    // The view holds the bytes actually read, which may be fewer than the size fstat gave.
    m_bytes = QByteArrayView(data.constData(), static_cast<qsizetype>(got));
    m_haveAll = true;
    return m_bytes;
}

}  // namespace penumbrix
