// SPDX-License-Identifier: MIT
#include "core/SettingsStore.h"

#include "core/AppError.h"

#include <QLocale>
#include <QRegularExpression>

namespace penumbrix {

bool settingToBool(const QString& text) {
    // Surrounding spaces are dropped first, and the words match in any letter case.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    // Admits forms such as "1.", ".5", "-2" and "2e3", but not a comma decimal. The C locale reads
    // them, so "0.0" is false and "-1" is true.
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (number.match(t).hasMatch()) {
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        if (ok) return v != 0;
    }
    // Anything else, "yes" or empty text among them, is a type mismatch (13).
    throw AppError(err::kTypeMismatch);
}

}  // namespace penumbrix
