// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace penumbrix {

class Dialogs;
class FileListModel;
class ReportSink;

inline constexpr char kAddFilesTitle[] =
    QT_TRANSLATE_NOOP("FileList", "Add File(s) - Hold Ctrl to select multiple files");
inline constexpr char kAddFilesDescription[] = QT_TRANSLATE_NOOP(
    "FileList", "Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)");
inline constexpr char kReadableFilesDescription[] = QT_TRANSLATE_NOOP(
    "FileList",
    "All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;"
    "*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)");
inline constexpr char kAllFilesDescription[] = QT_TRANSLATE_NOOP("FileList", "All files (*)");
inline constexpr char kTooManyFiles[] = QT_TRANSLATE_NOOP(
    "FileList",
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

// The open dialog's filters in Qt's form, ";;" between entries: first the nine patterns of
// kAddFilesDescription, then the usual extensions of every picture family the loader reads
// (kReadableFilesDescription), then every file. Each entry is its description followed by its
// patterns spelled so they match any letter case (IMG_0001.JPG as well as x.jpg); the dialog
// is expected to hide the pattern part, so an entry reads as its description alone.
QString addFilesFilter();

// The Delete key and the double-click: removes the row `selectedRow` (1-based, 0 for no
// selection). Does nothing while `busy` or on an empty list.
void removeSelectedRow(FileListModel& list, int selectedRow, bool busy);

// "Clear List": removes every row unless `busy`; shows nothing when busy.
void clearListCommand(FileListModel& list, bool busy, ReportSink& reports);

// Appends what an open dialog returned: one part is a full path, added unchanged; several
// are a folder and bare names, each added as folder + separator + name with doubled
// separators collapsed. "" (cancel) adds nothing.
void addOpenedFiles(FileListModel& list, const QString& fileName);

// "Add Image File(s)": asks the dialog and adds its answer. A dialog whose name buffer was
// too small (error 20476) gets the "too many files" message and nothing is added; other
// dialog errors are reported to `reports`.
void addImageFilesCommand(FileListModel& list, Dialogs& dialogs, ReportSink& reports);

// A drop, in the order of `paths`: an existing folder goes to `addFolderTree`; anything
// else becomes one row exactly as dropped.
void addDroppedPaths(FileListModel& list, const QStringList& paths,
                     const std::function<void(const QString& folderPath)>& addFolderTree);

}  // namespace penumbrix
