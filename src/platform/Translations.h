// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace penumbrix {

// Where the program's translations live below its data folder (ProgramFolders::data).
inline constexpr char kTranslationsFolder[] = "translations";

// The languages the user reads, most wanted first, as the environment names them in the
// manner of gettext: LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG
// for the one messages locale. A messages locale of C or POSIX (or none) means the texts as
// written, and LANGUAGE is then ignored: the answer is empty. Entries look like "de_DE",
// "fr" or "es_ES.UTF-8"; nothing is checked against the system's installed locales.
QStringList userLanguages();

// The language whose translation is shown for `languages` (as userLanguages answers): the
// first entry that is English, or for which `folder` holds penumbrix_LL_CC.qm or
// penumbrix_LL.qm, decides. Its base name ("de", "pt_BR") is the answer; "" means the
// English texts, so an English entry before a translated one keeps English.
QString translationLanguage(const QStringList& languages, const QString& folder);

// Installs, on the running QCoreApplication, the program's translation for the user's
// languages from `folder`, and Qt's own for the same language (its dialogs' buttons, the
// command-line parser's words) where Qt's translations are installed. Returns the language
// installed, or "" when the texts stay English. Never fails: a translation that cannot be
// read leaves the English texts.
QString installTranslations(const QString& folder);

// The translations folder of the running program: below its data folder (see
// ProgramFolders), in the build tree beside the executables.
QString programTranslationsFolder();

}  // namespace penumbrix
