// SPDX-License-Identifier: MIT
#include "shadow/BatchRunner.h"

#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "platform/EventPump.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

namespace penumbrix {

QString batchtext::outOfRange() {
    return QStringLiteral("Number should be between %1 and %2")
        .arg(setting::ShadowWidth.lowest)
        .arg(setting::ShadowWidth.highest);
}

BatchRunner::BatchRunner(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
                         EventPump& pump)
    : m_inputs(inputs), m_observer(observer), m_reports(reports), m_pump(pump) {}

bool BatchRunner::checksPass() {
    // The checks answer with plain messages and end the command.
    const std::optional<double> width = parseWidthText(m_inputs.widthText());
    if (!width) {
        m_observer.checkFailed(QString::fromLatin1(batchtext::kNotANumber));
        return false;
    }
    if (!widthInRange(*width)) {
        m_observer.checkFailed(batchtext::outOfRange());
        return false;
    }
    if (!isExistingFolder(m_inputs.outputFolderText())) {
        m_observer.checkFailed(QString::fromLatin1(batchtext::kNoFolder));
        return false;
    }
    if (m_inputs.rowCount() < 1) {
        m_observer.checkFailed(QString::fromLatin1(batchtext::kNoFiles));
        return false;
    }
    return true;
}

BatchRunner::Dispatched BatchRunner::dispatch(int row, int rowCount, GuardedProcedure& proc) {
    Dispatched file;
    file.row = row;
    proc.step(label::PumpBeforeFile, [&] { m_pump.processPendingEvents(); });
    proc.step(label::ProgressValue, [&] { m_observer.setProgressValue(100.0 * row / rowCount); });
    proc.step(label::ReadRow, [&] { file.job.path = m_inputs.rowText(row); });
    proc.step(label::ProgressText, [&] {
        m_observer.setProgressText(QString::fromLatin1(batchtext::kProcessing) +
                                   displayPath(fileNameFromPath(file.job.path)));
    });
    proc.step(label::PumpAfterProgress, [&] { m_pump.processPendingEvents(); });

    // Every choice is read now, so an edit made during the run counts from this file on. The
    // row is read again for the output's name, after the events above had their turn.
    BatchConfig config;
    proc.step(label::OutputName, [&] {
        config = snapshotConfig(m_inputs, row);
        file.job.format = config.format;
        file.job.outputPath = outputPathFor(config.rowPath, config.outputFolder, *config.format);
    });
    try {
        file.job.depth = depthFromWidthText(config.widthText);
    } catch (const AppError& e) {
        file.depthError = e;
    }
    return file;
}

void BatchRunner::complete(const Dispatched& file, const FileOutcome& outcome,
                           GuardedProcedure& proc) {
    if (!outcome.ok && outcome.failedStage == FileStage::Load) {
        // Nothing is written for a row that could not be loaded.
        proc.report(*outcome.error, label::LoadFailed);
    } else {
        if (file.depthError) proc.report(*file.depthError, label::Depth);
        if (!outcome.ok) proc.report(*outcome.error, file.job.format->failureLabel);
    }
    proc.step(label::PumpAfterFile, [&] { m_pump.processPendingEvents(); });
}

void BatchRunner::close(GuardedProcedure& proc) {
    proc.step(label::ResetPointer, [&] { m_observer.setBusy(false); });
    proc.step(label::ResetProgressValue, [&] { m_observer.setProgressValue(0); });
    proc.step(label::ResetProgressText,
              [&] { m_observer.setProgressText(QString::fromLatin1(batchtext::kIdleProgress)); });
    proc.step(label::ShowDone, [&] { m_observer.done(); });
}

void BatchRunner::run() {
    if (!checksPass()) return;
    GuardedProcedure proc(QString::fromLatin1(loc::kStartAdding), m_reports);
    proc.step(label::SetBusy, [&] { m_observer.setBusy(true); });
    const int n = m_inputs.rowCount();
    for (int row = 1; row <= n; ++row) {
        const Dispatched file = dispatch(row, n, proc);
        complete(file, processFile(file.job, m_workspace), proc);
    }
    close(proc);
}

void runBatch(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
              EventPump& pump) {
    BatchRunner(inputs, observer, reports, pump).run();
}

}  // namespace penumbrix
