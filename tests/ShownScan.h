#pragma once
// A model showing a scan made from a tree shape, as the sidebar's tests need it.

#include "FakeServices.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

class ShownScan : public ::testing::Test {
protected:
    // Opens `root` as the scan on screen, past its intro.
    AppModel& open(const Shape& root, std::optional<VolumeInfo> volume = std::nullopt, std::int64_t unreadable = 0,
                   bool fullDiskAccess = true)
    {
        Services services = world.services();
        services.hasFullDiskAccess = [fullDiskAccess] { return fullDiskAccess; };
        model = std::make_unique<AppModel>(services, QStringList{QStringLiteral("orbisight")});
        tree = makeTree(root);
        const QString path = QString::fromStdString(root.name);
        model->open(std::make_shared<ScanResult>(tree, path, volume, unreadable, 0, QStringLiteral("t")));
        world.scheduler.advance(1);   // past the intro
        return *model;
    }
    // Opens `root` as a scan whose walk kept these unreadable folders (none: found in the tree).
    AppModel& openUnreadable(const Shape& root, std::optional<UnreadableFolders> folders,
                             const std::function<void(FSTree&)>& mark = {})
    {
        model = world.model();
        tree = makeTree(root);
        if (mark)
            mark(*tree);
        const std::int64_t count = folders ? folders->total() : 0;
        model->open(std::make_shared<ScanResult>(tree, QString::fromStdString(root.name), std::nullopt, count, 0,
                                                 QStringLiteral("t"), QDateTime::currentDateTimeUtc(), folders));
        world.scheduler.advance(1);
        return *model;
    }
    FSNode* node(std::initializer_list<const char*> path)
    {
        FSNode* n = tree->root();
        for (const char* name : path)
            n = child(n, name);
        return n;
    }

    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FSTree> tree;
};
