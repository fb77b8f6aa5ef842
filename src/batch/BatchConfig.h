// SPDX-License-Identifier: MIT
#pragma once

#include "encode/OutputFormat.h"

#include <QString>

#include <optional>

namespace penumbrix {

class SettingsStore;

// The choices one file of a run is made with, taken at the moment that file is dispatched.
struct BatchConfig {
    QString widthText;
    const OutputFormat* format = &kJpegOutput;
    QString outputFolder;
    QString rowPath;  // the row's text, which names the output
};

// Where a run's choices live. The window answers from its controls at every call, so a choice
// changed during a run counts from the next dispatched file on.
class BatchInputs {
  public:
    virtual ~BatchInputs() = default;
    virtual QString widthText() const = 0;
    virtual QString outputFolderText() const = 0;
    virtual const OutputFormat& outputFormat() const = 0;
    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;  // 1-based
    // The output of row `row` when the inputs name it themselves: a run over a share of a
    // list names its outputs as the run of the whole list does (OutputPlan). Empty: the run
    // names it, from the choices read for the row.
    virtual QString plannedOutputPath(int row) const {
        static_cast<void>(row);
        return {};
    }
};

// The one place a file's choices are read: all of them, afresh, for row `row` (1-based).
BatchConfig snapshotConfig(const BatchInputs& inputs, int row);

// The width text as a number: a plain decimal with optional sign and surrounding spaces.
std::optional<double> parseWidthText(const QString& text);

// The widths a run accepts: more than 0 and less than 101, shown to the user as "1 - 100".
bool widthInRange(double width);

// The depth for a width text: the number rounded to the nearest integer, ties to even.
// Throws AppError 13 when the text is no number, 6 when it does not fit 32 bits.
int depthFromWidthText(const QString& text);

// The output format the stored choices name: "Save Format" when it names one, else BMP when
// "Save As BMP" is stored selected, else JPEG (also when that option is no Boolean).
const OutputFormat& storedOutputFormat(const SettingsStore& settings);

// "<folder>[/]<base>-shadowed.<extension>" for a row's path, as the run names its outputs.
QString outputPathFor(const QString& rowPath, const QString& outputFolder,
                      const OutputFormat& format);

}  // namespace penumbrix
