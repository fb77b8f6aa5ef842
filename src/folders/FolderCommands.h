// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace penumbrix {

class Dialogs;
class EventPump;
class FileAttributeSource;
class FileListModel;
class ReportSink;
class SettingsStore;

namespace foldertext {
inline constexpr char kExtensionPrompt[] = QT_TRANSLATE_NOOP(
    "Folders",
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");
inline constexpr char kPickFolderPrompt[] = QT_TRANSLATE_NOOP("Folders", "Please select folder:");
}  // namespace foldertext

// What the two folder commands talk to. `setBusy` switches the window's hourglass pointer
// on (true) and back to the default (false).
struct FolderCommandContext {
    Dialogs& dialogs;
    SettingsStore& settings;
    EventPump& pump;
    ReportSink& reports;
    const FileAttributeSource& files;
    std::function<void(bool busy)> setBusy;
};

// "Add All Image Files In Folder". Asks for an extension (pre-filled from "Extension",
// default "jpg") and stores it exactly as typed; asks for a folder with the picker opened
// on "LastFolder" and stores the choice; then, under the hourglass, adds every file of the
// folder tree whose name matches "*." + extension (addFolderTreeRows). A cancelled or
// empty answer stops silently before anything is stored; a cancelled picker stops with
// only the extension stored. Failing steps are reported with the command's location and
// labels, and the command goes on. Never throws.
void addAllFilesInFolder(FileListModel& list, FolderCommandContext& ctx);

// The output folder button "...": the picker opened on "LastFolderDot"; the choice is
// stored there as returned and handed to `setOutputFolderText` ending with a separator.
// Cancel changes nothing. Failing steps are reported with the command's location and
// labels. Never throws.
void chooseOutputFolder(FolderCommandContext& ctx,
                        const std::function<void(const QString&)>& setOutputFolderText);

}  // namespace penumbrix
