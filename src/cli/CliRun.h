// SPDX-License-Identifier: MIT
#pragma once

#include "batch/BatchRunner.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace penumbrix {

class CliConsole;

// How much penumbrix-cli says beyond its reports and check messages.
enum class Chatter {
    Quiet,    // nothing
    Normal,   // the progress line on a terminal, the summary
    Verbose,  // also a line per file and library messages
};

// penumbrix-cli as the batch engine's inputs and observer: fixed choices and rows, reports as
// one line each on the console, the progress line, a line per file when verbose.
class CliRun : public BatchInputs, public BatchObserver {
  public:
    // `rows` are those this run processes, `outputs` their outputs (planned over the whole
    // list); `listed` the rows of the whole list, of which the file-list check ("No files
    // added.") asks. `columns`: the width of the progress line.
    CliRun(QString width, QString folder, const OutputFormat& format, QStringList rows,
           QStringList outputs, int listed, CliConsole& console, std::FILE* out, Chatter chatter,
           int columns);

    QString widthText() const override { return m_width; }
    QString outputFolderText() const override { return m_folder; }
    const OutputFormat& outputFormat() const override { return m_format; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QString rowText(int row) const override { return m_rows.value(row - 1); }
    QString plannedOutputPath(int row) const override { return m_outputs.value(row - 1); }

    void checkFailed(const QString& message) override;
    void setBusy(bool busy) override;
    void setProgressValue(double) override {}
    void setProgressText(const QString&) override {}
    void done() override;
    void report(const BatchReport& report) override;
    void fileCompleted(const FileCompletion& file) override;

    // Files processed side by side (1 to 256).
    void setJobs(int jobs) { m_jobs = jobs; }

    // Runs the batch; with no rows of its own (an empty shard, every output there) it only
    // makes the checks, which ask about the whole list, and closes. Returns false when a check
    // failed.
    bool run();

    // An interrupt (SIGINT, SIGTERM or SIGHUP) during run() stops it: no further file is begun,
    // those begun finish, and the run closes. A second one ends the program at once (exit 130),
    // removing the outputs not yet in place.
    bool interrupted() const { return m_interrupted; }
    // Rows that were never begun because the run stopped.
    int notBegun() const { return static_cast<int>(m_rows.size()) - m_done; }

    int written() const { return m_written; }
    int reports() const { return m_reports; }
    // Rows with at least one report, plus reports of no row.
    int reportedFiles() const { return static_cast<int>(m_reportedRows.size()) + m_otherReports; }

  private:
    void drawProgress(bool force);

    QString m_width;
    QString m_folder;
    const OutputFormat& m_format;
    QStringList m_rows;
    QStringList m_outputs;
    int m_listed;
    CliConsole& m_console;
    std::FILE* m_out;
    Chatter m_chatter;
    int m_columns;

    int m_jobs = 1;
    bool m_interrupted = false;
    bool m_checkFailed = false;
    int m_reports = 0;
    QSet<int> m_reportedRows;
    int m_otherReports = 0;
    int m_done = 0;
    int m_written = 0;
    double m_megapixels = 0;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
};

}  // namespace penumbrix
