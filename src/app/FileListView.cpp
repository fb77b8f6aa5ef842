// SPDX-License-Identifier: MIT
#include "app/FileListView.h"

#include "filelist/FileListCommands.h"
#include "filelist/FileListModel.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace penumbrix {

// The view holds the list by reference and builds its move gesture on that same list.
FileListView::FileListView(FileListModel& list, QString programFolder, FileListViewHooks hooks,
                           QWidget* parent)
    : QTreeView(parent),
      m_list(list),
      m_programFolder(std::move(programFolder)),
      m_hooks(std::move(hooks)),
      m_gesture(list) {
    setObjectName(QStringLiteral("ListView1"));
    setModel(&m_list);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    setTextElideMode(Qt::ElideMiddle);
    QFont rowFont(QStringLiteral("Arial"), 9);
    rowFont.setBold(true);
    setFont(rowFont);
    setToolTip(QCoreApplication::translate("FileList", kFileListTooltip));
    // Rows move by the gesture below, never by the view's own drag of its items.
    setDragEnabled(false);
    // Drops reach an item view through its viewport, so both accept them.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Pointer moves without a button still matter: they undo the window's hover pointer.
    setMouseTracking(true);
}

// Rows are counted from 1 here, as rowText and the gesture expect: the first row is 1, and no
// selection gives 0.
int FileListView::selectedRow() const {
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

// True when at least one URL is a local file, so a mixed drop is accepted and dropEvent keeps only
// the local ones.
bool FileListView::carriesLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

// Rows are elided in the middle, so hovering a row shows its full text; returning true keeps the
// view's general tooltip for space outside the rows.
bool FileListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            // A tooltip that looks like markup is shown as markup; a path is shown as it is.
            const QString path = m_list.rowText(index.row() + 1);
            QToolTip::showText(help->globalPos(),
                               Qt::mightBeRichText(path)
                                   ? Qt::convertFromPlainText(path, Qt::WhiteSpaceNoWrap)
                                   : path,
                               viewport(), visualRect(index));
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}

// Passes 0 when nothing is selected, along with whether a command is running.
void FileListView::removeSelected() { removeSelectedRow(m_list, selectedRow(), busy()); }

// Only Delete is taken; every other key keeps the tree view's usual navigation.
void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The event is not passed on, so a double-click does nothing but remove the selected row.
void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    removeSelected();
    event->accept();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    // The base class runs first so that selectedRow, read below, already reflects this press.
    QTreeView::mousePressEvent(event);  // selects the row under the pointer
    m_gesture.buttonPressed();
    // The gesture hears of every press, but only a press on a row names a row to move.
    if (indexAt(event->position().toPoint()).isValid()) {
        // drag.ico is loaded from the program folder on each press.
        const QPixmap icon(m_programFolder + kNativeSeparator + QStringLiteral("drag.ico"));
        // Without a readable drag.ico the list keeps its pointer; the move still works.
        if (!icon.isNull()) viewport()->setCursor(QCursor(icon));
        m_gesture.rowClicked(selectedRow());
    }
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    // The hook runs on every move, with or without a button held.
    if (m_hooks.pointerOver) m_hooks.pointerOver();
    if (event->buttons() == Qt::NoButton) {
        QTreeView::mouseMoveEvent(event);  // hover handling only
        return;
    }
    if (!m_gesture.dragActive()) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex under = indexAt(at);
    // With uniform row heights, the first row's height stands for every row; an empty list gives
    // 0.
    const int bandHeight = m_list.count() > 0 ? rowHeight(m_list.index(0)) : 0;
    // The pointer's row is counted from 1, with 0 when it is over no row.
    const RowMoveStep step =
        m_gesture.pointerMoved(under.isValid() ? under.row() + 1 : 0,
                               pointerBand(at.y(), viewport()->height(), bandHeight));
    // Both step values are counted from 1, and 0 means there is nothing to do.
    if (step.selectRow > 0) setCurrentIndex(m_list.index(step.selectRow - 1));
    if (step.revealRow > 0) scrollTo(m_list.index(step.revealRow - 1), EnsureVisible);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    m_gesture.buttonReleased();
    // Restores the arrow even when the press started no move.
    viewport()->setCursor(Qt::ArrowCursor);
    QTreeView::mouseReleaseEvent(event);
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        // IgnoreAction tells the drag source that nothing can be dropped here.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void FileListView::dropEvent(QDropEvent* event) {
    if (!carriesLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QStringList paths;
    // URLs that are not local files are dropped from the paths.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << pathFromLocalUrl(url);
    addDroppedPaths(m_list, paths, m_hooks.addFolderTree);
    event->acceptProposedAction();
}

}  // namespace penumbrix
