// SPDX-License-Identifier: MIT
#pragma once

#include "filelist/RowMoveGesture.h"

#include <QTreeView>

#include <functional>

class QMimeData;

namespace penumbrix {

class FileListModel;

inline constexpr char kFileListTooltip[] = QT_TRANSLATE_NOOP(
    "FileList",
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.");

// What the list asks of its window.
struct FileListViewHooks {
    std::function<bool()> isBusy;                                  // the window shows the hourglass
    std::function<void(const QString& folderPath)> addFolderTree;  // a dropped folder's files
    std::function<void()> pointerOver;  // the pointer moved over the list
};

// ListView1: the one-column file list with its gestures. Delete (with any modifier) and
// double-click remove the selected row; dragging a row moves it; local files and folders
// dropped from other programs are added. A path too long for the column loses its middle, so
// the file name stays in view; a row's tooltip is its whole path, the list's own tooltip
// shows elsewhere. The column width is left to the window.
class FileListView : public QTreeView {
    Q_OBJECT
  public:
    // `programFolder` holds drag.ico, the pointer shown while a row is moved.
    FileListView(FileListModel& list, QString programFolder, FileListViewHooks hooks,
                 QWidget* parent = nullptr);

    // The selected row, 1-based; 0 when none.
    int selectedRow() const;
    const RowMoveGesture& gesture() const { return m_gesture; }

    // True when the drag data names at least one local file or folder.
    static bool carriesLocalFiles(const QMimeData* data);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void removeSelected();
    bool busy() const { return m_hooks.isBusy && m_hooks.isBusy(); }

    FileListModel& m_list;
    QString m_programFolder;
    FileListViewHooks m_hooks;
    RowMoveGesture m_gesture;
};

}  // namespace penumbrix
