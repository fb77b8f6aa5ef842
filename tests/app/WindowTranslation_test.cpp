// SPDX-License-Identifier: MIT
// The window in the user's language: the built translations loaded as the program loads them.
#include "app/MainWindow.h"
#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "platform/Translations.h"
#include "support/LanguageScope.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::LanguageScope;

// The translations built next to the program, loaded from here the same way the program loads
// them.
const QString kBuiltTranslations = QStringLiteral(PENUMBRIX_BIN_DIR "/translations");

// Ties a control's object name in MainWindow to the caption it must show in English and in German.
struct Caption {
    const char* name;
    const char* english;
    const char* german;
};

constexpr Caption kCaptions[] = {
    {"PushButton4", "Add Image File(s)", "Bilddatei(en) hinzufügen"},
    {"PushButton1", "Add All Image Files In Folder", "Ganzen Ordner hinzufügen"},
    {"PushButton3", "Clear List", "Liste leeren"},
    {"PushButton5", "Load Sample/Example Files", "Beispieldateien laden"},
    {"Frame2", "Shadow Thickness (1 - 100)", "Schattenbreite (1 - 100)"},
    {"Frame1", "Save Options", "Speicheroptionen"},
    {"Option2", "Save As JPG", "Als JPG"},
    {"Option1", "Save As BMP", "Als BMP"},
    {"Option3", "Save As PNG", "Als PNG"},
    {"Option4", "Save As WEBP", "Als WEBP"},
    {"Frame3", "Save Results To This Folder", "Ergebnisse in diesem Ordner speichern"},
    {"PushButton2", "Start Adding", "Schatten hinzufügen"},
    {"ProgressBar1", "Progress Bar", "Fortschrittsanzeige"},
};

// Finds the control by object name and reads its caption the way its type shows it: a button's
// text, a group box's title or the ProgressBar's text; any other type, or no such control, fails
// the test and gives an empty string.
QString captionOf(const MainWindow& window, const char* name) {
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* p = qobject_cast<ProgressBar*>(w)) return p->text();
    ADD_FAILURE() << "no captioned control " << name;
    return {};
}

class WindowTranslation : public test::WindowFixture {};

TEST_F(WindowTranslation, AGermanUserSeesTheWindowAndItsMessagesInGerman) {
    LanguageScope scope(nullptr, "de_DE.UTF-8", nullptr);
    // LANG alone is German here, and installTranslations must pick the German files and return
    // "de"; it runs before window() so the captions checked next can be German.
    ASSERT_EQ(installTranslations(kBuiltTranslations), QStringLiteral("de"));
    MainWindow& win = window();
    for (const Caption& c : kCaptions)
        EXPECT_EQ(captionOf(win, c.name), QString::fromUtf8(c.german)) << c.name;
    // The file list's column header is translated as well as the controls.
    EXPECT_EQ(win.fileList().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Bilddatei(en)"));

    // A check message, then a report box and "Done." of a run.
    win.widthEdit().setText(QStringLiteral("abc"));
    // "abc" fails the number check: one dialog, and no run is started.
    QTest::mouseClick(&win.startButton(), Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("Bitte geben Sie eine Zahl für die Schattenbreite an."));
    fakes.dialogs.shown.clear();
    win.widthEdit().setText(QStringLiteral("500"));
    // 500 is outside 1 to 100, so a second check message comes instead of a run.
    QTest::mouseClick(&win.startButton(), Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("Die Zahl muss zwischen 1 und 100 liegen"));

    QTemporaryDir out;
    fakes.dialogs.shown.clear();
    win.widthEdit().setText(QStringLiteral("10"));
    win.outputFolderEdit().setText(out.path());
    // A row naming a file that does not exist makes the run report an error box and then finish,
    // so two dialogs are shown.
    win.fileList().addFileRow(out.filePath(QStringLiteral("missing.png")));
    QTest::mouseClick(&win.startButton(), Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.shown.size(), 2);
    EXPECT_EQ(fakes.dialogs.shown[0].title, QStringLiteral("Anwendungsfehler"));
    // The report is compared whole, its line breaks and location text included.
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("Datei nicht gefunden\r\nin Umbrafy2021/08/31.Form1.PushButton2_Click "
                             "in Zeile 134\r\rBitte senden Sie ein Bildschirmfoto dieser Meldung "
                             "per E-Mail an support@penumbrix.example"));
    EXPECT_EQ(fakes.dialogs.shown[1].text, QStringLiteral("Fertig."));
}

TEST_F(WindowTranslation, UnderCTheWindowKeepsItsEnglishTexts) {
    LanguageScope scope("C", "de_DE.UTF-8", "de");
    // With LC_ALL=C no translation is installed and an empty string comes back, although LANG and
    // LANGUAGE both ask for German.
    EXPECT_EQ(installTranslations(kBuiltTranslations), QString());
    MainWindow& win = window();
    for (const Caption& c : kCaptions)
        EXPECT_EQ(captionOf(win, c.name), QString::fromLatin1(c.english)) << c.name;
    win.widthEdit().setText(QStringLiteral("abc"));
    QTest::mouseClick(&win.startButton(), Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Please specify a shadow width number."));
}

// The controls keep their sizes in every language, so each caption must fit its control.
class WindowCaptionsFit : public test::WindowFixture,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowCaptionsFit, EveryButtonAndOptionShowsItsWholeCaption) {
    LanguageScope scope(nullptr, GetParam(), nullptr);
    // Its result is not checked, so the C locale runs with the English captions.
    installTranslations(kBuiltTranslations);
    MainWindow& win = window();
    for (QAbstractButton* b : win.findChildren<QAbstractButton*>()) {
        // A push button's size hint has a floor of its own ("..." is narrower); its text and
        // margins are what must fit.
        const int needed =
            qobject_cast<QRadioButton*>(b)
                ? b->sizeHint().width()
                : b->fontMetrics().horizontalAdvance(b->text()) +
                      2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        EXPECT_LE(needed, b->width()) << GetParam() << ": " << b->text().toStdString();
    }
    for (QGroupBox* g : win.findChildren<QGroupBox*>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width())
            << GetParam() << ": " << g->title().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowCaptionsFit,
                         ::testing::Values("C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8"));

}  // namespace
}  // namespace penumbrix
