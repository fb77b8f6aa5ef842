// SPDX-License-Identifier: MIT
#include "folders/FolderCommands.h"

#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "folders/FolderTreeRows.h"
#include "platform/Dialogs.h"
#include "util/PathHelpers.h"

#include <QCoreApplication>

namespace penumbrix {

// Every step runs under the guard with its own label, so a failing step is reported and the
// command goes on. The extension is stored before the folder is asked for, so cancelling the
// picker keeps the new extension.
void addAllFilesInFolder(FileListModel& list, FolderCommandContext& ctx) {
    GuardedProcedure guard(QString::fromLatin1(loc::kAddAll), ctx.reports);
    // Translated once, because the folder picker below uses it.
    const QString prompt = QCoreApplication::translate("Folders", foldertext::kPickFolderPrompt);

    QString extension;
    guard.step(100, [&] {
        extension = ctx.dialogs.inputText(
            QCoreApplication::translate("Folders", foldertext::kExtensionPrompt),
            readSetting(ctx.settings, setting::Extension));
    });
    // An empty answer, cancel included, returns before the extension is written.
    if (guard.test(102, [&] { return extension.isEmpty(); })) return;
    guard.step(104, [&] { writeSetting(ctx.settings, setting::Extension, extension); });

    QString chosen;
    guard.step(106, [&] {
        chosen = ctx.dialogs.pickFolder(prompt, readSetting(ctx.settings, setting::LastFolder));
    });
    if (guard.test(108, [&] { return chosen.isEmpty(); })) return;
    QString folder;
    guard.step(333, [&] { folder = chosen; });
    guard.step(334, [&] { writeSetting(ctx.settings, setting::LastFolder, folder); });

    guard.step(114, [&] { ctx.setBusy(true); });
    FolderScanContext scan{ctx.pump, ctx.reports, ctx.files};
    // Example: the extension "jpg" gives the pattern "*.jpg", and "*" gives "*.*" for every file.
    addFolderTreeRows(folder, QStringLiteral("*.") + extension, list, scan, &guard);
    guard.step(138, [&] { ctx.setBusy(false); });
}

void chooseOutputFolder(FolderCommandContext& ctx,
                        const std::function<void(const QString&)>& setOutputFolderText) {
    GuardedProcedure guard(QString::fromLatin1(loc::kOutputFolder), ctx.reports);

    QString chosen;
    guard.step(100, [&] {
        chosen = ctx.dialogs.pickFolder(
            QCoreApplication::translate("Folders", foldertext::kPickFolderPrompt),
            readSetting(ctx.settings, setting::LastFolderDot));
    });
    if (guard.test(102, [&] { return chosen.isEmpty(); })) return;
    // This one step both stores the choice, without the added separator, and decides whether a
    // separator is needed.
    const bool needsSeparator = guard.test(104, [&] {
        writeSetting(ctx.settings, setting::LastFolderDot, chosen);
        return !chosen.endsWith(kNativeSeparator);
    });
    // Example: "/home/a" is handed on as "/home/a/", while "/" already ends with the separator and
    // is passed unchanged.
    if (needsSeparator)
        guard.step(106, [&] { setOutputFolderText(chosen + kNativeSeparator); });
    else
        guard.step(108, [&] { setOutputFolderText(chosen); });
}

}  // namespace penumbrix
