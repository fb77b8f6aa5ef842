// SPDX-License-Identifier: MIT
#include "app/StartUp.h"

#include "app/AppTitle.h"
#include "app/FileListView.h"
#include "app/HomePage.h"
#include "app/MainWindow.h"
#include "app/WindowLook.h"
#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "core/SettingsStore.h"
#include "filelist/SampleFiles.h"
#include "platform/CursorFile.h"
#include "platform/DesktopFolder.h"
#include "platform/Dialogs.h"
#include "util/PathHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

namespace penumbrix {

namespace {

// Start-up reports go to a warning box of their own title, as every guarded report does.
class DialogReportSink : public ReportSink {
  public:
    explicit DialogReportSink(Dialogs& dialogs) : m_dialogs(dialogs) {}
    void showReport(const QString& text) override {
        m_dialogs.showMessage(text, QCoreApplication::translate("ErrorReport", kReportTitle),
                              MessageIcon::Warning);
    }

  private:
    Dialogs& m_dialogs;
};

QString besideProgram(const MainWindow& window, const char* name) {
    return withTrailingSeparator(window.programFolder(), u'/') + QString::fromLatin1(name);
}

void setBackground(QWidget& widget, const QColor& colour) {
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, colour);
    widget.setPalette(p);
}

}  // namespace

QIcon applicationIcon() { return QIcon(QStringLiteral(":/penumbrix/penumbrix.svg")); }

void applySkin(MainWindow& window) {
    const QFileInfo skin(besideProgram(window, kSkinFile));
    if (!skin.isFile()) return;
    const QColor buttonFace = skinSurface(QApplication::palette().color(QPalette::Button));
    setBackground(window, buttonFace);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w))
            setBackground(*w, buttonFace);
    }
    QFile file(skin.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw AppError(err::kPathFileAccess);
    // A styled frame no longer paints its palette's ground, and a sheet's palette() names the
    // desktop's colours: the frames' ground goes to the sheet first, where the skin's own rules
    // can still change it.
    window.setStyleSheet(QStringLiteral("QGroupBox { background: %1; }\n").arg(buttonFace.name()) +
                         QString::fromUtf8(file.readAll()));
}

void formLoad(MainWindow& window) {
    const Services& services = window.services();
    DialogReportSink reports(*services.dialogs);
    GuardedProcedure proc(QString::fromLatin1(loc::kFormLoad), reports);
    SettingsStore& settings = *services.settings;

    proc.step(100, [&] { applySkin(window); });

    const QString cursorPath = besideProgram(window, kHandCursorFile);
    if (proc.test(104, [&] { return isPathPresent(cursorPath); })) {
        proc.step(106, [&] {
            const CursorFile cursor = readCursorFile(cursorPath);
            window.setCustomPointer(
                QCursor(QPixmap::fromImage(cursor.image), cursor.hotspot.x(), cursor.hotspot.y()));
        });
    }

    proc.step(108, [&] { maybeOpenHomePage(*services.random, *services.shell); });
    if (proc.test(108, [&] { return sampleSnapshotNeedsBuilding(settings, *services.pump); })) {
        proc.step(108,
                  [&] { buildSampleSnapshot(window.programFolder(), settings, *services.pump); });
    }

    proc.step(126, [&] { window.setWindowTitle(QString::fromLatin1(kProductName)); });
    proc.step(126, [&] { window.setWindowIcon(applicationIcon()); });
    proc.step(126, [&] { window.setAppTitle(appTitleFor(QString::fromLatin1(kProductName))); });

    // The header text comes from the list's model; the column only needs its width.
    proc.step(
        130, [&] { window.fileListView().setColumnWidth(0, window.twips(kListColumnWidthTwips)); });

    proc.step(132,
              [&] { window.widthEdit().setText(readSetting(settings, setting::ShadowWidth)); });
    proc.step(134, [&] {
        window.bmpOption().setChecked(settingToBool(readSetting(settings, setting::Option1)));
    });
    proc.step(136, [&] {
        window.jpgOption().setChecked(settingToBool(readSetting(settings, setting::Option2)));
    });
    // A store an older version wrote has no format name; the two options above stand then.
    proc.step(137, [&] {
        const QString name = readSetting(settings, setting::SaveFormat);
        if (const OutputFormat* format = name.isEmpty() ? nullptr : outputFormatNamed(name))
            window.selectOutputFormat(*format);
    });
    proc.step(138, [&] {
        // The default is worked out before the store is read, so a desktop that cannot be found
        // is reported, and Text2 keeps its text, even when a folder is stored.
        const QString desktop = getDesktopFolder(*services.desktop);
        window.outputFolderEdit().setText(readSetting(settings, setting::OutputFolder, desktop));
    });
}

}  // namespace penumbrix
