// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <utility>

namespace penumbrix {

// The names a folder listing returned: bare names at indexes 1 to upperBound(), or, when
// none matched, the single entry "" at index 0 (upperBound() == 0), so a walk from 1 to
// upperBound() visits nothing.
class FolderFileNames {
  public:
    FolderFileNames() = default;
    explicit FolderFileNames(QStringList names) : m_names(std::move(names)) {}

    int lowerBound() const { return m_names.isEmpty() ? 0 : 1; }
    int upperBound() const { return static_cast<int>(m_names.size()); }
    // The name at `index`; "" outside lowerBound()..upperBound() and at index 0.
    QString at(int index) const { return m_names.value(index - 1); }
    // The names without the index convention, in order.
    const QStringList& names() const { return m_names; }

  private:
    QStringList m_names;
};

}  // namespace penumbrix
