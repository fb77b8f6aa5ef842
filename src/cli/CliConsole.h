// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

namespace penumbrix {

class AppError;

// What every line penumbrix-cli writes of its own begins with.
inline constexpr char kCliPrefix[] = "penumbrix-cli: ";

// A path as a line shows it: bytes that are no UTF-8 as U+FFFD; control characters (a line
// feed in a name, an escape) become "?", so one report stays one line and cannot drive the
// terminal. A text longer than any path can be keeps its first and last kShownEnds characters
// around a note of how many were left out.
QString terminalText(const QString& path);
inline constexpr qsizetype kShownEnds = 1024;

// The one-line report: "penumbrix-cli: PATH: DESCRIPTION (error N)", without "PATH: " when
// `path` is empty.
QString reportLine(const QString& path, const AppError& error);

// The report of a file that could not be read or written: reportLine, then what its message
// cannot say, ": is a folder" or ": name too long" (the path, or a name in it, is longer than
// the system allows).
QString fileReportLine(const QString& path, const AppError& error);

// penumbrix-cli's standard error: whole lines, and on a terminal one progress line kept below
// them and redrawn in place. Safe to use from several threads.
class CliConsole {
  public:
    // `terminal`: `err` is a terminal, so a progress line may be drawn on it.
    CliConsole(std::FILE* err, bool terminal);

    bool isTerminal() const { return m_terminal; }

    // Writes `text` and a line feed above the progress line.
    void line(const QString& text);
    // Shows `frame` as the progress line, in place of the one before (on a terminal only).
    void showProgress(const QString& frame);
    // Removes the progress line; the next line starts where it stood.
    void clearProgress();

  private:
    void write(const QByteArray& bytes);

    std::mutex m_mutex;
    std::FILE* m_err;
    bool m_terminal;
    QString m_frame;  // the progress line on screen; "" when none
};

// The terminal's width in columns behind `f`: its window size, else $COLUMNS, else 80.
int terminalColumns(std::FILE* f);

}  // namespace penumbrix
