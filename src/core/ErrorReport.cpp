// SPDX-License-Identifier: MIT
#include "core/ErrorReport.h"

namespace penumbrix {

QString withLineFeeds(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString formatReport(const QString& description, const QString& location, int label) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(label) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QLatin1String(kSupportEmail);
}

void GuardedProcedure::report(const AppError& error, int label) {
    ++m_reports;
    m_sink.showReport(formatReport(error.description(), m_location, label));
}

void GuardedProcedure::reportCurrent(int label) {
    try {
        throw;
    } catch (const AppError& e) {
        report(e, label);
    } catch (const std::bad_alloc&) {
        report(AppError(err::kOutOfMemory), label);
    } catch (const std::exception& e) {
        report(AppError(err::kInvalidCall, QString::fromUtf8(e.what())), label);
    } catch (...) {
        report(AppError(err::kInvalidCall), label);
    }
}

}  // namespace penumbrix
