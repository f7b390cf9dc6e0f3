#pragma once
// What assistive technology (a screen reader, through Qt's AT-SPI bridge) learns of the
// custom widgets: the ring chart as a tree whose items are the segments drawn, each named as
// the sidebar names its row, and the selection and focus as they change.

#include <QString>

#include <cstdint>

class FSNode;
class SunburstView;

// "Documents, folder, 12.4 GB, 3 % of home": an item as a screen reader says it, with its
// share of `whole` (the folder in view).
QString spokenItem(const FSNode* node, const FSNode* whole);

// Registers the interfaces of the custom widgets with Qt; once, before the window shows.
void installAccessibility();

// Tells assistive technology that the chart's selected segment changed.
void announceSelection(SunburstView* chart);
