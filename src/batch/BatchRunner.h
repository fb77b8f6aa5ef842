// SPDX-License-Identifier: MIT
#pragma once

#include "batch/BatchConfig.h"
#include "batch/FileStep.h"
#include "batch/OutputPlan.h"
#include "core/AppError.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace penumbrix {

class EventPump;

// Messages and texts of the run.
namespace batchtext {
inline constexpr char kNotANumber[] =
    QT_TRANSLATE_NOOP("BatchRunner", "Please specify a shadow width number.");
inline constexpr char kNoFolder[] =
    QT_TRANSLATE_NOOP("BatchRunner", "Folder does not exist. Please select another folder.");
inline constexpr char kNoFiles[] = QT_TRANSLATE_NOOP("BatchRunner", "No files added.");
inline constexpr char kDone[] = QT_TRANSLATE_NOOP("BatchRunner", "Done.");
inline constexpr char kIdleProgress[] = QT_TRANSLATE_NOOP("BatchRunner", "Progress Bar");
inline constexpr char kProcessing[] = QT_TRANSLATE_NOOP("BatchRunner", "Processing: ");
// "Number should be between 1 and 100", from the width's range.
QString outOfRange();
}  // namespace batchtext

// A failed step of the run, reported and passed over, with the row it concerns.
struct BatchReport {
    int row = 0;   // 1-based; 0 for the steps before the first row and after the last
    QString path;  // the row's text as its dispatch read it; "" for row 0 or an unread row
    AppError error;
    int label = 0;       // the failing step's line label (shadow/BatchLabels.h)
    QString outputPath;  // the output's name when writing it failed; "" otherwise
};

// The report as the window shows it: formatReport with the run's location text and the label.
QString reportText(const BatchReport& report);

// A row whose work is over.
struct FileCompletion {
    int row = 0;  // 1-based
    QString path;
    QString outputPath;    // the output's name; "" when it could not be formed
    bool written = false;  // the output file was written
    QSize pictureSize;     // the loaded picture in pixels; empty when it did not load
};

// How the run shows itself: the window and the command line are two observers. Rows are
// dispatched and completed in list order (even when files are processed side by side), so
// every call arrives in list order too.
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
    // A failed step; the run goes on with the next one. A row's reports arrive after its
    // dispatch began and before its completion.
    virtual void report(const BatchReport& report) = 0;
    // Row `file.row` is over, after its reports. A failure it throws is reported under label
    // 168, the step after the file. Does nothing unless overridden.
    virtual void fileCompleted(const FileCompletion& file) { static_cast<void>(file); }
};

// The four checks, in order: the message of the first that fails; nothing when all pass.
// `listedRows` is what the file-list check asks about: the rows of the whole list, of which a
// run may process a share; -1 for the inputs' own rows.
std::optional<QString> failedCheck(const BatchInputs& inputs, int listedRows = -1);

// How a run spreads its files over threads.
struct BatchRunOptions {
    // Files processed side by side, each on a worker thread of its own (1 to 256). A worker
    // takes the next row as soon as its file is written; the wait for the disk is not its own.
    int jobs = 1;
    // The one-file step; prepareFile unless a test puts its own.
    std::function<PreparedFile(const FileJob&, Workspace&)> step;
    // The rows of the whole list when the run processes a share of it (the command line's
    // shard, or its rows left after --skip-existing), for the file-list check ("No files
    // added."); -1 when the run's rows are the whole list.
    int listedRows = -1;
};

// Worker threads for a run on this machine: one per core the process may use.
int defaultJobs();

// The "Start Adding" command. It owns the order of the rows, the progress, the sequence of the
// failure reports and their line labels (shadow/BatchLabels.h); the one-file step does the
// work. A row goes through three stages:
//   dispatch  - progress value and text, events let through, the row's choices read
//               (snapshotConfig), its job formed: on the calling thread, in list order, when a
//               worker is free, or while files take less than a display frame, while the
//               rows waiting for a worker are no more than the workers get through in a frame;
//   process   - the one-file step on a worker thread, which touches nothing shared; then the
//               output's bytes synced to the disk on a thread of their own, quick files'
//               outputs a group at a time;
//   complete  - the output put in place, the row's reports and its completion, events let
//               through: on the calling thread, in list order.
// While it waits for the workers, the calling thread runs the pump's events. Every failure
// goes to the observer's report, with the row it concerns.
class BatchRunner {
  public:
    BatchRunner(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump,
                BatchRunOptions options = {});
    ~BatchRunner();
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    // The four checks; then every row present at the start, in order; then the closing steps,
    // which always run. Failures are reported and the run goes on. Never throws.
    void run();

    // No row is dispatched after this; the rows in flight complete and the closing steps run.
    // From any thread, and from a signal handler when the pump's wake() may be called there.
    void requestStop();

    // For a program that ends in the middle of the run: removes every output not yet in place,
    // so that nothing half-written is left, and lets no worker make another. The program must
    // end without returning to the run.
    static void abandon();

  private:
    // A row between dispatch and completion.
    struct Dispatched {
        int row = 0;
        FileJob job;
        std::optional<AppError> depthError;
    };
    struct Finished;
    class Pool;

    // Report-and-continue for the steps of one row (or of none).
    class Steps;

    // Workers, and rows in flight at most, for this run: as many as asked, fewer when the
    // limit on open files would not hold them.
    struct Budget {
        int jobs;
        int ahead;
    };
    Budget budget() const;

    bool checksPass();
    Dispatched dispatch(int row, int rowCount);
    void complete(const Dispatched& file, Finished& finished);
    void syncFolders(Pool& pool);
    void close();

    const BatchInputs& m_inputs;
    BatchObserver& m_observer;
    EventPump& m_pump;
    BatchRunOptions m_options;
    std::atomic<bool> m_stop{false};
    QStringList m_folders;  // of the outputs put in place, to be synced at the end
    OutputPlan m_plan;      // two rows of the run never share an output
};

// BatchRunner(...).run().
void runBatch(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump,
              BatchRunOptions options = {});

}  // namespace penumbrix
