// Orbisight: where the space on a disk went, as a ring chart.
#include "App/MainWindow.h"
#include "App/StartTiming.h"
#include "Model/session/AppModel.h"
#include "Model/walk/HomeFolder.h"
#include "Model/deletion/Permissions.h"
#include "Model/store/ScanStore.h"
#include "Model/base/Translations.h"
#include "Model/interchange/RemoteCommand.h"
#include "Platform/AskpassDialog.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/Preferences.h"
#include "Platform/QtScheduler.h"
#include "Platform/StoreWatch.h"
#include "Platform/SystemEvents.h"
#include "Platform/TrashFiles.h"
#include "Views/controls/Appearance.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

// Without a desktop the icon theme is "hicolor", which lacks folders and disks.
void ensureIconTheme()
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
}

// How long quitting waits: a cancelled walk stops within moments, and a volume list
// waits on a hung mount at most MountProbe::answerLimit.
constexpr int backgroundGraceMs = 3000;
constexpr int writesLimitMs = 5000;

const char* const usage =
    "Usage: orbisight [PATH]\n"
    "       orbisight --scan PATH\n"
    "\n"
    "Shows where the space on a disk went, as a ring chart.\n"
    "\n"
    "  PATH          scan PATH right after start\n"
    "  --scan PATH   the same\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

// Answers --help and --version before Qt is started, so that they work without a display.
void answerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (a == "--version") {
            std::printf("orbisight %s\n", ORBISIGHT_VERSION);
            std::exit(0);
        }
    }
}

bool isSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// The platform Qt will use: "-platform NAME" on the command line, else QT_QPA_PLATFORM.
std::string_view platformName(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            return argv[i + 1];
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env ? env : "";
}

// Without a display Qt aborts with advice to reinstall; say plainly what is missing. Only
// the desktop platforms (the default, X11 and Wayland) need one; offscreen, minimal, vnc
// and the framebuffer ones do not.
void requireDisplay(int argc, char** argv)
{
    const std::string_view platform = platformName(argc, argv);
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland"))
        return;
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return;
    std::fputs("orbisight: no display to show the window on (DISPLAY is not set)\n", stderr);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    answerInformationOptions(argc, argv);
    requireDisplay(argc, argv);
    ensureHome();
    QApplication app(argc, argv);
    installTranslations();
    if (std::getenv(RemoteCommand::askpassMark) && argc == 2) {   // ssh asks a question of a server scan
        applyDarkAppearance(app);
        return answerSshQuestion(QString::fromLocal8Bit(argv[1]));
    }
    QApplication::setApplicationName(QStringLiteral("Orbisight"));
    QApplication::setOrganizationName(QStringLiteral("Orbisight"));
    // The desktop entry's name, by which a Wayland compositor gives the window its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orbisight.Orbisight"));
    QApplication::setQuitOnLastWindowClosed(true);
    applyDarkAppearance(app);
    ensureIconTheme();

    QtScheduler scheduler;
    LinuxDesktop desktop;
    TrashFiles files;
    SettingsPreferences preferences;
    LinuxSystemEvents events;
    ScanStore store(ScanStore::defaultFolder());
    Services services{scheduler, desktop, files, preferences, events, store, &VolumeInfo::load, &Permissions::hasFullDiskAccess};
    FolderStoreWatch storeWatch(store.folder());
    services.storeWatch = &storeWatch;
    int status = 0;
    {
        // The arguments' own bytes, as Qt left them: as text a path that is not UTF-8 is lost.
        AppModel model(services, CommandLine(argc, argv));   // cancels a running walk when it goes
        MainWindow window(model, desktop);
        desktop.setDialogParent(&window);
        StartTiming::watchIfAsked(model);
        window.show();
        status = app.exec();
    }
    // Background work reports through the scheduler: let it end before the scheduler goes,
    // and let a scan saved just before quitting land on disk. A walk stuck in the kernel
    // on a mount that hangs never ends, nor does a write to a data folder on one: past a
    // short wait the process ends without them, skipping the destructors those threads
    // still rely on. Settings are written as they change, so only stdio is left to flush.
    const bool settled = scheduler.waitForBackground(backgroundGraceMs);
    const bool written = store.waitForWrites(writesLimitMs);
    if (!settled || !written) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
