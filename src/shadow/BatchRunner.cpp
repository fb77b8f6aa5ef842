// SPDX-License-Identifier: MIT
#include "shadow/BatchRunner.h"

#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "platform/EventPump.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

namespace penumbrix {

// The limits come from the ShadowWidth setting, so the message always quotes the same range that
// widthInRange tests.
QString batchtext::outOfRange() {
    return QStringLiteral("Number should be between %1 and %2")
        .arg(setting::ShadowWidth.lowest)
        .arg(setting::ShadowWidth.highest);
}

QString reportText(const BatchReport& report) {
    return formatReport(report.error.description(), QString::fromLatin1(loc::kStartAdding),
                        report.label);
}

// The checks run in a fixed order and only the first failure's message is returned; std::nullopt
// means every check passed.
std::optional<QString> failedCheck(const BatchInputs& inputs) {
    const std::optional<double> width = parseWidthText(inputs.widthText());
    if (!width) return QString::fromLatin1(batchtext::kNotANumber);
    if (!widthInRange(*width)) return batchtext::outOfRange();
    if (!isExistingFolder(inputs.outputFolderText()))
        return QString::fromLatin1(batchtext::kNoFolder);
    if (inputs.rowCount() < 1) return QString::fromLatin1(batchtext::kNoFiles);
    return std::nullopt;
}

// Carries one row's number and path, so that every failure reported for that row names them.
class BatchRunner::Steps {
  public:
    Steps(BatchObserver& observer, int row) : m_observer(observer), m_row(row) {}

    // The row's text once it is read, for the reports that follow.
    void setPath(const QString& path) { m_path = path; }

    // Runs `body`; a failure is reported with `label` and passed over.
    template <class F>
    void step(int label, F&& body) {
        try {
            // Any exception at all is caught, and failureInFlight() supplies the AppError reported
            // for it, so one failing step never ends the row or the run.
            std::forward<F>(body)();
        } catch (...) {
            report(failureInFlight(), label);
        }
    }

    // The output path is given only for a write failure; the other reports leave it empty.
    void report(const AppError& error, int label, const QString& outputPath = {}) {
        // The observer's own failure here has nowhere left to go; the run must go on.
        try {
            m_observer.report(BatchReport{m_row, m_path, error, label, outputPath});
        } catch (...) {
        }
    }

  private:
    BatchObserver& m_observer;
    int m_row;
    QString m_path;
};

BatchRunner::BatchRunner(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump)
    : m_inputs(inputs), m_observer(observer), m_pump(pump) {}

bool BatchRunner::checksPass() {
    // The checks answer with plain messages and end the command.
    const std::optional<QString> message = failedCheck(m_inputs);
    if (message) m_observer.checkFailed(*message);
    return !message;
}

BatchRunner::Dispatched BatchRunner::dispatch(int row, int rowCount) {
    Dispatched file;
    file.row = row;
    Steps steps(m_observer, row);
    steps.step(label::PumpBeforeFile, [&] { m_pump.processPendingEvents(); });
    steps.step(label::ProgressValue, [&] { m_observer.setProgressValue(100.0 * row / rowCount); });
    steps.step(label::ReadRow, [&] { file.job.path = m_inputs.rowText(row); });
    // The path is set only after the read, so a failure in any earlier step of this row is
    // reported with an empty path, and the path stays empty when the read itself fails.
    steps.setPath(file.job.path);
    steps.step(label::ProgressText, [&] {
        m_observer.setProgressText(QString::fromLatin1(batchtext::kProcessing) +
                                   displayPath(fileNameFromPath(file.job.path)));
    });
    steps.step(label::PumpAfterProgress, [&] { m_pump.processPendingEvents(); });

    // Every choice is read now, so an edit made during the run counts from this file on. The
    // row is read again for the output's name, after the events above had their turn.
    BatchConfig config;
    // Everything is taken at once from the snapshot, so the format, folder, name and width all
    // come from the same moment.
    steps.step(label::OutputName, [&] {
        config = snapshotConfig(m_inputs, row);
        file.job.format = config.format;
        file.job.outputPath = outputPathFor(config.rowPath, config.outputFolder, *config.format);
    });
    // The width error is caught here and kept in the result rather than reported, so that complete
    // can drop it for a row whose load fails.
    try {
        file.job.depth = depthFromWidthText(config.widthText);
    } catch (const AppError& e) {
        file.depthError = e;
    }
    return file;
}

void BatchRunner::complete(const Dispatched& file, const FileOutcome& outcome) {
    Steps steps(m_observer, file.row);
    steps.setPath(file.job.path);
    // For a load failure only that failure is reported; otherwise the depth error comes first,
    // then any write failure under its format's own label.
    if (!outcome.ok && outcome.failedStage == FileStage::Load) {
        // Nothing is written for a row that could not be loaded.
        steps.report(*outcome.error, label::LoadFailed);
    } else {
        if (file.depthError) steps.report(*file.depthError, label::Depth);
        if (!outcome.ok)
            steps.report(*outcome.error, file.job.format->failureLabel, file.job.outputPath);
    }
    // Completion is announced for every row, failed or not, with its outcome and picture size.
    steps.step(label::PumpAfterFile, [&] {
        m_observer.fileCompleted(FileCompletion{file.row, file.job.path, file.job.outputPath,
                                                outcome.ok, outcome.pictureSize});
    });
    steps.step(label::PumpAfterFile, [&] { m_pump.processPendingEvents(); });
}

void BatchRunner::close() {
    // Row 0 marks the reports of the closing steps as belonging to no file.
    Steps steps(m_observer, 0);
    steps.step(label::ResetPointer, [&] { m_observer.setBusy(false); });
    steps.step(label::ResetProgressValue, [&] { m_observer.setProgressValue(0); });
    steps.step(label::ResetProgressText,
               [&] { m_observer.setProgressText(QString::fromLatin1(batchtext::kIdleProgress)); });
    steps.step(label::ShowDone, [&] { m_observer.done(); });
}

void BatchRunner::run() {
    // A failed check ends the run before the busy state is set, so there is nothing to undo.
    if (!checksPass()) return;
    Steps(m_observer, 0).step(label::SetBusy, [&] { m_observer.setBusy(true); });
    const int n = m_inputs.rowCount();
    for (int row = 1; row <= n; ++row) {
        const Dispatched file = dispatch(row, n);
        // Each row is loaded, rendered and written before the next is dispatched, and the same
        // m_workspace goes to every row.
        complete(file, processFile(file.job, m_workspace));
    }
    close();
}

void runBatch(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump) {
    BatchRunner(inputs, observer, pump).run();
}

}  // namespace penumbrix
