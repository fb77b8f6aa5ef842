// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// File names as bytes, for names that Qt cannot carry: files are made, listed and removed
// with POSIX calls on the raw bytes.
namespace penumbrix::test {

struct RawName {
    const char* label;  // what a test row shows; letters, digits and _ only
    QByteArray bytes;
    bool validUtf8;
};

// File names ending in ".png": valid UTF-8 (plain, accented, a four-byte character) and names
// that are not (a lone 0xFF, a Latin-1 byte, overlong forms, an encoded surrogate, a sequence
// cut short, a code point beyond Unicode).
QList<RawName> awkwardNames();
// Names parameterised tests by a name's label.
inline std::string rawNameLabel(const ::testing::TestParamInfo<RawName>& p) {
    return p.param.label;
}

// A fresh folder under the system's temporary folder whose own name also holds a byte that is
// no UTF-8; removed with everything in it (whatever the names) when the object goes.
class RawTempDir {
  public:
    RawTempDir();
    ~RawTempDir();
    RawTempDir(const RawTempDir&) = delete;
    RawTempDir& operator=(const RawTempDir&) = delete;

    const QByteArray& bytes() const { return m_bytes; }
    // The folder as the program keeps it (util/NativePath.h).
    QString path() const;
    // `name`'s bytes beneath the folder.
    QByteArray child(const QByteArray& name) const { return m_bytes + '/' + name; }

  private:
    QByteArray m_bytes;
};

// Creates (or replaces) the file at `path` with `content`; false when it cannot.
bool writeRaw(const QByteArray& path, const QByteArray& content);
bool makeRawFolder(const QByteArray& path);
// The whole file; empty when it cannot be read.
QByteArray readRaw(const QByteArray& path);
// The names in the folder, sorted bytewise, without "." and "..".
QList<QByteArray> rawListing(const QByteArray& folder);
// Removes `path` and everything beneath it, whatever the names.
void removeRawTree(const QByteArray& path);

}  // namespace penumbrix::test
