// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace penumbrix {

inline constexpr char kFileListHeader[] = QT_TRANSLATE_NOOP("FileList", "Image File(s)");

// The file list: one row per listed file, its only datum the path text. Rows are
// addressed 1-based by the commands (row 1 is the top); duplicates are allowed.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit FileListModel(QObject* parent = nullptr);

    // Appends one row at the bottom; no test of the text.
    void addFileRow(const QString& text);
    // True when some row's text equals `path` exactly.
    bool listHasPath(const QString& path) const;
    int count() const { return static_cast<int>(m_rows.size()); }
    QString rowText(int row) const;                 // 1-based; "" outside the list
    void setRowText(int row, const QString& text);  // 1-based
    void removeRow1(int row);                       // 1-based; no effect outside the list
    void clearRows();
    const QStringList& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList m_rows;
};

}  // namespace penumbrix
