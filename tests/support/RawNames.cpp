// SPDX-License-Identifier: MIT
#include "support/RawNames.h"

#include "util/NativePath.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace penumbrix::test {

// Makes, reads, lists and removes files through POSIX calls on byte strings, so names that are not
// UTF-8 pass through untouched. RawTempDir's destructor hands its folder to removeRawTree.
QList<RawName> awkwardNames() {
    return {
        {"plain", "plain.png", true},
        {"accented", "caf\xc3\xa9.png", true},
        {"four_byte_character", "paint \xf0\x9f\x8e\xa8.png", true},
        {"lone_ff", "x\xff.png", false},
        {"latin1_byte", "caf\xe9.png", false},
        {"overlong_slash", "a\xc0\xaf.png", false},
        {"overlong_three_bytes", "a\xe0\x80\xaf.png", false},
        {"encoded_surrogate", "s\xed\xb2\x80.png", false},
        {"cut_sequence", "cut\xe2\x82.png", false},
        {"beyond_unicode", "big\xf4\x90\x80\x80.png", false},
    };
}

RawTempDir::RawTempDir() {
    QByteArray pattern = QDir::tempPath().toUtf8() + "/penumbrix-\xfe-XXXXXX";
    // mkdtemp replaces the X's in place; on failure m_bytes stays empty, so the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data())) m_bytes = pattern;
}

RawTempDir::~RawTempDir() {
    if (!m_bytes.isEmpty()) removeRawTree(m_bytes);
}

QString RawTempDir::path() const { return pathFromNative(m_bytes); }

bool writeRaw(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // True only when one write call takes the whole content and close succeeds.
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

bool makeRawFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; }

QByteArray readRaw(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray content;
    char buffer[65536];
    // Reads 64 KiB at a time; end of file or an error stops the loop, keeping what came before.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, n);
    ::close(fd);
    return content;
}

QList<QByteArray> rawListing(const QByteArray& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return names;
    while (const dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name != "." && name != "..") names.append(name);
    }
    ::closedir(dir);
    // readdir gives no defined order, so sorting lets tests compare listings directly.
    std::sort(names.begin(), names.end());
    return names;
}

void removeRawTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* p, const struct stat*, int, FTW*) {
            // FTW_DEPTH visits contents before their folder, so each folder is empty when removed;
            // FTW_PHYS does not follow links. Returning 0 continues past failures.
            std::remove(p);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace penumbrix::test
