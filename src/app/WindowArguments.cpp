// SPDX-License-Identifier: MIT
#include "app/WindowArguments.h"

#include "util/PathHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <string_view>

namespace penumbrix {

namespace {

// Where a Qt option's value comes from.
enum class QtValue { None, Next, NextOrAttached, AttachedOnly };

// One of Qt's own options: its name without dashes, and how its value is given.
struct QtOption {
    std::string_view name;
    QtValue value;
};

// The options QGuiApplication and QApplication read from the command line themselves.
constexpr std::array kQtOptions{
    QtOption{"platform", QtValue::Next},
    QtOption{"platformpluginpath", QtValue::Next},
    QtOption{"platformtheme", QtValue::Next},
    QtOption{"plugin", QtValue::Next},
    QtOption{"qwindowgeometry", QtValue::Next},
    QtOption{"qwindowicon", QtValue::Next},
    QtOption{"qwindowtitle", QtValue::Next},
    QtOption{"session", QtValue::Next},
    QtOption{"display", QtValue::Next},
    QtOption{"geometry", QtValue::Next},
    QtOption{"style", QtValue::NextOrAttached},
    QtOption{"stylesheet", QtValue::NextOrAttached},
    QtOption{"reverse", QtValue::None},
    QtOption{"widgetcount", QtValue::None},
    QtOption{"qmljsdebugger", QtValue::AttachedOnly},
};

// How many arguments the Qt option at `argument` spans (1, or 2 with its value), or 0 when it
// is none. Qt takes one or two leading dashes and some values after "=".
int qtOptionSpan(const QString& argument) {
    // One or two dashes are dropped, so "-style" and "--style" both give "style". A third dash
    // stays, so "---style" matches nothing.
    const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype eq = bare.indexOf(u'=');
    // A value after "=" is split off: "-style=fusion" gives the name "style".
    const QString name = eq < 0 ? bare : bare.left(eq);
    for (const QtOption& option : kQtOptions) {
        if (name != QLatin1String(option.name.data(), qsizetype(option.name.size()))) continue;
        // With "=", only options that accept an attached value span one argument. "--platform=xcb"
        // gives 0, which the caller reports as an unknown option.
        if (eq >= 0)
            return option.value == QtValue::NextOrAttached || option.value == QtValue::AttachedOnly
                       ? 1
                       : 0;
        // Without "=", a flag spans itself and an option that takes the next argument spans 2. An
        // attached-only option given bare, such as "-qmljsdebugger", spans 0.
        switch (option.value) {
            case QtValue::None:
                return 1;
            case QtValue::Next:
            case QtValue::NextOrAttached:
                return 2;
            case QtValue::AttachedOnly:
                return 0;
        }
    }
    return 0;
}

}  // namespace

WindowArguments parseWindowArguments(const QStringList& arguments) {
    WindowArguments result;
    // Marks the result as an error and returns it. Paths and Qt options gathered so far stay in
    // it.
    const auto fail = [&](const QString& message) {
        result.action = WindowArguments::Action::Error;
        result.error = message;
        return result;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            result.paths << QDir::toNativeSeparators(absolutePath(arg));
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            result.action = WindowArguments::Action::Help;
            return result;
        } else if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
            result.action = WindowArguments::Action::Version;
            return result;
        } else {
            const int span = qtOptionSpan(arg);
            if (span == 0)
                return fail(
                    QCoreApplication::translate("WindowArguments", "unknown option '%1'").arg(arg));
            // Catches a value-taking option given last: for ["-platform"], i + 2 = 2 exceeds the
            // size 1.
            if (i + span > arguments.size())
                return fail(
                    QCoreApplication::translate("WindowArguments", "option '%1' needs a value")
                        .arg(arg));
            // Keeps the option and its value together, and in order, for QApplication.
            result.qtOptions << arguments.mid(i, span);
            // Skips the value just taken; the loop's own increment then moves past the option.
            i += span - 1;
        }
    }
    return result;
}

// The whole text is translated under the "WindowArguments" context, so it follows whatever
// translation is installed when it is called.
QString windowUsage() {
    return QCoreApplication::translate(
        "WindowArguments",
        "Usage: penumbrix [OPTION]... [--] [FILE|FOLDER]...\n"
        "Opens the Penumbrix window, which gives many images a soft grey drop-shadow border\n"
        "in one run. Files and folders named here are added to its list, as a drop adds them.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "  --             end of options: every later argument is a file or folder\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.\n"
        "penumbrix-cli runs the same batch without a window; see penumbrix-cli --help.\n");
}

// PENUMBRIX_VERSION is joined to the adjacent literals at compile time, so it has to be a string
// literal.
QString windowVersion() { return QStringLiteral("penumbrix " PENUMBRIX_VERSION "\n"); }

}  // namespace penumbrix
