// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

class Dialogs;
class EventPump;
class FileListModel;
class SettingsStore;
class Shell;

// Records the files of <programFolder>/Samples, scrambled, as the setting "Snapshot".
void buildSampleSnapshot(const QString& programFolder, SettingsStore& settings, EventPump& pump);

// Adds the recorded sample files that exist and are not listed yet, then offers to open
// the sample folder.
void addSampleFiles(FileListModel& list, const QString& programFolder, SettingsStore& settings,
                    Dialogs& dialogs, Shell& shell, EventPump& pump);

}  // namespace penumbrix
