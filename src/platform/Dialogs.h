// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

enum class MessageIcon { None, Warning };

// What an open-files dialog hands back, in the two shapes the adding command expects:
// one full path, or the folder followed by bare names, all separated by NUL characters.
// "" when cancelled. `errorNumber` is non-zero when the dialog itself failed
// (20476: the chosen names did not fit its buffer).
struct OpenFilesResult {
    QString fileName;
    int errorNumber = 0;
};

// The modal dialogs the commands use. The window supplies Qt dialogs; tests a scripted fake.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A message box with one OK button. An empty title means the application title.
    virtual void showMessage(const QString& text, const QString& title, MessageIcon icon) = 0;
    // A Yes/No question with the application title; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // An input box with the application title; "" when cancelled.
    virtual QString inputText(const QString& prompt, const QString& initial) = 0;
    // A multi-selection open dialog.
    virtual OpenFilesResult openFiles(const QString& title, const QString& filter) = 0;
    // A modal folder chooser opened on `startFolder`; "" when cancelled.
    virtual QString pickFolder(const QString& prompt, const QString& startFolder) = 0;
};

}  // namespace penumbrix
