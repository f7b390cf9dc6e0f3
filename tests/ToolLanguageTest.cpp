// orbisight-scan in the user's language: with a German locale its help, its usage errors and
// its report are German, while what scripts read (the options, the exact bytes, the JSON
// keys, the exit statuses) stays the same as in English.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the scanner binary as a child process under a German and a C locale and checks translated
// wording beside the values that must not vary. The tests get both runs through runIn, which
// returns the exit status and the two output streams decoded as UTF-8. A crashed child yields
// status -1, which matches none of the expected statuses. The fixture's SetUp skips a test when
// the German locale is not installed, so a missing locale does not count as a failure.
struct Outcome {
    int status = -1;
    QString out, err;
};

// The scanner run with `locale` as the only language setting of its environment.
Outcome runIn(const QString& locale, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, so an inherited LC_ALL=C would keep the
    // German run English. keys() returns a separate list, so removing entries inside the loop is
    // fine.
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANGUAGE"))
            env.remove(name);
    env.insert(QStringLiteral("LANG"), locale);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORBISIGHT_SCAN_BIN), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

const QString german = QStringLiteral("de_DE.UTF-8");
const QString english = QStringLiteral("C");

bool germanLocaleInstalled()
{
    QProcess p;
    p.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    p.waitForFinished(10000);
    // Multiline mode anchors the pattern to each listed line: "de_DE.utf8" and "de_DE.UTF-8" both
    // match, while plain "de_DE" does not. If the command prints nothing, the result is false and
    // the tests are skipped.
    return QString::fromLatin1(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("^de_DE\\.utf-?8$"),
                                                                                        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption));
}

// The options a help text lists, one entry a line indented by two spaces.
QStringList listedOptions(const QString& help)
{
    QStringList options;
    // The capture ends at the first character that is neither a lower-case letter nor a hyphen, so
    // "  --depth N" gives "--depth". Lines indented deeper are ignored.
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption).globalMatch(help))
        options << m.captured(1);
    return options;
}

class ToolLanguage : public testing::Test {
protected:
    void SetUp() override
    {
        if (!germanLocaleInstalled())
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    }
};

TEST_F(ToolLanguage, HelpIsGermanWithTheSameOptionsAndShape)
{
    const Outcome de = runIn(german, {QStringLiteral("--help")});
    const Outcome en = runIn(english, {QStringLiteral("--help")});
    ASSERT_EQ(de.status, 0) << de.err.toStdString();
    for (const char* words : {"Aufruf: orbisight-scan [Optionen] PATH", "Misst den belegten Speicherplatz",
                              "die eingehängten Datenträger auflisten", "diesen Text zeigen"})
        EXPECT_TRUE(de.out.contains(QString::fromUtf8(words))) << words << "\n" << de.out.toStdString();
    EXPECT_FALSE(de.out.contains(QStringLiteral("show this text")));
    EXPECT_TRUE(en.out.startsWith(QStringLiteral("Usage: orbisight-scan [options] PATH\n"))) << en.out.toStdString();
    EXPECT_EQ(listedOptions(de.out), listedOptions(en.out));
    // Two empty lists would pass the comparison above, so the count proves that options were
    // found. It must change whenever an option is added or removed.
    EXPECT_EQ(listedOptions(en.out).size(), 20);
}

TEST_F(ToolLanguage, UsageErrorsAreGermanWithTheSameStatus)
{
    struct Case {
        QStringList args;
        const char* said;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "orbisight-scan: unbekannte Option „--bogus“ (siehe --help)\n"},
        {{QStringLiteral("--depth"), QStringLiteral("x"), QStringLiteral("/tmp")},
         "orbisight-scan: --depth muss eine ganze Zahl von 0 bis 4096 sein, nicht „x“ (siehe --help)\n"},
        {{}, "orbisight-scan: kein PATH zum Scannen (siehe --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome de = runIn(german, c.args);
        EXPECT_EQ(de.status, 2) << c.said;
        // The whole error stream is compared, so an extra line or a changed quotation mark fails.
        EXPECT_EQ(de.err, QString::fromUtf8(c.said));
        EXPECT_EQ(runIn(english, c.args).status, 2) << c.said;
    }
}

TEST_F(ToolLanguage, ReportIsGermanWhileItsNumbersAndJsonStay)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300000, 'x'));
    // Closing flushes the file, so both child processes measure its full contents.
    file.close();
    const QStringList args{QStringLiteral("--quiet"), dir.path()};
    const Outcome de = runIn(german, args), en = runIn(english, args);
    ASSERT_EQ(de.status, 0) << de.err.toStdString();
    for (const char* words : {"  gesamt ", "  Objekte ", "  nicht lesbar  0 Ordner\n", "  Dauer "})
        EXPECT_TRUE(de.out.contains(QString::fromUtf8(words))) << words << "\n" << de.out.toStdString();
    // The exact bytes are plain digits in both languages, as scripts compare them with du's.
    const QRegularExpression bytes(QStringLiteral("\\((\\d+) [Bb]ytes\\)"));
    const QString deBytes = bytes.match(de.out).captured(1), enBytes = bytes.match(en.out).captured(1);
    // If neither report matched, both captures would be empty and equal. Digits with grouping,
    // such as "303,104", do not match either.
    EXPECT_FALSE(enBytes.isEmpty()) << en.out.toStdString();
    EXPECT_EQ(deBytes, enBytes);
    EXPECT_TRUE(en.out.contains(QStringLiteral("  total ")));

    const QStringList json{QStringLiteral("--json"), dir.path()};
    QJsonObject deJson = QJsonDocument::fromJson(runIn(german, json).out.toUtf8()).object();
    QJsonObject enJson = QJsonDocument::fromJson(runIn(english, json).out.toUtf8()).object();
    // Output that fails to parse becomes an empty object, and two of those would compare equal.
    ASSERT_FALSE(enJson.isEmpty());
    // The runs are separate, so this value may differ between them; every other key and value must
    // agree.
    deJson.remove(QStringLiteral("seconds"));
    enJson.remove(QStringLiteral("seconds"));
    EXPECT_EQ(deJson, enJson);
}

} // namespace
