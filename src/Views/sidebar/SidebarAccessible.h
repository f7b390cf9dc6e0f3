#pragma once
// What assistive technology learns of the sidebar: its rows are list items, and the row the
// keyboard is on (an item or the smaller objects) is the sidebar's focused child.

// Registers the sidebar's interfaces with Qt; once, before the first sidebar is made.
void installSidebarAccessibility();
