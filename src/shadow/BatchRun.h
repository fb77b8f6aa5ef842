// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "shadow/OutputWriter.h"

#include <QString>

#include <optional>

namespace penumbrix {

class EventPump;
class ReportSink;

// Messages and texts of the run.
namespace batchtext {
inline constexpr char kNotANumber[] = "Please specify a shadow width number.";
inline constexpr char kOutOfRange[] = "Number should be between 1 and 100";
inline constexpr char kNoFolder[] = "Folder does not exist. Please select another folder.";
inline constexpr char kNoFiles[] = "No files added.";
inline constexpr char kDone[] = "Done.";
inline constexpr char kIdleProgress[] = "Progress Bar";
inline constexpr char kProcessing[] = "Processing: ";
}  // namespace batchtext

// What the run reads. The window answers from its controls, afresh at every call,
// so a choice changed during a run affects the following files.
class BatchInputs {
  public:
    virtual ~BatchInputs() = default;
    virtual QString widthText() const = 0;
    virtual QString outputFolderText() const = 0;
    virtual bool bmpSelected() const = 0;
    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;  // 1-based
};

// How the run shows itself: the window and the command line are two observers.
class BatchObserver {
  public:
    virtual ~BatchObserver() = default;
    // One of the four check messages; the run ends without starting.
    virtual void checkFailed(const QString& message) = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void setProgressValue(double percent) = 0;  // 0 to 100
    // Shown as it is, with no placeholder substitution.
    virtual void setProgressText(const QString& text) = 0;
    // The closing "Done." message.
    virtual void done() = 0;
};

// The width text as a number: a plain decimal with optional sign and surrounding spaces.
std::optional<double> parseWidthText(const QString& text);

// The depth for a width text: the number rounded to the nearest integer, ties to even.
// Throws AppError 13 when the text is no number, 6 when it does not fit 32 bits.
int depthFromWidthText(const QString& text);

// "<folder>[/]<base>-shadowed.<ext>" for a row's path, as the run names its outputs.
QString outputPathFor(const QString& rowPath, const QString& outputFolder, OutputFormat format);

// One file's work, with no shared state and no UI: load, render, write.
struct FileJob {
    QString path;
    int depth = 0;
    QString outputPath;
    OutputFormat format = OutputFormat::Bmp;
};

enum class FileStage { Load, Write };

struct FileOutcome {
    bool ok = true;
    FileStage failedStage = FileStage::Load;
    std::optional<AppError> error;
};

FileOutcome processFile(const FileJob& job);

// The "Start Adding" command: checks, then each row in order, then the closing steps.
// Failures are reported to `reports` and the run goes on.
void runBatch(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
              EventPump& pump);

}  // namespace penumbrix
