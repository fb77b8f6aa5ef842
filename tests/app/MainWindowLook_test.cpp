// SPDX-License-Identifier: MIT
// The window's captions and texts stay legible whatever colours the desktop hands the program.
#include "app/MainWindow.h"

#include "app/FileListView.h"
#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "support/PlatformFakes.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace penumbrix {
namespace {

// A dark desktop theme's palette, as the platform hands it to the application.
QPalette darkDesktop() {
    // Light text on dark grounds across all the usual roles.
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb colour) { p.setColor(role, colour); };
    set(QPalette::Window, 0x2B2B2B);
    set(QPalette::WindowText, 0xF0F0F0);
    set(QPalette::Base, 0x1E1E1E);
    set(QPalette::AlternateBase, 0x262626);
    set(QPalette::Text, 0xF0F0F0);
    set(QPalette::PlaceholderText, 0x9A9A9A);
    set(QPalette::Button, 0x353535);
    set(QPalette::ButtonText, 0xF0F0F0);
    set(QPalette::BrightText, 0xFF5050);
    set(QPalette::Light, 0x505050);
    set(QPalette::Midlight, 0x404040);
    set(QPalette::Mid, 0x303030);
    set(QPalette::Dark, 0x202020);
    set(QPalette::Shadow, 0x000000);
    set(QPalette::Highlight, 0x3D7AD6);
    set(QPalette::HighlightedText, 0xFFFFFF);
    set(QPalette::ToolTipBase, 0x353535);
    set(QPalette::ToolTipText, 0xF0F0F0);
    // Disabled text gets a mid grey, so disabled controls also carry dark-desktop colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7A7A7A));
    return p;
}

// A light desktop whose button face is a warm grey, to tell it from white and from ours.
QPalette warmLightDesktop() {
    // Starts from the style's standard light palette and changes only the button face.
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Button, QColor(0xE8DCC8));
    return p;
}

// Sets the application's palette while it lives.
class DesktopPalette {
  public:
    // Saves the application palette before replacing it, and restores it on destruction. Copying
    // is deleted so that the restore happens exactly once.
    explicit DesktopPalette(const QPalette& p) : m_old(QApplication::palette()) {
        QApplication::setPalette(p);
    }
    ~DesktopPalette() { QApplication::setPalette(m_old); }
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;

  private:
    QPalette m_old;
};

