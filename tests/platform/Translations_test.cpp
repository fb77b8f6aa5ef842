// SPDX-License-Identifier: MIT
#include "platform/Translations.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "support/LanguageScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::LanguageScope;

// PENUMBRIX_BIN_DIR names where the build wrote the real .qm catalogues.
const QString kBuiltTranslations = QStringLiteral(PENUMBRIX_BIN_DIR "/translations");

TEST(TranslationLanguage, TheFirstEnglishOrTranslatedEntryDecides) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files are empty, so the choice can rest only on which names exist in the folder.
    for (const char* name : {"penumbrix_de.qm", "penumbrix_pt_BR.qm", "penumbrix.qm"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList languages;
        const char* expected;
    };
    // An encoding suffix, '-' in place of '_', and an "@modifier" are all dropped before lookup.
    // Only the full "pt_BR" matches, so "pt_PT" does not fall back to it. The first entry that is
    // either English or has a file decides; later entries are not reached. C, POSIX, English and
    // an unmatched list all give an empty string, meaning the texts as written.
    const Case cases[] = {
        {{}, ""},
        {{"de_DE.UTF-8"}, "de"},
        {{"de-AT"}, "de"},
        {{"de_CH@euro"}, "de"},
        {{"pt_BR.UTF-8"}, "pt_BR"},
        {{"pt_PT"}, ""},  // only Brazil's Portuguese is there
        {{"it", "de_DE"}, "de"},
        {{"en_GB.UTF-8", "de_DE"}, ""},  // English asked for first
        {{"en", "de"}, ""},
        {{"it", "en_US", "de"}, ""},
        {{"C"}, ""},
        {{"POSIX"}, ""},
        {{"fr_FR", "es"}, ""},  // no such translations in this folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(translationLanguage(c.languages, dir.path()), QString::fromLatin1(c.expected))
            << c.languages.join(u':').toStdString();
}

TEST(UserLanguages, FollowsTheEnvironmentAsGettextDoes) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* language;
        const char* lcMessages;
        QStringList expected;
    };
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", nullptr, nullptr, {"de_DE.UTF-8"}},
        {nullptr, "de_DE.UTF-8", "fr:es", nullptr, {"fr", "es", "de_DE.UTF-8"}},
        {"es_ES.UTF-8", "de_DE.UTF-8", nullptr, nullptr, {"es_ES.UTF-8"}},
        {nullptr, "de_DE.UTF-8", nullptr, "fr_FR", {"fr_FR"}},
        // The texts as written under C, whatever LANGUAGE says.
        {"C", "de_DE.UTF-8", "de", nullptr, {}},
        {"C.UTF-8", nullptr, "fr", nullptr, {}},
        {nullptr, "POSIX", "es", nullptr, {}},
        {nullptr, nullptr, "de", nullptr, {}},
    };
    for (const Case& c : cases) {
        // The four values are passed to LanguageScope in the struct's order.
        LanguageScope scope(c.lcAll, c.lang, c.language, c.lcMessages);
        EXPECT_EQ(userLanguages(), c.expected)
            << (c.lang ? c.lang : "") << " " << (c.language ? c.language : "");
    }
}

// The shared vocabulary the window and the command line both show, from the built files.
TEST(InstallTranslations, AGermanUserReadsTheCatalogueAndReportsInGerman) {
    LanguageScope scope(nullptr, "de_DE.UTF-8", nullptr);
    // installTranslations returns the language it loaded. From then on, AppError descriptions and
    // formatReport come out in German.
    EXPECT_EQ(installTranslations(kBuiltTranslations), QStringLiteral("de"));
    EXPECT_EQ(AppError(err::kInvalidPicture).description(), QStringLiteral("Ungültiges Bild"));
    EXPECT_EQ(AppError(err::kFileNotFound).description(), QStringLiteral("Datei nicht gefunden"));
    // formatReport takes a message, a location and a line number; its "\r\n" and "\r\r" separators
    // stay as they are in the translation.
    EXPECT_EQ(formatReport(QStringLiteral("X"), QStringLiteral("in A.B "), 134),
              QStringLiteral("X\r\nin A.B in Zeile 134\r\rBitte senden Sie ein Bildschirmfoto "
                             "dieser Meldung per E-Mail an support@penumbrix.example"));
}

TEST(InstallTranslations, FrenchAndSpanishAreThereToo) {
    for (const auto& [lang, text] : {std::pair{"fr_FR.UTF-8", "Image non valide"},
                                     std::pair{"es_ES.UTF-8", "Imagen no válida"}}) {
        LanguageScope scope(nullptr, lang, nullptr);
        // Only a non-empty language is required here; the description text proves the right
        // catalogue was loaded.
        EXPECT_FALSE(installTranslations(kBuiltTranslations).isEmpty()) << lang;
        EXPECT_EQ(AppError(err::kInvalidPicture).description(), QString::fromUtf8(text));
    }
}

TEST(InstallTranslations, CAndEnglishKeepTheTextsAsWritten) {
    // Each row gives LC_ALL, LANG and LANGUAGE, and every row must leave the English texts in
    // place.
    const char* const english[][3] = {
        {"C", "de_DE.UTF-8", "de"},         // LC_ALL=C wins over LANG and LANGUAGE
        {nullptr, "C", "de"},               // LANG=C
        {nullptr, "en_US.UTF-8", nullptr},  // an English locale
        {nullptr, "de_DE.UTF-8", "en:de"},  // English first in LANGUAGE
    };
    for (const auto& e : english) {
        LanguageScope scope(e[0], e[1], e[2]);
        EXPECT_EQ(installTranslations(kBuiltTranslations), QString());
        EXPECT_EQ(AppError(err::kInvalidPicture).description(), QStringLiteral("Invalid picture"));
        EXPECT_EQ(formatReport(QStringLiteral("X"), QStringLiteral("in A.B "), 134),
                  QStringLiteral("X\r\nin A.B at line 134\r\rPlease email screenshot of this "
                                 "message to support@penumbrix.example"));
    }
}

// A .qm file holding arbitrary bytes cannot be loaded; it must give the same empty result as a
// folder that does not exist, with English kept.
TEST(InstallTranslations, AMissingOrBrokenFileLeavesEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath(QStringLiteral("penumbrix_de.qm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation");
    broken.close();
    LanguageScope scope(nullptr, "de_DE.UTF-8", nullptr);
    EXPECT_EQ(installTranslations(dir.path()), QString());
    EXPECT_EQ(installTranslations(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(AppError(err::kInvalidPicture).description(), QStringLiteral("Invalid picture"));
}

}  // namespace
}  // namespace penumbrix
