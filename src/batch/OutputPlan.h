// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace penumbrix {

struct OutputFormat;

// The output names of one run. A row's output is NAME-shadowed.EXT (outputPathFor) unless an
// earlier row of the same run took that name; it then gets the first of NAME-shadowed-2.EXT,
// NAME-shadowed-3.EXT, ... that no earlier row took. Only this run's names count: a file an
// earlier run left is replaced as before.
class OutputPlan {
  public:
    // The output of the next row in list order whose own name would be `natural`; taken.
    QString claim(const QString& natural);
    // Marks `path` as taken by a row whose output was named elsewhere.
    void take(const QString& path) { m_taken.insert(path); }

  private:
    QSet<QString> m_taken;
    QHash<QString, int> m_nextNumber;  // by natural name: where the search for a free one goes on
};

// `natural` (which ends in ".EXT") with "-N" before its extension.
QString numberedOutputPath(const QString& natural, int number);

// The outputs of `rows` in list order, as one run of the whole list names them.
QStringList planOutputs(const QStringList& rows, const QString& outputFolder,
                        const OutputFormat& format);
// The same with a folder of its own for each row (`outputFolders`, one per row).
QStringList planOutputs(const QStringList& rows, const QStringList& outputFolders,
                        const OutputFormat& format);

}  // namespace penumbrix
