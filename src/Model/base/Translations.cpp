/*
 * Installs up to two translators on the running application, the program's own and then Qt's,
 * which Qt searches first because it was installed last.
 */
#include "Model/base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installTranslations(const QLocale& locale)
{
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    // Set only once an application exists, so a call made too early changes nothing and a later
    // one can still install.
    installed = true;
    auto* own = new QTranslator(QCoreApplication::instance());
    // For de_AT this tries orbisight_de_AT before the shorter orbisight_de.
    if (!own->load(locale, QStringLiteral("orbisight"), QStringLiteral("_"), QStringLiteral(":/translations")))
        (void)own->load(QStringLiteral("orbisight_en"), QStringLiteral(":/translations"));
    QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}
