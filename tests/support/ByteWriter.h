// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Builds a file field by field, for fixtures written byte by byte.
namespace penumbrix::test {

// Each writer appends to `m_data` in call order and returns the writer, so fields chain in file
// order.
class ByteWriter {
  public:
    ByteWriter& u8(int v) {
        // Only the low 8 bits are kept, so -1 writes 0xFF.
        m_data.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    ByteWriter& le16(int v) { return u8(v).u8(v >> 8); }
    // Two little-endian halves, low first; a negative height such as -8 comes out as F8 FF FF FF.
    ByteWriter& le32(qint64 v) {
        return le16(static_cast<int>(v & 0xFFFF)).le16(static_cast<int>((v >> 16) & 0xFFFF));
    }
    // High byte first, as big-endian formats need.
    ByteWriter& be16(int v) { return u8(v >> 8).u8(v); }
    ByteWriter& be32(quint32 v) {
        return be16(static_cast<int>(v >> 16)).be16(static_cast<int>(v & 0xFFFF));
    }
    ByteWriter& raw(const QByteArray& bytes) {
        m_data.append(bytes);
        return *this;
    }
    ByteWriter& zeros(qsizetype n) {
        m_data.append(QByteArray(n, '\0'));
        return *this;
    }
    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

  private:
    QByteArray m_data;
};

}  // namespace penumbrix::test
