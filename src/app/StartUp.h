// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

namespace penumbrix {

class MainWindow;

// Files beside the program that start-up reads; both are optional.
inline constexpr char kSkinFile[] = "x/o.cjs";
inline constexpr char kHandCursorFile[] = "HAND-M.CUR";
// Width of the file list's one column, in twips.
inline constexpr int kListColumnWidthTwips = 7000;

// Form_Load: themes the window when a skin is present, loads the hand pointer, now and
// then opens the home page, builds the sample record when it is missing or names a folder
// that is gone, sets caption, icon and application title, sizes the list's column and
// restores the four choices.
// Each step runs under its line label; a failing step is reported (location Form_Load)
// and start-up goes on. Run once, before the window is first shown. Uses the window's services.
void formLoad(MainWindow& window);

// ApplySkin: when <program folder>/x/o.cjs exists, gives the window, its frames and
// option buttons the desktop's button-face colour (or, on a desktop whose button face would
// hide dark text, the plain look's own) and applies the file as a Qt style sheet, after a rule
// that gives frames that colour.
// Throws AppError 75 when the file exists but cannot be read.
void applySkin(MainWindow& window);

// The program's own icon (also installed for the desktop's menus).
QIcon applicationIcon();

}  // namespace penumbrix
