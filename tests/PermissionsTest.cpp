/*
 * Checks which paths Permissions::isProtected refuses to give up. The table test passes made-up
 * places, so its answers do not hang on the machine, and a second test passes empty places. The
 * last test builds Places::current() from the real process, with XDG_CONFIG_HOME pointed at a
 * temporary folder. That variable has to be set before current() is called and stay set through
 * the calls that name no places.
 */
#include "Model/deletion/Permissions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The Music folder lies outside the home on purpose: it can be protected just because it is
// listed, not because of where it is.
Permissions::Places alice()
{
    Permissions::Places places;
    places.home = QStringLiteral("/home/alice");
    places.executable = QStringLiteral("/opt/orbisight/bin/orbisight");
    places.userFolders = {QStringLiteral("/home/alice/Schreibtisch"), QStringLiteral("/home/alice/Videos"),
                          QStringLiteral("/data/alice/Music")};
    return places;
}

// Sets an environment variable for the life of a test.
struct ScopedEnv {
    QByteArray name, old;
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // tells the destructor which it was.
    bool had;
    ScopedEnv(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~ScopedEnv() { had ? qputenv(name.constData(), old) : qunsetenv(name.constData()); }
};

} // namespace

TEST(Permissions, ProtectsRootSystemAndStandardFoldersButNotTheirContents)
{
    // Neighbouring rows mark the edges of a rule. "/usr/lib" is protected but "/usr/local/bin" is
    // not, though "/usr/local" itself is. "/usrx" and "/Systemx" fail if a bare prefix is enough
    // to match, and "/HOME" fails if case is ignored.
    const std::pair<const char*, bool> cases[] = {
        {"/", true}, {"/home", true}, {"/home/alice", true}, {"/home/bob", false},
        {"/Users/someone", false}, {"/HOME", false},
        {"/home/alice/Documents", true}, {"/home/alice/Documents/Projects", false},
        {"/home/alice/Downloads", true}, {"/home/alice/Movies", true}, {"/home/alice/Library", true},
        {"/home/alice/.config", true}, {"/home/alice/.config/app", false},
        {"/home/alice/.local", true}, {"/home/alice/.local/share", true},
        {"/home/alice/.local/share/Trash", false},
        {"/home/alice/Schreibtisch", true}, {"/home/alice/Videos", true}, {"/data/alice/Music", true},
        {"/data/alice/Music/Old", false},
        {"/System/Library/Fonts", true}, {"/Systemx", false},
        {"/private/tmp", false}, {"/private/etc/hosts", true},
        {"/usr", true}, {"/usr/lib", true}, {"/usr/local", true}, {"/usr/local/bin", false}, {"/usrx", false},
        {"/etc", true}, {"/etc/fstab", true}, {"/var", true}, {"/var/cache/apt", false},
        {"/var/lib/dpkg/status", true}, {"/lib/x86_64-linux-gnu", true}, {"/proc/1", true},
        {"/run", true}, {"/run/user/1000", true}, {"/run/media", true},
        {"/run/media/alice/STICK", false}, {"/run/media/alice/STICK/old", false},
        {"/mnt", true}, {"/mnt/data", false}, {"/tmp", true}, {"/tmp/build", false},
        {"/opt", true}, {"/opt/orbisight/bin/orbisight", true}, {"/opt/orbisight/bin", false},
    };
    const Permissions::Places places = alice();
    for (const auto& [path, isProtected] : cases)
        EXPECT_EQ(Permissions::isProtected(QString::fromUtf8(path), places), isProtected) << path;
}

TEST(Permissions, UnknownPlacesProtectNothingExtra)
{
    // With an empty home, joining it to "/Documents" gives "/Documents", a path at the root that
    // must not become protected by accident.
    const Permissions::Places none;
    EXPECT_FALSE(Permissions::isProtected(QString(), none));
    EXPECT_FALSE(Permissions::isProtected(QStringLiteral("/Documents"), none));
    EXPECT_FALSE(Permissions::isProtected(QStringLiteral("/.config"), none));
}

TEST(Permissions, CurrentPlacesFollowTheUserAndTheProcess)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QFile dirs(config.filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
               "XDG_PUBLICSHARE_DIR=\"$HOME/Öffentlich\"\n"
               "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    // Closing flushes the buffered lines to disk, where current() can read them.
    dirs.close();
    // Declared after the folder, so it is destroyed first: the variable is restored before the
    // folder it names is removed.
    ScopedEnv env("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    const Permissions::Places places = Permissions::Places::current();
    const QString home = QDir::homePath();
    EXPECT_EQ(places.home, home);
    EXPECT_EQ(places.executable, QCoreApplication::applicationFilePath());
    for (const char* folder : {"/Schreibtisch", "/Öffentlich", "/Vorlagen"})
        EXPECT_TRUE(places.userFolders.contains(home + QString::fromUtf8(folder))) << folder;

    EXPECT_TRUE(Permissions::isProtected(home));
    EXPECT_TRUE(Permissions::isProtected(home + "/Schreibtisch"));
    EXPECT_TRUE(Permissions::isProtected(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(Permissions::isProtected(home + "/Schreibtisch/notes"));
}
