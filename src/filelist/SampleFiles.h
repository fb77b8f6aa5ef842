// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace penumbrix {

class Dialogs;
class EventPump;
class FileListModel;
class ReportSink;
class SettingsStore;
class Shell;

inline constexpr char kSampleQuestion[] = QT_TRANSLATE_NOOP(
    "FileList",
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// <programFolder>/Samples
QString sampleFolder(const QString& programFolder);

// The plain record: <programFolder>/Samples/<name> for each name, joined by "|".
QString sampleRecord(const QString& programFolder, const QStringList& names);

// Records the files of <programFolder>/Samples, scrambled with the key "lanterns", as the
// setting "Snapshot". A missing or empty folder records "", so the next start tries again.
// Throws AppError 6 when the record exceeds 32767 bytes.
void buildSampleSnapshot(const QString& programFolder, SettingsStore& settings, EventPump& pump);

// Whether start-up has to build the record: it is empty (absent included), it cannot be
// unscrambled, or no folder it names exists any more (the program that made it was moved or
// removed). A record whose folder exists is kept, whatever was added to it or removed from it.
bool sampleSnapshotNeedsBuilding(const SettingsStore& settings, EventPump& pump);

// Adds each recorded sample that exists and is not listed yet, as recorded, then asks
// whether to open the sample folder and opens it through the shell on Yes. The question
// is asked even when nothing was added. Never writes the setting. Failures propagate.
void addSampleFiles(FileListModel& list, const QString& programFolder, SettingsStore& settings,
                    Dialogs& dialogs, Shell& shell, EventPump& pump);

// "Load Sample/Example Files": addSampleFiles with failures reported to `reports`.
void loadSampleFilesCommand(FileListModel& list, const QString& programFolder,
                            SettingsStore& settings, Dialogs& dialogs, Shell& shell,
                            EventPump& pump, ReportSink& reports);

}  // namespace penumbrix