// Relative luminance as in sRGB and WCAG: each channel is linearised, then weighted. White gives 1
// and black 0.
double luminance(QColor c) {
    const auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// WCAG contrast ratio, from 1 to 21; white on black is 1.05 / 0.05 = 21. The 4.5 threshold used
// below is the WCAG AA level for normal text.
double contrast(QColor a, QColor b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// How far text in `area` stands out: the strongest contrast between a pixel there and the
// colour most of the area has (the ground). The core pixels of a glyph reach the text colour.
struct Ink {
    QColor ground;
    double contrast = 1;
};
Ink inkIn(const QImage& shown, QRect area) {
    // Conversion to RGB32 makes every pixel fully opaque, so equal colours compare equal as QRgb.
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    // The area is clipped to the image. If nothing is left, the default Ink with contrast 1 is
    // returned, which fails any check of 4.5 or more.
    area &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    if (counts.empty()) return {};
    // The ground is the most frequent colour. On a tie, max_element keeps the first in the map's
    // QRgb order.
    const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    Ink ink{QColor(ground), 1};
    // Compares every distinct colour with the ground; antialiased edges count too, but the maximum
    // comes from the glyph cores.
    for (const auto& [rgb, n] : counts)
        ink.contrast = std::max(ink.contrast, contrast(rgb, ground));
    return ink;
}

QRect radioLabel(QRadioButton& r) {
    // Fills the option the way the style reads it, so the rect returned covers the text beside the
    // indicator.
    QStyleOptionButton opt;
    opt.initFrom(&r);
    opt.text = r.text();
    return r.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &r);
}

QRect groupLabel(QGroupBox& box) {
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    // Frame and label sub-controls are set so the style places the title as it would when painting
    // the box.
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
}

// A text-bearing part of the window: the widget to paint and where its text lies.
struct TextArea {
    const char* name;
    // Picks the widget to grab from the window.
    std::function<QWidget&(MainWindow&)> widget;
    // Gives the text's rect in that widget's own coordinates, matching its grab.
    std::function<QRect(QWidget&)> area;
};

// Shrinks the rect by margin on every side to skip frame edges; margin 3 turns a 100 by 30 rect
// into 94 by 24 at (3, 3).
QRect inner(QWidget& w, int margin) { return w.rect().adjusted(margin, margin, -margin, -margin); }

const TextArea kTexts[] = {
    {"Option1", [](MainWindow& w) -> QWidget& { return w.bmpOption(); },
     [](QWidget& w) { return radioLabel(static_cast<QRadioButton&>(w)); }},
    {"Option2", [](MainWindow& w) -> QWidget& { return w.jpgOption(); },
     [](QWidget& w) { return radioLabel(static_cast<QRadioButton&>(w)); }},
    {"Option3", [](MainWindow& w) -> QWidget& { return w.pngOption(); },
     [](QWidget& w) { return radioLabel(static_cast<QRadioButton&>(w)); }},
    {"Option4", [](MainWindow& w) -> QWidget& { return w.webpOption(); },
     [](QWidget& w) { return radioLabel(static_cast<QRadioButton&>(w)); }},
    {"Frame1", [](MainWindow& w) -> QWidget& { return w.saveOptionsFrame(); },
     [](QWidget& w) { return groupLabel(static_cast<QGroupBox&>(w)); }},
    {"Frame2", [](MainWindow& w) -> QWidget& { return w.widthFrame(); },
     [](QWidget& w) { return groupLabel(static_cast<QGroupBox&>(w)); }},
    {"Frame3", [](MainWindow& w) -> QWidget& { return w.outputFolderFrame(); },
     [](QWidget& w) { return groupLabel(static_cast<QGroupBox&>(w)); }},
    {"Text1", [](MainWindow& w) -> QWidget& { return w.widthEdit(); },
     [](QWidget& w) { return inner(w, 3); }},
    {"Text2", [](MainWindow& w) -> QWidget& { return w.outputFolderEdit(); },
     [](QWidget& w) { return inner(w, 3); }},
    {"ListView1 row", [](MainWindow& w) -> QWidget& { return *w.fileListView().viewport(); },
     [](QWidget& w) {
         // The widget here is the viewport, and its parent is the tree view. visualRect is in
         // viewport coordinates, which matches grabbing the viewport. A first row must exist; the
         // test adds one.
         auto& view = static_cast<QTreeView&>(*w.parentWidget());
         return view.visualRect(view.model()->index(0, 0));
     }},
    {"ListView1 header", [](MainWindow& w) -> QWidget& { return *w.fileListView().header(); },
     [](QWidget& w) { return inner(w, 2); }},
    {"PushButton2", [](MainWindow& w) -> QWidget& { return w.startButton(); },
     [](QWidget& w) { return inner(w, 4); }},
    {"PushButton7", [](MainWindow& w) -> QWidget& { return w.browseOutputButton(); },
     [](QWidget& w) { return inner(w, 3); }},
    {"ProgressBar1", [](MainWindow& w) -> QWidget& { return w.progressBar(); },
     [](QWidget& w) { return inner(w, 3); }},
};

struct LookCase {
    const char* name;
    bool skin;
    // Covers both a palette in place at startup and a palette change reaching an already built
    // window.
    bool darkBeforeStart;  // else the desktop turns dark while the window is open
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class DarkDesktopLook : public test::WindowFixture,
                        public ::testing::WithParamInterface<LookCase> {};

TEST_P(DarkDesktopLook, EveryTextStandsOutFromItsGround) {
    const LookCase& c = GetParam();
    if (c.skin) {
        // The build's skin file is copied to x/o.cjs in the program folder before startUp.
        QFile skin(QStringLiteral(PENUMBRIX_SKIN_FILE));
        ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
        test::writeAll(fakes.programDir.filePath(QStringLiteral("x/o.cjs")), skin.readAll());
    }
    // std::optional lets the palette begin at either moment while still being restored when the
    // test ends.
    std::optional<DesktopPalette> dark;
    if (c.darkBeforeStart) dark.emplace(darkDesktop());
    MainWindow& window = startUp();
    window.fileList().addFileRow(QStringLiteral("/home/ann/Pictures/harbour.jpg"));
    if (!c.darkBeforeStart) dark.emplace(darkDesktop());
    shown();
    // Confirms that the dark palette is in effect before anything is measured.
    ASSERT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(0xF0F0F0));

    for (const TextArea& t : kTexts) {
        SCOPED_TRACE(t.name);
        QWidget& w = t.widget(window);
        const QRect area = t.area(w);
        ASSERT_FALSE(area.isEmpty());
        // Only the text's area of the grabbed widget is measured.
        const Ink ink = inkIn(w.grab().toImage(), area);
        EXPECT_GE(ink.contrast, 4.5) << "ground " << ink.ground.name().toStdString();
    }
    // The surfaces keep a light ground, white without a skin.
    const QImage surface = window.grab().toImage();
    // A pixel just inside the window corner stands for the window surface.
    const QColor ground = surface.pixelColor(3, 3);
    if (!c.skin) {
        EXPECT_EQ(ground, QColor(Qt::white));
    }
    EXPECT_GT(luminance(ground), 0.5) << ground.name().toStdString();
    const QImage option = window.bmpOption().grab().toImage();
    // Sampled near the right edge at mid height, past the label, where only the ground shows.
    const QColor optionGround = option.pixelColor(option.width() - 2, option.height() / 2);
    EXPECT_GT(luminance(optionGround), 0.5) << optionGround.name().toStdString();
}

// Both moments of turning dark, each with and without the skin.
INSTANTIATE_TEST_SUITE_P(Desktops, DarkDesktopLook,
                         ::testing::Values(LookCase{"plainDarkAtStart", false, true},
                                           LookCase{"plainTurnsDark", false, false},
                                           LookCase{"skinnedDarkAtStart", true, true},
                                           LookCase{"skinnedTurnsDark", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

using SkinLook = test::WindowFixture;

// On a light desktop the skin's surfaces take the desktop's own button face.
TEST_F(SkinLook, TakesALightDesktopsButtonFace) {
    QFile skin(QStringLiteral(PENUMBRIX_SKIN_FILE));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    test::writeAll(fakes.programDir.filePath(QStringLiteral("x/o.cjs")), skin.readAll());
    // Stays in effect through startup and painting, and is restored when the test ends.
    const DesktopPalette light(warmLightDesktop());
    MainWindow& window = startUp();
    shown();
    for (QRadioButton* option : {&window.bmpOption(), &window.jpgOption()}) {
        const QImage painted = option->grab().toImage();
        // The option's ground must equal the desktop's button face exactly, not merely a light
        // colour.
        EXPECT_EQ(painted.pixelColor(painted.width() - 2, painted.height() / 2), QColor(0xE8DCC8))
            << option->objectName().toStdString();
        EXPECT_GE(inkIn(painted, radioLabel(*option)).contrast, 4.5);
    }
    for (QGroupBox* frame :
         {&window.saveOptionsFrame(), &window.widthFrame(), &window.outputFolderFrame()}) {
        const QImage painted = frame->grab().toImage();
        // Sampled 6 pixels in from the bottom-right corner, inside the frame border.
        EXPECT_EQ(painted.pixelColor(painted.width() - 6, painted.height() - 6), QColor(0xE8DCC8))
            << frame->objectName().toStdString();
    }
}

}  // namespace
}  // namespace penumbrix
