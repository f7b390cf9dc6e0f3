// Runs every test of one program inside a Qt application object. The widgets' tests get a
// QApplication on the offscreen platform, so they may paint and use widgets without a display;
// the model's tests get a QCoreApplication, which is all the model may need. Both have timers
// and queued calls.
#ifdef ORBISIGHT_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "Model/base/Translations.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ORBISIGHT_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // The tests run without LANG, so this is the English catalogue with its plural forms.
    installTranslations();
    return RUN_ALL_TESTS();
}
