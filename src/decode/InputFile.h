// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace penumbrix {

// One input picture's bytes. Opening reads only the signature (the first kSignatureBytes);
// the rest is read when a decoder asks, so a large file that is no picture costs one small read.
// A file of at most kWholeAtOnceBytes is read whole as it opens: one read instead of two.
// A file opened from a path is a regular file, opened without blocking (a FIFO named x.jpg
// fails at once) and no larger than kMaxInputBytes.
class InputFile {
  public:
    // Enough for an ISO-BMFF file type box listing some twenty-eight brands (HEIF, AVIF).
    static constexpr qsizetype kSignatureBytes = 128;
    // No compressed picture within the canvas limit comes near this; anything larger is not ours.
    static constexpr qint64 kMaxInputBytes = 608'000'000;
    // A picture this small is decoded whole anyway; anything else this small costs little more.
    static constexpr qint64 kWholeAtOnceBytes = 256 * 1024;

    // Opens `path` (its bytes as util/NativePath.h keeps them). `buffer` receives the whole file
    // when a decoder asks for it; its memory is kept for the next file. Throws AppError 53 missing,
    // 70 no access, 75 not a regular file, 481 too large to be a picture.
    InputFile(const QString& path, QByteArray& buffer);
    // Bytes already in memory, for decoding from a buffer.
    explicit InputFile(QByteArrayView bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    qint64 size() const { return m_size; }
    // The first kSignatureBytes bytes (fewer for a shorter file).
    QByteArrayView head() const { return m_head; }
    // The whole file. Throws AppError when reading fails.
    QByteArrayView all();
    // Up to `n` bytes from `offset` into `into`; fewer only at the end of the file.
    // Throws AppError when reading fails.
    qint64 readAt(qint64 offset, void* into, qint64 n);

  private:
    int m_fd = -1;
    qint64 m_size = 0;
    QByteArrayView m_bytes;  // the whole file once read
    bool m_haveAll = false;
    QByteArray* m_buffer = nullptr;
    QByteArray m_head;
};

}  // namespace penumbrix
