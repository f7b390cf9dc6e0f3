#pragma once
// The window's dark appearance, forced whatever the desktop's theme.

#include <QColor>
#include <QPalette>

class QApplication;

// The interface colours as a widget palette: the window's background, panels, text,
// the accent for selections and dark tooltips.
QPalette darkPalette();

// The outline of check boxes and radio buttons, readable on the window's backgrounds.
QColor indicatorOutline();

// Fusion (its indicators outlined) with the dark palette, for the application and for its tooltips, which Qt draws
// with a palette of their own taken from the desktop (light on most desktops).
void applyDarkAppearance(QApplication& app);
