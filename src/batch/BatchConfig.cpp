// SPDX-License-Identifier: MIT
#include "batch/BatchConfig.h"

#include "core/AppError.h"
#include "core/SettingsSchema.h"
#include "core/SettingsStore.h"
#include "util/PathHelpers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>

namespace penumbrix {

// Each choice is read afresh from the inputs at this one call, including the row's text, so a
// file's settings all come from the same moment of the run.
BatchConfig snapshotConfig(const BatchInputs& inputs, int row) {
    BatchConfig config;
    config.widthText = inputs.widthText();
    config.format = &inputs.outputFormat();
    config.outputFolder = inputs.outputFolderText();
    config.rowPath = inputs.rowText(row);
    return config;
}

const OutputFormat& storedOutputFormat(const SettingsStore& settings) {
    const QString name = readSetting(settings, setting::SaveFormat);
    // An empty name skips the lookup, and a name that outputFormatNamed does not know falls
    // through to the Boolean option as well.
    if (const OutputFormat* format = name.isEmpty() ? nullptr : outputFormatNamed(name))
        return *format;
    // A stored option that is no Boolean keeps the design-time choice, as the window does.
    try {
        return outputFormatFor(settingToBool(readSetting(settings, setting::Option1)));
    } catch (const AppError&) {
        return kJpegOutput;
    }
}

// The C locale makes the decimal point '.' whatever the user's locale is.
std::optional<double> parseWidthText(const QString& text) {
    // Accepts "12", " -3.5 ", ".5" and "7.", but rejects "", "1e3" and "1,5".
    static const QRegularExpression plainDecimal(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!plainDecimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

bool widthInRange(double width) {
    // Both bounds are strict.
    return width > shadowwidth::kAbove && width < shadowwidth::kBelow;
}

int depthFromWidthText(const QString& text) {
    const std::optional<double> v = parseWidthText(text);
    if (!v) throw AppError(err::kTypeMismatch);
    // Rounds under the default rounding mode, so ties go to even: 2.5 gives 2 and 3.5 gives 4. The
    // range is checked before the cast, so "3000000000" throws the overflow error instead of
    // converting.
    const double r = std::nearbyint(*v);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        throw AppError(err::kOverflow);
    return static_cast<int>(r);
}

QString outputPathFor(const QString& rowPath, const QString& outputFolder,
                      const OutputFormat& format) {
    const QString name = fileNameFromPath(rowPath);
    // The last dot splits off the extension: "photo.tar.gz" keeps "photo.tar", a name with no dot
    // is kept whole, and ".hidden" leaves an empty base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return withTrailingSeparator(outputFolder) + base + QStringLiteral("-shadowed.") +
           QLatin1String(format.extension);
}

}  // namespace penumbrix
