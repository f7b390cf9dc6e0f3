#pragma once

#include <QLocale>

// Loads the program's catalogue for the locale's languages (English, with its plural forms, when
// none is there) and Qt's own for its dialogs, once per process. The catalogues are built into
// the program; Qt's come from its translations folder when installed.
void installTranslations(const QLocale& locale = QLocale());
