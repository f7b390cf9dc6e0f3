#pragma once
// The window's dark appearance, forced whatever the desktop's theme.

#include <QPalette>

class QApplication;

// The interface colours as a widget palette: the window's background, panels, text,
// the accent for selections and dark tooltips.
QPalette darkPalette();

// Fusion with the dark palette, for the application and for its tooltips, which Qt draws
// with a palette of their own taken from the desktop (light on most desktops).
void applyDarkAppearance(QApplication& app);
