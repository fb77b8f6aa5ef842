// SPDX-License-Identifier: MIT
#include "batch/OutputPlan.h"

#include "batch/BatchConfig.h"

#include <algorithm>

namespace penumbrix {

QString numberedOutputPath(const QString& natural, int number) {
    const qsizetype dot = natural.lastIndexOf(QLatin1Char('.'));
    return natural.left(dot) + QLatin1Char('-') + QString::number(number) + natural.mid(dot);
}

QString OutputPlan::claim(const QString& natural) {
    if (!m_taken.contains(natural)) {
        m_taken.insert(natural);
        return natural;
    }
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
    OutputPlan plan;
    QStringList outputs;
    outputs.reserve(rows.size());
    for (const QString& row : rows) outputs << plan.claim(outputPathFor(row, outputFolder, format));
    return outputs;
}

}  // namespace penumbrix
