// SPDX-License-Identifier: MIT
#include "core/ErrorReport.h"

#include <QCoreApplication>

namespace penumbrix {

// CR LF is replaced before lone CR; the other order would turn each CR LF into two line feeds.
// Example: "a\r\nb\rc" becomes "a\nb\nc".
QString withLineFeeds(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString formatReport(const QString& description, const QString& location, int label) {
    return description + QStringLiteral("\r\n") + location +
           QCoreApplication::translate("ErrorReport", "at line ") + QString::number(label) +
           QStringLiteral("\r\r") +
           QCoreApplication::translate("ErrorReport",
                                       "Please email screenshot of this message to ") +
           QLatin1String(kSupportEmail);
}

void ReportSink::reportFailure(const AppError& error, const QString& location, int label) {
    showReport(formatReport(error.description(), location, label));
}

AppError failureInFlight() {
    try {
        // Rethrows the exception being handled; outside a catch block this calls std::terminate.
        // AppError is caught before std::exception, and bad_alloc before std::exception, since
        // both derive from it.
        throw;
    } catch (const AppError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return AppError(err::kOutOfMemory);
    } catch (const std::exception& e) {
        return AppError(err::kInvalidCall, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(err::kInvalidCall);
    }
}

void GuardedProcedure::report(const AppError& error, int label) {
    // The report is counted before the sink shows it.
    ++m_reports;
    m_sink.reportFailure(error, m_location, label);
}

void GuardedProcedure::reportCurrent(int label) { report(failureInFlight(), label); }

}  // namespace penumbrix
