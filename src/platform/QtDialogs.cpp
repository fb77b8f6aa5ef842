// SPDX-License-Identifier: MIT
#include "platform/QtDialogs.h"

#include "core/ErrorReport.h"
#include "util/PathHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace penumbrix {

QtDialogs::QtDialogs(QWidget* owner, std::function<QString()> appTitle)
    : m_owner(owner), m_appTitle(std::move(appTitle)) {}

void QtDialogs::setOwner(QWidget* owner, std::function<QString()> appTitle) {
    m_owner = owner;
    m_appTitle = std::move(appTitle);
}

void QtDialogs::showMessage(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? appTitle() : title, withLineFeeds(text), QMessageBox::Ok,
                    m_owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, appTitle(), withLineFeeds(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::inputText(const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, appTitle(), withLineFeeds(prompt),
                                                 QLineEdit::Normal, initial, &ok);
    return ok ? answer : QString();
}

namespace {

// Qt's own open dialog refuses a typed name of a file that does not exist; the adding command
// takes such a name like any other. A typed folder is still left to the dialog, which opens it.
class OpenFilesDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        const bool allExist = std::all_of(files.begin(), files.end(),
                                          [](const QString& f) { return QFileInfo::exists(f); });
        const bool oneFolder = files.size() == 1 && QFileInfo(files.front()).isDir();
        if (files.isEmpty() || allExist || oneFolder)
            QFileDialog::accept();
        else
            QDialog::accept();
    }
};

}  // namespace

OpenFilesResult QtDialogs::openFiles(const QString& title, const QString& filter) {
    OpenFilesDialog dialog(m_owner, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("AddFiles"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The entry shows its description only; the patterns after it are for matching.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted) return {};
    return {openFilesShape(dialog.selectedFiles()), 0};
}

QString QtDialogs::openFilesShape(const QStringList& files) {
    if (files.size() <= 1) return files.value(0);
    // Names typed as paths can come from several folders: name their deepest common folder
    // and give each file relative to it, so folder + separator + name is still the file.
    QString folder = QFileInfo(files.front()).absolutePath();
    const auto inside = [](const QString& file, const QString& dir) {
        return file.startsWith(dir.endsWith(u'/') ? dir : dir + u'/');
    };
    for (const QString& f : files)
        while (!inside(QFileInfo(f).absoluteFilePath(), folder) && folder != QStringLiteral("/"))
            folder = QFileInfo(folder).absolutePath();
    QStringList parts{folder};
    const QDir base(folder);
    for (const QString& f : files) parts << base.relativeFilePath(QFileInfo(f).absoluteFilePath());
    return parts.join(QChar(u'\0'));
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
