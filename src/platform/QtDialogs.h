// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace penumbrix {

// Dialogs as Qt widgets, modal to `owner`. Carriage returns in texts become line breaks.
class QtDialogs : public Dialogs {
  public:
    // `appTitle` gives the title of boxes shown without one of their own.
    explicit QtDialogs(QWidget* owner = nullptr, std::function<QString()> appTitle = {});
    // Makes the dialogs modal to `owner` from now on (the window, once it exists).
    void setOwner(QWidget* owner, std::function<QString()> appTitle);

    void showMessage(const QString& text, const QString& title, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    QString inputText(const QString& prompt, const QString& initial) override;
    OpenFilesResult openFiles(const QString& title, const QString& filter) override;
    // A Qt folder chooser modal to the owner, titled with the prompt, opened on
    // `startFolder` when it exists. Returns an existing folder without a trailing
    // separator ("/" for the root), or "" on cancel.
    QString pickFolder(const QString& prompt, const QString& startFolder) override;

    // The chosen files in the two shapes of OpenFilesResult: one path as it is; several as
    // their folder followed by the names (relative paths when they sit in several folders).
    static QString openFilesShape(const QStringList& files);

  private:
    QString appTitle() const { return m_appTitle ? m_appTitle() : QString(); }

    QWidget* m_owner;
    std::function<QString()> m_appTitle;
};

}  // namespace penumbrix
