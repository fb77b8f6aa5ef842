// SPDX-License-Identifier: MIT
#include "filelist/FileListCommands.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "filelist/FileListModel.h"
#include "platform/Dialogs.h"
#include "util/PathHelpers.h"

#include <initializer_list>

#include <QCoreApplication>

namespace penumbrix {

namespace {

// "jpg" -> "*.[jJ][pP][gG]": a file dialog's wildcard match is case-sensitive on Linux.
QString anyCasePattern(const QString& extension) {
    QString pattern = QStringLiteral("*.");
    // Each character becomes a bracket class of its lower and upper case: for "jpg" the loop
    // appends "[jJ]", "[pP]" and "[gG]". A character with no case gives a class such as "[11]",
    // which still matches only itself.
    for (const QChar c : extension)
        pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    return pattern;
}

// The chosen folder, a separator and a chosen name, doubled separators collapsed. A root
// folder already ends with its separator; adding none there keeps "/b.jpg" from looking
// like a network path.
QString joinChosenFile(const QString& folder, const QString& name) {
    return collapseDoubledSeparators(withTrailingSeparator(folder) + name);
}

}  // namespace

QString addFilesFilter() {
    // Builds one entry: the translated description, then its patterns in parentheses with spaces
    // between them. An empty extension list gives the single pattern "*", which is how the
    // all-files entry gets its match.
    const auto entry = [](const char* description, std::initializer_list<const char*> extensions) {
        QStringList patterns;
        for (const char* e : extensions) patterns << anyCasePattern(QString::fromLatin1(e));
        if (extensions.size() == 0) patterns << QStringLiteral("*");
        return QCoreApplication::translate("FileList", description) + QStringLiteral(" (") +
               patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    };
    // Entries are joined by ";;", the separator Qt's file dialogs split filters on, and are
    // offered in this order.
    return QStringList{
        entry(kAddFilesDescription,
              {"bmp", "dib", "gif", "jpg", "jpeg", "wmf", "emf", "ico", "cur"}),
        entry(kReadableFilesDescription,
              {"bmp", "dib", "gif", "jpg", "jpeg", "jpe", "jfif", "png", "ico", "cur", "tif",
               "tiff", "webp", "heic", "heif", "avif", "jxl", "wmf", "emf"}),
        entry(kAllFilesDescription, {}),
    }
        .join(QStringLiteral(";;"));
}

void removeSelectedRow(FileListModel& list, int selectedRow, bool busy) {
    if (busy) return;
    if (list.count() == 0) return;
    // A selectedRow of 0 (no selection) or past the end reaches removeRow1, which ignores any row
    // outside 1..count.
    list.removeRow1(selectedRow);
}

void clearListCommand(FileListModel& list, bool busy, ReportSink& reports) {
    GuardedProcedure proc(QString::fromLatin1(loc::kClearList), reports);
    // When the test returns true the command stops here, and the clearing step never runs.
    if (proc.test(100, [&] { return busy; })) return;
    proc.step(102, [&] { list.clearRows(); });
}

void addOpenedFiles(FileListModel& list, const QString& fileName) {
    if (fileName.isEmpty()) return;
    // A multiple selection comes back NUL-separated, folder first, then each name:
    // "/pics\0a.jpg\0b.jpg" gives "/pics/a.jpg" and "/pics/b.jpg". A single selection has no NUL
    // and stays one full path.
    const QStringList parts = fileName.split(QChar(u'\0'));
    if (parts.size() == 1) {
        list.addFileRow(parts.front());
        return;
    }
    // Starts at 1 because part 0 is the folder, not a file.
    for (qsizetype i = 1; i < parts.size(); ++i)
        list.addFileRow(joinChosenFile(parts.front(), parts[i]));
}

void addImageFilesCommand(FileListModel& list, Dialogs& dialogs, ReportSink& reports) {
    GuardedProcedure proc(QString::fromLatin1(loc::kAddFiles), reports);
    OpenFilesResult result;
    proc.step(100, [&] {
        result = dialogs.openFiles(QCoreApplication::translate("FileList", kAddFilesTitle),
                                   addFilesFilter());
    });
    // Checked outside any step and before the error step, so this one error becomes a message
    // rather than a report, and the function returns before anything is added.
    if (result.errorNumber == err::kDialogBufferTooSmall) {
        dialogs.showMessage(QCoreApplication::translate("FileList", kTooManyFiles), QString(),
                            MessageIcon::None);
        return;
    }
    proc.step(102, [&] {
        // Any other nonzero error is thrown inside the step, so GuardedProcedure deals with it as
        // it does with any failing step.
        if (result.errorNumber != 0) throw AppError(result.errorNumber);
    });
    proc.step(104, [&] { addOpenedFiles(list, result.fileName); });
}

void addDroppedPaths(FileListModel& list, const QStringList& paths,
                     const std::function<void(const QString& folderPath)>& addFolderTree) {
    for (const QString& path : paths) {
        // Folders are tested first; every other path, even one that does not exist, becomes a row
        // unchecked. With no addFolderTree a dropped folder adds nothing.
        if (isExistingFolder(path)) {
            if (addFolderTree) addFolderTree(path);
        } else {
            list.addFileRow(path);
        }
    }
}

}  // namespace penumbrix
