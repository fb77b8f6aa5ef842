// SPDX-License-Identifier: MIT
#include "support/FakeDialogs.h"

namespace penumbrix::test {

// Records the box before calling onShow, so the hook finds it as the last entry of shown and can
// act before the caller continues.
void FakeDialogs::showMessage(const QString& text, const QString& title, MessageIcon icon) {
    shown.append({QStringLiteral("message"), text, title, icon, {}});
    if (onShow) onShow(shown.back());
}

bool FakeDialogs::askYesNo(const QString& text) {
    shown.append({QStringLiteral("question"), text, {}, MessageIcon::None, {}});
    // Unlike showMessage, a question never runs onShow; it is recorded whether or not an answer is
    // queued.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

QString FakeDialogs::inputText(const QString& prompt, const QString& initial) {
    shown.append({QStringLiteral("input"), prompt, {}, MessageIcon::None, initial});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

OpenFilesResult FakeDialogs::openFiles(const QString& title, const QString& filter) {
    shown.append({QStringLiteral("open"), title, {}, MessageIcon::None, {}});
    // Only the latest filter is kept; the title goes into the record instead.
    lastFilter = filter;
    return openAnswers.isEmpty() ? OpenFilesResult{} : openAnswers.dequeue();
}

QString FakeDialogs::pickFolder(const QString& prompt, const QString& startFolder) {
    shown.append({QStringLiteral("folder"), prompt, {}, MessageIcon::None, startFolder});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

QStringList FakeDialogs::messages() const {
    QStringList out;
    // Entries of other kinds shown between messages are skipped, so questions, inputs and pickers
    // never appear here.
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message")) out << s.text;
    return out;
}

}  // namespace penumbrix::test
