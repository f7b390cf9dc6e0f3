// The model's own texts in German: notices, reasons and sidebar words come from the German
// catalogue, plural forms with the count, while what the model keeps (the hidden space's name)
// stays as it is stored.
#include "Model/changes/ScanChanges.h"
#include "Model/interchange/ExportReader.h"
#include "Model/tree/SharedText.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/Unreadable.h"
#include "Model/walk/Volumes.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The model's answer while the German catalogue and locale are in force.
QString inGerman(const std::function<QString()>& text)
{
    // A failed load is an EXPECT because gtest's ASSERT macros need a function returning void; the
    // text then comes out untranslated.
    QTranslator german;
    EXPECT_TRUE(german.load(QStringLiteral("orbisight_de"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&german);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Must run between the two switches: the translator supplies the words, the default locale the
    // digit grouping, as in 1.234. The locale goes back to C afterwards, whatever it was before.
    const QString shown = text();
    QLocale::setDefault(QLocale::c());
    QCoreApplication::removeTranslator(&german);
    return shown;
}

QString compressed(std::int32_t files)
{
    SharedBytes shared;
    shared.setCompressed(files, 1);
    return SharedText::compressed(shared);
}

QString emptyExportRead()
{
    // Nothing is written to this in-memory file, so its length is zero and the reader is at the
    // end from the start.
    const int fd = ::memfd_create("empty-export", MFD_CLOEXEC);
    const QString error = ExportReader::read(fd).error;
    ::close(fd);
    return error;
}

TEST(ModelTranslations, NoticesAndReasonsComeOutGerman)
{
    ScanRules apparent;
    apparent.measure = ScanRules::Measure::apparentSize;
    VolumeInfo stick;
    stick.path = QStringLiteral("/media/stick");
    stick.isRemovable = true;
    // Each case holds a function, not a finished string, because the words are chosen when the
    // text is built and the translator is installed only inside inGerman. The lambdas refer to
    // apparent and stick, which outlive the loop.
    const struct {
        const char* what;
        std::function<QString()> text;
        const char* german;
    } cases[] = {
        {"a refused comparison", [&] { return rulesDiffer(apparent, ScanRules{}).value_or(QString()); },
         "kein Vergleich: Der vorige Scan hat scheinbare Größen gemessen"},
        {"a new item", [] { return changeText(ItemChange{0, 10, true}).value_or(QString()); }, "neu"},
        {"why a folder was unreadable", [] { return UnreadableFolder{"/x", UnreadableFolder::Reason::permission}.why(); },
         "Zugriff verweigert"},
        {"a disk's kind", [&] { return stick.kindWord(); }, "Wechseldatenträger"},
        {"an import's fault", emptyExportRead, "die Datei ist leer"},
        {"one file, singular", [] { return compressed(1); },
         "1 komprimierte Datei unkomprimiert gezeigt: Für ihre wirkliche Größe braucht es Administratorrechte"},
        {"many files, plural, grouped the German way", [] { return compressed(1234); },
         "1.234 komprimierte Dateien unkomprimiert gezeigt: Für ihre wirkliche Größe braucht es Administratorrechte"},
    };
    // A text the model does not give has become an empty string through value_or, so it fails the
    // comparison here instead of throwing.
    for (const auto& c : cases)
        EXPECT_EQ(inGerman(c.text), QString::fromUtf8(c.german)) << c.what;
}

TEST(ModelTranslations, EnglishKeepsItsWordsAndWhatIsStoredStaysAsStored)
{
    EXPECT_EQ(compressed(1), QStringLiteral("1 compressed file shown uncompressed: its real size needs administrator rights"));
    EXPECT_EQ(compressed(2), QStringLiteral("2 compressed files shown uncompressed: their real size needs administrator rights"));
    EXPECT_EQ(inGerman([] { return QString::fromLatin1(HiddenSpace::name); }), QStringLiteral("hidden space"));
    // The constant is also the lookup key: if its wording changes but the catalogue's does not,
    // translate returns the source text and this fails.
    EXPECT_EQ(inGerman([] { return QCoreApplication::translate("HiddenSpace", HiddenSpace::name); }),
              QStringLiteral("verborgener Platz"));
}

} // namespace
