// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

namespace penumbrix {

// An ordered collection of folder paths, each ending with a separator, indexed from 1.
// Duplicates are allowed. The folder scan extends it in place.
class FolderList {
  public:
    FolderList() = default;
    FolderList(std::initializer_list<QString> paths) : m_paths(paths) {}

    void append(const QString& path) { m_paths.append(path); }
    int count() const { return static_cast<int>(m_paths.size()); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    // 1-based; "" outside 1..count().
    QString item(int index) const { return m_paths.value(index - 1); }
    // 1-based; no effect outside 1..count().
    void remove(int index) {
        if (index >= 1 && index <= count()) m_paths.removeAt(index - 1);
    }
    // The index of the first entry equal to `path` (exact, case-sensitive), or 0.
    int indexOf(const QString& path) const { return static_cast<int>(m_paths.indexOf(path)) + 1; }

    const QStringList& paths() const { return m_paths; }

  private:
    QStringList m_paths;
};

}  // namespace penumbrix
