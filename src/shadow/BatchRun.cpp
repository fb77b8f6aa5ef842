// SPDX-License-Identifier: MIT
#include "shadow/BatchRun.h"

#include "core/ErrorReport.h"
#include "platform/EventPump.h"
#include "shadow/DropShadow.h"
#include "shadow/ImageLoader.h"
#include "util/PathHelpers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace penumbrix {

std::optional<double> parseWidthText(const QString& text) {
    static const QRegularExpression plainDecimal(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!plainDecimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    // The C locale makes '.' the only decimal point whatever the user's locale, so "2,5" already
    // failed the pattern above and "2.5" reads the same everywhere.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

int depthFromWidthText(const QString& text) {
    const std::optional<double> v = parseWidthText(text);
    if (!v) throw AppError(err::kTypeMismatch);
    // std::nearbyint rounds in the current rounding mode, round-to-nearest with ties to even by
    // default: 2.5 gives 2, 3.5 gives 4, -0.5 gives -0.
    const double r = std::nearbyint(*v);
    // The range is checked on the double before the cast, because converting an out-of-range
    // double to int is undefined; "3000000000" ends here as AppError 6.
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        throw AppError(err::kOverflow);
    return static_cast<int>(r);
}

QString outputPathFor(const QString& rowPath, const QString& outputFolder, OutputFormat format) {
    const QString name = fileNameFromPath(rowPath);
    // The last dot starts the extension: "a.b.png" keeps "a.b", "README" keeps the whole name, and
    // ".hidden" keeps an empty base, giving "-shadowed.jpg".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return withTrailingSeparator(outputFolder) + base + QStringLiteral("-shadowed.") +
           (format == OutputFormat::Bmp ? QStringLiteral("bmp") : QStringLiteral("jpg"));
}

FileOutcome processFile(const FileJob& job) {
    FileOutcome outcome;
    // The depth is clamped before loading, so the loader sizes its canvas with the very border
    // that paintShadowBands then fills.
    const int e = effectiveShadowDepth(job.depth);
    LoadedImage loaded;
    try {
        // A load failure, whether AppError or an allocation failure, ends the file with stage
        // Load, so nothing is painted or written for it.
        loaded = loadImage(job.path, e);
    } catch (const AppError& error) {
        return {false, FileStage::Load, error};
    } catch (const std::bad_alloc&) {
        return {false, FileStage::Load, AppError(err::kOutOfMemory)};
    }
    paintShadowBands(loaded.canvas, e);
    try {
        if (job.format == OutputFormat::Bmp)
            saveBmp(loaded.canvas, job.outputPath);
        else
            saveJpg(loaded.canvas, job.outputPath, kJpegQuality);
    } catch (const AppError& error) {
        return {false, FileStage::Write, error};
    }
    // A default FileOutcome has ok set to true and no error.
    return outcome;
}

void runBatch(const BatchInputs& inputs, BatchObserver& observer, ReportSink& reports,
              EventPump& pump) {
    // The checks answer with plain messages and end the command.
    const std::optional<double> width = parseWidthText(inputs.widthText());
    if (!width) return observer.checkFailed(QString::fromLatin1(batchtext::kNotANumber));
    // The test is open at both ends: 0.5 passes but rounds to depth 0, and 100.9 passes, rounds to
    // 101 and is drawn at 14.
    if (!(*width > 0 && *width < 101))
        return observer.checkFailed(QString::fromLatin1(batchtext::kOutOfRange));
    if (!isExistingFolder(inputs.outputFolderText()))
        return observer.checkFailed(QString::fromLatin1(batchtext::kNoFolder));
    if (inputs.rowCount() < 1)
        return observer.checkFailed(QString::fromLatin1(batchtext::kNoFiles));

    GuardedProcedure proc(QString::fromLatin1(loc::kStartAdding), reports);
    proc.step(108, [&] { observer.setBusy(true); });
    const int n = inputs.rowCount();
    for (int i = 1; i <= n; ++i) {
        proc.step(116, [&] { pump.processPendingEvents(); });
        // The value is shown before the row is processed: with 4 rows the first shows 25 and the
        // last 100.
        proc.step(118, [&] { observer.setProgressValue(100.0 * i / n); });
        QString path;
        proc.step(120, [&] { path = inputs.rowText(i); });
        proc.step(122, [&] {
            observer.setProgressText(QString::fromLatin1(batchtext::kProcessing) +
                                     fileNameFromPath(path));
        });
        proc.step(124, [&] { pump.processPendingEvents(); });

        // The choices are read now, so an edit made during the run counts from this file on.
        int depth = 0;
        // A bad width does not skip the file: it goes ahead at depth 0, and the error is held back
        // until after the load, so it is reported only for a row that loaded.
        std::optional<AppError> depthError;
        try {
            depth = depthFromWidthText(inputs.widthText());
        } catch (const AppError& e) {
            depthError = e;
        }
        FileJob job;
        job.path = path;
        job.depth = depth;
        proc.step(146, [&] {
            job.format = inputs.bmpSelected() ? OutputFormat::Bmp : OutputFormat::Jpeg;
            // The output name comes from a fresh read of the row, not from `path` read above.
            job.outputPath =
                outputPathFor(inputs.rowText(i), inputs.outputFolderText(), job.format);
        });

        // processFile sits outside every step, because it catches its own load and write failures
        // and returns them in the outcome.
        const FileOutcome outcome = processFile(job);
        if (!outcome.ok && outcome.failedStage == FileStage::Load) {
            // Nothing is written for a row that could not be loaded.
            proc.report(*outcome.error, 134);
        } else {
            if (depthError) proc.report(*depthError, 140);
            if (!outcome.ok)
                proc.report(*outcome.error, job.format == OutputFormat::Bmp ? 164 : 166);
        }
        proc.step(168, [&] { pump.processPendingEvents(); });
    }
    // The closing steps run once the loop ends, however many rows failed.
    proc.step(178, [&] { observer.setBusy(false); });
    proc.step(174, [&] { observer.setProgressValue(0); });
    proc.step(176,
              [&] { observer.setProgressText(QString::fromLatin1(batchtext::kIdleProgress)); });
    proc.step(180, [&] { observer.done(); });
}

}  // namespace penumbrix
