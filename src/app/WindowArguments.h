// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace penumbrix {

// What the arguments of `penumbrix` ask for.
struct WindowArguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Qt's own options with their values (-platform NAME, -style NAME, -reverse, ...), in order,
    // for QApplication; the paths never go there, so Qt cannot take a file name for an option.
    QStringList qtOptions;
    // The files and folders to add, as absolute paths with the platform's separators, in order.
    QStringList paths;
    // For Error: what was wrong, as one line without the program's name.
    QString error;
};

// Parses the arguments after the program's name, in order, up to the first that decides:
// "-h"/"--help" asks for the help, "-v"/"--version" for the version, and any other argument
// that starts with "-" (a lone "-" is a file name) and is none of Qt's own options is an
// error, as is one of Qt's options that lacks its value. "--" ends the options: every later
// argument is a path. Relative paths are made absolute against the current folder; nothing
// else touches the file system.
WindowArguments parseWindowArguments(const QStringList& arguments);

// The text `penumbrix --help` prints.
QString windowUsage();

// The text `penumbrix --version` prints: "penumbrix", a space, the version, a line feed.
QString windowVersion();

}  // namespace penumbrix
