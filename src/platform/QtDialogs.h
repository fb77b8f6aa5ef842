// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Dialogs.h"

#include <functional>

class QWidget;

namespace penumbrix {

// Dialogs as Qt widgets, modal to `owner`. Carriage returns in texts become line breaks.
class QtDialogs : public Dialogs {
  public:
    QtDialogs(QWidget* owner, std::function<QString()> appTitle);

    void showMessage(const QString& text, const QString& title, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    QString inputText(const QString& prompt, const QString& initial) override;
    OpenFilesResult openFiles(const QString& title, const QString& filter) override;
    // A Qt folder chooser modal to the owner, titled with the prompt, opened on
    // `startFolder` when it exists. Returns an existing folder without a trailing
    // separator ("/" for the root), or "" on cancel.
    QString pickFolder(const QString& prompt, const QString& startFolder) override;

    // The text as a Qt label shows it: CR LF and lone CR become line feeds.
    static QString displayText(const QString& text);

  private:
    QWidget* m_owner;
    std::function<QString()> m_appTitle;
};

}  // namespace penumbrix
