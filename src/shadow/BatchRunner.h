// SPDX-License-Identifier: MIT
#pragma once

#include "shadow/BatchConfig.h"
#include "shadow/FileStep.h"

#include <QString>

#include <optional>

namespace penumbrix {

class EventPump;
class GuardedProcedure;
class ReportSink;

// Messages and texts of the run.
namespace batchtext {
inline constexpr char kNotANumber[] = "Please specify a shadow width number.";
inline constexpr char kNoFolder[] = "Folder does not exist. Please select another folder.";
inline constexpr char kNoFiles[] = "No files added.";
inline constexpr char kDone[] = "Done.";
inline constexpr char kIdleProgress[] = "Progress Bar";
inline constexpr char kProcessing[] = "Processing: ";
// "Number should be between 1 and 100", from the width's range.
QString outOfRange();
}  // namespace batchtext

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

// The "Start Adding" command. It owns the order of the rows, the progress, the sequence of the
// failure reports and their line labels (shadow/BatchLabels.h); the one-file step does the
// work. A row goes through three stages:
//   dispatch  - progress value and text, events let through, the row's choices read
//               (snapshotConfig), its job formed: on the calling thread, in list order;
//   process   - processFile, which touches nothing shared;
//   complete  - the row's reports, events let through: on the calling thread, in list order.
class BatchRunner {
  public:
    BatchRunner(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
                EventPump& pump);

    // The four checks; then every row present at the start, in order; then the closing steps,
    // which always run. Failures are reported and the run goes on. Never throws.
    void run();

  private:
    // A row between dispatch and completion.
    struct Dispatched {
        int row = 0;
        FileJob job;
        std::optional<AppError> depthError;
    };

    bool checksPass();
    Dispatched dispatch(int row, int rowCount, GuardedProcedure& proc);
    void complete(const Dispatched& file, const FileOutcome& outcome, GuardedProcedure& proc);
    void close(GuardedProcedure& proc);

    const BatchInputs& m_inputs;
    BatchObserver& m_observer;
    ReportSink& m_reports;
    EventPump& m_pump;
    Workspace m_workspace;
};

// BatchRunner(...).run().
void runBatch(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
              EventPump& pump);

}  // namespace penumbrix
