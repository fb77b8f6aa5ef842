// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopSignals.h"

#include <QString>

#include <functional>

namespace penumbrix {

class DesktopLocator;
class Dialogs;
class EventPump;
class FileAttributeSource;
class RandomSource;
class SettingsStore;
class Shell;

// Everything outside the program's own logic that the window, start-up and the commands talk
// to. Each program builds its bundle once in main (SystemServices, plus the window's Qt
// dialogs and shell); tests build one of fakes. Every pointer is set and outlives its users.
struct Services {
    Dialogs* dialogs = nullptr;  // none on the command line
    EventPump* pump = nullptr;
    SettingsStore* settings = nullptr;
    Shell* shell = nullptr;  // none on the command line
    RandomSource* random = nullptr;
    const DesktopLocator* desktop = nullptr;
    const FileAttributeSource* files = nullptr;
    // The task bar and the notifications; hears nothing unless a program gives it a desktop.
    DesktopSignals* desktopSignals = &nullDesktopSignals();
    // The folder the program reads its own files from (Samples, HAND-M.CUR, drag.ico, x/o.cjs):
    // beside the executable in a build tree, share/penumbrix in an installed one.
    QString programFolder;
    // Ends the program at once: the window closed while a command lets events through.
    std::function<void()> terminate;
};

}  // namespace penumbrix
