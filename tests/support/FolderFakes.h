// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "platform/SystemFileAttributes.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>

namespace penumbrix::test {

// Paths as the fakes key them: without trailing separators.
inline QString folderKey(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

// The file system's answers, with single answers replaced: attribute words this platform
// cannot produce, root folders, and failures it cannot be forced into (as root, say).
class FakeFileAttributes : public SystemFileAttributes {
  public:
    QMap<QString, int> words;          // path -> attribute word
    QSet<QString> roots;               // paths that count as a drive root
    QMap<QString, int> wordFailures;   // path -> error number thrown when its word is read
    QMap<QString, int> listFailures;   // folder -> error number thrown when it is listed
    QMap<QString, int> listFailAfter;  // folder -> names visited before that failure

    int attributes(const QString& path) const override {
        const QString key = folderKey(path);
        if (wordFailures.contains(key)) throw AppError(wordFailures.value(key));
        return words.contains(key) ? words.value(key) : SystemFileAttributes::attributes(path);
    }
    bool isRootFolder(const QString& path) const override {
        return roots.contains(folderKey(path)) || SystemFileAttributes::isRootFolder(path);
    }
    void forEachSubFolder(const QString& folder,
                          const std::function<void(const QString&)>& visit) const override {
        const QString key = folderKey(folder);
        if (!listFailures.contains(key))
            return SystemFileAttributes::forEachSubFolder(folder, visit);
        int left = listFailAfter.value(key, 0);
        SystemFileAttributes::forEachSubFolder(folder, [&](const QString& name) {
            if (left-- <= 0) throw AppError(listFailures.value(key));
            visit(name);
        });
        throw AppError(listFailures.value(key));
    }
};

// Creates files and folders beneath `root`: entries ending with "/" are folders, others
// empty files (their folders are created as needed).
inline void makeTree(const QString& root, const QStringList& entries) {
    QDir dir(root);
    for (const QString& e : entries) {
        if (e.endsWith(u'/')) {
            dir.mkpath(e);
        } else {
            dir.mkpath(QFileInfo(dir.filePath(e)).path());
            QFile f(dir.filePath(e));
            if (f.open(QIODevice::WriteOnly)) f.write("x");
        }
    }
}

}  // namespace penumbrix::test
