// SPDX-License-Identifier: MIT
#include "cli/CliConsole.h"

#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include "core/AppError.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>

namespace penumbrix {

namespace {

// Back to the start of the line and erase it.
constexpr char kEraseLine[] = "\r\x1b[K";

}  // namespace

QString terminalText(const QString& path) {
    QString shown = displayPath(path);
    // Only a text longer than PATH_MAX characters is shortened: a text of 5000 characters keeps
    // 1024 at each end, and the note between them says 2952 were left out.
    if (shown.size() > PATH_MAX)
        shown = shown.left(kShownEnds) +
                QCoreApplication::translate("Cli", "[... %1 characters ...]")
                    .arg(shown.size() - 2 * kShownEnds) +
                shown.right(kShownEnds);
    // Every C0 control (tab and line feed too), DEL and the C1 range 0x80 to 0x9f become "?", so
    // no byte left can move the cursor or start an escape sequence.
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f ||
            (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            c = QLatin1Char('?');
    return shown;
}

namespace {

QString pathTrouble(const QString& path) {
    const QByteArray native = nativePath(path);
    // A path with no native form has no system limits to break, so there is nothing to add.
    if (native.isEmpty()) return {};
    // The limits count native bytes, not characters; PATH_MAX includes the terminating NUL, so a
    // path of exactly PATH_MAX bytes is already too long.
    if (native.size() >= PATH_MAX) return QCoreApplication::translate("Cli", "name too long");
    // Each name between slashes is checked on its own; the empty parts from a leading or doubled
    // slash have size 0 and pass.
    for (const QByteArray& part : native.split('/'))
        if (part.size() > NAME_MAX) return QCoreApplication::translate("Cli", "name too long");
    // The folder check comes last, so it runs only on a name the system can take.
    return isExistingFolder(path) ? QCoreApplication::translate("Cli", "is a folder") : QString();
}

}  // namespace

QString reportLine(const QString& path, const AppError& error) {
    QString text = QLatin1String(kCliPrefix);
    if (!path.isEmpty()) text += terminalText(path) + QStringLiteral(": ");
    // A description is one sentence; a line break in one would still split the report.
    return text + terminalText(error.description()) + QLatin1Char(' ') +
           QCoreApplication::translate("Cli", "(error %1)").arg(error.number());
}

QString fileReportLine(const QString& path, const AppError& error) {
    const QString why = pathTrouble(path);
    return reportLine(path, error) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

CliConsole::CliConsole(std::FILE* err, bool terminal) : m_err(err), m_terminal(terminal) {}

void CliConsole::write(const QByteArray& bytes) {
    // Called only with m_mutex held, from line, showProgress and clearProgress; the flush puts
    // each frame on screen at once even when err is buffered.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_err);
    std::fflush(m_err);
}

void CliConsole::line(const QString& text) {
    const std::lock_guard lock(m_mutex);
    // One write for the erase, the line and the redrawn frame, so the screen never shows a
    // half-drawn state.
    QByteArray bytes;
    // Erase only when a frame is on screen; otherwise the line starts where the previous one
    // ended.
    if (!m_frame.isEmpty()) bytes += kEraseLine;
    bytes += text.toLocal8Bit() + '\n';
    if (!m_frame.isEmpty()) bytes += m_frame.toLocal8Bit();
    write(bytes);
}

void CliConsole::showProgress(const QString& frame) {
    // Off a terminal no frame is ever stored, so line() never erases or redraws anything.
    if (!m_terminal) return;
    const std::lock_guard lock(m_mutex);
    m_frame = frame;
    write(kEraseLine + frame.toLocal8Bit());
}

void CliConsole::clearProgress() {
    const std::lock_guard lock(m_mutex);
    // With no frame on screen there is nothing to erase, and writing the erase sequence would be
    // wasted output.
    if (m_frame.isEmpty()) return;
    m_frame.clear();
    write(kEraseLine);
}

int terminalColumns(std::FILE* f) {
    winsize size{};
    // A failed ioctl (err is no terminal) or a reported width of 0 falls back to $COLUMNS; a
    // missing, non-numeric or non-positive value gives 80.
    if (::ioctl(::fileno(f), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

}  // namespace penumbrix
