// SPDX-License-Identifier: MIT
#include "batch/OutputPlan.h"

#include "batch/BatchConfig.h"

#include <algorithm>

namespace penumbrix {

// Inserts "-N" before the last dot, for example "out/x-shadowed.jpg" with 3 gives
// "out/x-shadowed-3.jpg". The caller must pass a name that has an extension.
QString numberedOutputPath(const QString& natural, int number) {
    const qsizetype dot = natural.lastIndexOf(QLatin1Char('.'));
    return natural.left(dot) + QLatin1Char('-') + QString::number(number) + natural.mid(dot);
}

QString OutputPlan::claim(const QString& natural) {
    if (!m_taken.contains(natural)) {
        m_taken.insert(natural);
        return natural;
    }
    // Each natural name has its own counter, and the search starts at least at 2. After a hit the
    // counter is moved one past the number used, so the next duplicate does not retry it. Example:
    // x taken, x-2 marked by take(); claim(x) tries 2 (taken), then returns x-3 and leaves the
    // counter at 4.
    int& number = m_nextNumber[natural];
    number = std::max(number, 2);
    for (;; ++number) {
        const QString candidate = numberedOutputPath(natural, number);
        if (!m_taken.contains(candidate)) {
            m_taken.insert(candidate);
            ++number;
            return candidate;
        }
    }
}

QStringList planOutputs(const QStringList& rows, const QString& outputFolder,
                        const OutputFormat& format) {
    return planOutputs(rows, QStringList(rows.size(), outputFolder), format);
}

QStringList planOutputs(const QStringList& rows, const QStringList& outputFolders,
                        const OutputFormat& format) {
    // One plan for the whole list, so the names depend on list order; the same list always yields
    // the same names. outputFolders needs an entry for every row.
    OutputPlan plan;
    QStringList outputs;
    outputs.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        outputs << plan.claim(outputPathFor(rows.at(i), outputFolders.at(i), format));
    return outputs;
}

}  // namespace penumbrix
