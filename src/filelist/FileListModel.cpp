// SPDX-License-Identifier: MIT
#include "filelist/FileListModel.h"

#include "util/NativePath.h"

#include <QCoreApplication>

namespace penumbrix {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

void FileListModel::addFileRow(const QString& text) {
    // Rows only append, so the new row's index is the current count; beginInsertRows must run
    // before m_rows grows so attached views stay in step.
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(text);
    endInsertRows();
}

bool FileListModel::listHasPath(const QString& path) const { return m_rows.contains(path); }

QString FileListModel::rowText(int row) const {
    // The public rows are 1-based and the stored ones 0-based: row 1 reads m_rows[0]. Row 0 and
    // row count()+1 both fall outside and give an empty string.
    return row >= 1 && row <= count() ? m_rows[row - 1] : QString();
}

void FileListModel::setRowText(int row, const QString& text) {
    if (row < 1 || row > count()) return;
    m_rows[row - 1] = text;
    const QModelIndex i = index(row - 1);
    // The row count is unchanged, so this signal alone tells views to repaint the row; no insert
    // or remove signals are needed.
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void FileListModel::removeRow1(int row) {
    if (row < 1 || row > count()) return;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_rows.removeAt(row - 1);
    endRemoveRows();
}

void FileListModel::clearRows() {
    // A reset tells views to drop every index at once; persistent indexes, such as a
    // RowMoveGesture's moving row, become invalid.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // The row keeps a name's bytes; the list shows what cannot be decoded as U+FFFD.
    if (role == Qt::DisplayRole) return displayPath(m_rows[index.row()]);
    // EditRole gives the stored text exactly as kept, so code that needs the real path reads this
    // role, not the displayed one.
    if (role == Qt::EditRole) return m_rows[index.row()];
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QCoreApplication::translate("FileList", kFileListHeader);
    return {};
}

}  // namespace penumbrix
