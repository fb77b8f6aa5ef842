// SPDX-License-Identifier: MIT
#include "folders/FolderCommands.h"

#include "core/ErrorReport.h"
#include "core/SettingsStore.h"
#include "folders/FolderTreeRows.h"
#include "platform/Dialogs.h"
#include "util/PathHelpers.h"

namespace penumbrix {

void addAllFilesInFolder(FileListModel& list, FolderCommandContext& ctx) {
    GuardedProcedure guard(QString::fromLatin1(loc::kAddAll), ctx.reports);
    const QString extensionName = QString::fromLatin1(setting::kExtension);
    const QString lastFolderName = QString::fromLatin1(setting::kLastFolder);
    const QString prompt = QString::fromLatin1(foldertext::kPickFolderPrompt);

    QString extension;
    guard.step(100, [&] {
        extension = ctx.dialogs.inputText(
            QString::fromLatin1(foldertext::kExtensionPrompt),
            ctx.settings.getSetting(extensionName,
                                    QString::fromLatin1(foldertext::kDefaultExtension)));
    });
    if (guard.test(102, [&] { return extension.isEmpty(); })) return;
    guard.step(104, [&] { ctx.settings.saveSetting(extensionName, extension); });

    QString chosen;
    guard.step(106, [&] {
        chosen = ctx.dialogs.pickFolder(prompt, ctx.settings.getSetting(lastFolderName, {}));
    });
    if (guard.test(108, [&] { return chosen.isEmpty(); })) return;
    QString folder;
    guard.step(333, [&] { folder = chosen; });
    guard.step(334, [&] { ctx.settings.saveSetting(lastFolderName, folder); });

    guard.step(114, [&] { ctx.setBusy(true); });
    FolderScanContext scan{ctx.pump, ctx.reports, ctx.files};
    addFolderTreeRows(folder, QStringLiteral("*.") + extension, list, scan, &guard);
    guard.step(138, [&] { ctx.setBusy(false); });
}

void chooseOutputFolder(FolderCommandContext& ctx,
                        const std::function<void(const QString&)>& setOutputFolderText) {
    GuardedProcedure guard(QString::fromLatin1(loc::kOutputFolder), ctx.reports);
    const QString lastFolderDotName = QString::fromLatin1(setting::kLastFolderDot);

    QString chosen;
    guard.step(100, [&] {
        chosen = ctx.dialogs.pickFolder(QString::fromLatin1(foldertext::kPickFolderPrompt),
                                        ctx.settings.getSetting(lastFolderDotName, {}));
    });
    if (guard.test(102, [&] { return chosen.isEmpty(); })) return;
    const bool needsSeparator = guard.test(104, [&] {
        ctx.settings.saveSetting(lastFolderDotName, chosen);
        return !chosen.endsWith(kNativeSeparator);
    });
    if (needsSeparator)
        guard.step(106, [&] { setOutputFolderText(chosen + kNativeSeparator); });
    else
        guard.step(108, [&] { setOutputFolderText(chosen); });
}

}  // namespace penumbrix
