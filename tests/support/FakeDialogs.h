// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Dialogs.h"

#include <QQueue>
#include <QStringList>

#include <functional>

namespace penumbrix::test {

// A scripted stand-in for the dialogs: answers are queued by the test, and every
// dialog shown is recorded in order.
class FakeDialogs : public Dialogs {
  public:
    struct Shown {
        QString kind;  // "message", "question", "input", "open", "folder"
        QString text;  // message text, prompt or title
        QString title;
        MessageIcon icon = MessageIcon::None;
        QString initial;  // input box pre-fill, folder picker start folder
    };

    void showMessage(const QString& text, const QString& title, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    QString inputText(const QString& prompt, const QString& initial) override;
    OpenFilesResult openFiles(const QString& title, const QString& filter) override;
    QString pickFolder(const QString& prompt, const QString& startFolder) override;

    // Answers, consumed in order; an empty queue answers No / "" / cancel.
    QQueue<bool> yesNoAnswers;
    QQueue<QString> inputAnswers;
    QQueue<OpenFilesResult> openAnswers;
    QQueue<QString> folderAnswers;
    // Runs when a message box is shown, as if the user did something before pressing OK.
    std::function<void(const Shown&)> onShow;

    QList<Shown> shown;
    QString lastFilter;
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
};

}  // namespace penumbrix::test
