// SPDX-License-Identifier: MIT
#pragma once

#include "batch/BatchRunner.h"
#include "support/Recorders.h"

#include <QList>
#include <QStringList>

namespace penumbrix::test {

// A run's inputs as plain fields: a width text, a folder, BMP or JPEG and the rows.
struct ListInputs : BatchInputs {
    QString width = QStringLiteral("6");
    QString folder;
    bool bmp = false;
    QStringList rows;
    QString widthText() const override { return width; }
    QString outputFolderText() const override { return folder; }
    const OutputFormat& outputFormat() const override { return outputFormatFor(bmp); }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    QString rowText(int row) const override { return rows.value(row - 1); }
};

// Records what a run shows, in order, as one log of lines (a report as the window's text);
// progress values, the reports as given and the completions apart.
struct BatchRecorder : BatchObserver {
    QStringList log;
    QList<double> values;
    QList<BatchReport> given;
    QList<FileCompletion> completions;
    void checkFailed(const QString& m) override { log << QStringLiteral("check: ") + m; }
    void setBusy(bool b) override { log << (b ? QStringLiteral("busy") : QStringLiteral("idle")); }
    void setProgressValue(double p) override { values << p; }
    void setProgressText(const QString& t) override { log << QStringLiteral("text: ") + t; }
    void done() override { log << QStringLiteral("Done."); }
    void report(const BatchReport& r) override {
        given << r;
        log << QStringLiteral("report: ") + reportText(r);
    }
    void fileCompleted(const FileCompletion& file) override { completions << file; }
    QStringList reports() const { return log.filter(QStringLiteral("report: ")); }
};

}  // namespace penumbrix::test
