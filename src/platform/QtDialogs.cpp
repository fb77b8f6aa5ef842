// SPDX-License-Identifier: MIT
#include "platform/QtDialogs.h"

#include "util/PathHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace penumbrix {

QtDialogs::QtDialogs(QWidget* owner, std::function<QString()> appTitle)
    : m_owner(owner), m_appTitle(std::move(appTitle)) {}

QString QtDialogs::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void QtDialogs::showMessage(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? m_appTitle() : title, displayText(text), QMessageBox::Ok,
                    m_owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, m_appTitle(), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::inputText(const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, m_appTitle(), displayText(prompt),
                                                 QLineEdit::Normal, initial, &ok);
    return ok ? answer : QString();
}

OpenFilesResult QtDialogs::openFiles(const QString& title, const QString& filter) {
    // The entry shows its description only; the patterns after it are for matching.
    const QStringList files = QFileDialog::getOpenFileNames(
        m_owner, title, QString(), filter, nullptr, QFileDialog::HideNameFilterDetails);
    OpenFilesResult result;
    if (files.size() == 1) {
        result.fileName = files.front();
    } else if (files.size() > 1) {
        // Folder first, then bare names, as a multi-selection dialog reports them.
        QStringList parts{QFileInfo(files.front()).absolutePath()};
        for (const QString& f : files) parts << QFileInfo(f).fileName();
        result.fileName = parts.join(QChar(u'\0'));
    }
    return result;
}

QString QtDialogs::pickFolder(const QString& prompt, const QString& startFolder) {
    QFileDialog dialog(m_owner, prompt);
    dialog.setObjectName(QStringLiteral("PickFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    // A start folder that is gone leaves the dialog on its own default.
    if (isExistingFolder(startFolder)) dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    // Only an existing folder counts as a choice; the root keeps its separator, any other
    // folder comes back without a trailing one.
    const QString folder = QDir::cleanPath(chosen.front());
    return isExistingFolder(folder) ? folder : QString();
}

}  // namespace penumbrix
