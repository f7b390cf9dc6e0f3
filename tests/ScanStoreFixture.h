#pragma once
// A scan store in a folder of its own for each test, with what the tests read of it: the
// paths it lists, its index as text, its files; and scans made to be saved, dated.

#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"

#include "TestTrees.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class ScanStoreTest : public ::testing::Test {
protected:
    static ScanResult result(const QString& path, std::int64_t size = 70000)
    {
        auto tree = makeTree(dir(path.toStdString(), {file("a", size)}, 4096));
        tree->setTitle(tree->root(), QStringLiteral("title"));
        return ScanResult(tree, path, std::nullopt, 2, size, QStringLiteral("title"));
    }
    void save(const ScanResult& r)
    {
        store().save(r);
        store().waitForWrites();
    }
    QStringList paths()
    {
        QStringList out;
        for (const auto& e : store().loadIndex())
            out << e.path;
        return out;
    }
    QString indexFile() const { return store().folder() + QStringLiteral("/index.json"); }
    QByteArray indexText() const
    {
        QFile f(indexFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void writeIndex(const QByteArray& text) const
    {
        QFile f(indexFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray contents(const QString& name)
    {
        QFile f(store().folder() + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QStringList files() { return QDir(store().folder()).entryList(QDir::Files, QDir::Name); }
    int scanFiles() const
    {
        return int(QDir(store().folder()).entryList({QStringLiteral("*.obscan")}, QDir::Files).size());
    }

    ScanStore& store() const { return *store_; }
    // Starts over with a store in `folder`, which is made first so that tests can write into it.
    void useStore(const QString& folder)
    {
        QDir().mkpath(folder);
        store_ = std::make_unique<ScanStore>(folder);
    }
    void SetUp() override { useStore(home.path() + "/Orbisight/Scans"); }

    QTemporaryDir home;
    std::unique_ptr<ScanStore> store_;
};

inline const QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime(12, 0), Qt::UTC); }

inline ScanResult dated(const QString& path, const QDateTime& date, std::int64_t size = 70000,
                        std::optional<QString> importedFrom = std::nullopt, ScanRules rules = {})
{
    auto tree = makeTree(dir(path.toStdString(), {file("a", size), dir("d", {file("b", 8192)}, 4096)}, 4096));
    return ScanResult(tree, path, std::nullopt, 0, size, QStringLiteral("t"), date, std::nullopt, std::move(rules),
                      std::move(importedFrom));
}

// The reason a save gave, or nothing when it went well.
inline std::optional<QString> saved(ScanStore& store, ScanStore::Encoded encoded)
{
    std::optional<QString> why;
    store.save(std::move(encoded), [&](const QString& reason) { why = reason; });
    store.waitForWrites();
    return why;
}

} // namespace
