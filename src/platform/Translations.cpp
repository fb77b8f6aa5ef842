// SPDX-License-Identifier: MIT
#include "platform/Translations.h"

#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace penumbrix {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "de-DE" -> "de_DE".
QString bareLanguage(QString entry) {
    // Each mark cuts wherever it sits, so "de_DE.UTF-8@euro" loses ".UTF-8@euro" at the '.' and
    // "de_DE@euro" loses "@euro" at the '@'.
    for (const QChar mark : {u'.', u'@'}) {
        const qsizetype cut = entry.indexOf(mark);
        if (cut >= 0) entry.truncate(cut);
    }
    // Dashes become underscores so that translationLanguage can split off the base language at
    // '_'.
    entry.replace(u'-', u'_');
    return entry;
}

bool isPlainLocale(const QString& name) {
    const QString bare = bareLanguage(name);
    // An empty name counts as plain, so an environment with none of the variables set gives the
    // English texts.
    return bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX");
}

QString translationFile(const QString& folder, const QString& language) {
    return folder + QStringLiteral("/penumbrix_") + language + QStringLiteral(".qm");
}

}  // namespace

QStringList userLanguages() {
    QString messages;
    // The first non-empty variable decides, so LC_ALL outranks LC_MESSAGES, which outranks LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = qEnvironmentVariable(name);
        if (!messages.isEmpty()) break;
    }
    // As gettext does: the texts as written under C, whatever LANGUAGE asks for.
    if (isPlainLocale(messages)) return {};
    QStringList languages;
    for (const QString& entry : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts))
        languages << entry;
    // The messages locale goes after every LANGUAGE entry, so LANGUAGE's choices are tried first;
    // a repeat of it is harmless because the first match returns.
    languages << messages;
    return languages;
}

QString translationLanguage(const QStringList& languages, const QString& folder) {
    for (const QString& entry : languages) {
        const QString language = bareLanguage(entry);
        // A C, POSIX or empty entry met on the way ends the search with English, just as an
        // English one does.
        if (isPlainLocale(language)) return {};
        const QString base = language.section(u'_', 0, 0);
        if (base == QLatin1String("en")) return {};
        // "pt_BR" tries penumbrix_pt_BR.qm, then penumbrix_pt.qm, and answers "pt" when only the
        // latter exists; for "fr" both candidates are the same file.
        for (const QString& candidate : {language, base})
            if (QFileInfo(translationFile(folder, candidate)).isFile()) return candidate;
    }
    return {};
}

QString installTranslations(const QString& folder) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return {};
    const QString language = translationLanguage(userLanguages(), folder);
    if (language.isEmpty()) return {};
    // Parented to the application so that it lives as long as the application does; it is deleted
    // by hand only when loading or installing fails.
    auto* own = new QTranslator(app);
    if (!own->load(translationFile(folder, language)) ||
        !QCoreApplication::installTranslator(own)) {
        delete own;
        return {};
    }
    // Qt's own words (OK, Cancel, the parser's "Usage:"); missing when its package is not
    // installed, and then those stay English.
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

QString programTranslationsFolder() {
    return programFoldersFor(runningExecutableFolder()).data + u'/' +
           QString::fromLatin1(kTranslationsFolder);
}

}  // namespace penumbrix
