#pragma once
// A realistic tree for drawing benchmarks, with totals, and the frames they draw.

#include "Model/session/ChartFrame.h"
#include "Model/tree/FSNode.h"
#include "Views/chart/Sunburst.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Shaped like a used disk: each folder has a long-tailed number of files of widely spread
// sizes and splits the rest of its subtree's nodes over a few subfolders with very uneven
// shares, so a few folders are huge and most are small.
class DiskTree {
public:
    explicit DiskTree(int nodes) : tree_(FSTree::make())
    {
        FSNode* root = makeDir(nullptr, "/", 0, nodes - 1);
        FSNode* hidden = tree_->makeNode("Hidden space", 38'000'000'000, FSNode::Kind::hidden, root);
        std::vector<FSNode*> kids(root->children().begin(), root->children().end());
        kids.insert(std::upper_bound(kids.begin(), kids.end(), hidden,
                                     [](FSNode* a, FSNode* b) { return a->size() > b->size(); }),
                    hidden);
        tree_->setChildren(root, kids);
        root->setSize(root->size() + hidden->size());
        tree_->setRoot(root);
    }
    FSNode* root() const { return tree_->root(); }
    const FSTree& tree() const { return *tree_; }
    int count() const { return count_; }

private:
    FSNode* makeDir(FSNode* parent, const std::string& name, int depth, std::int64_t budget)
    {
        FSNode* node = tree_->makeNode(name, 4096, FSNode::Kind::dir, parent);
        ++count_;
        std::vector<FSNode*> kids;
        std::int64_t files = std::min<std::int64_t>(budget, std::int64_t(std::exp(fileCount_(random_))));
        if (depth >= 14)
            files = budget;
        budget -= files;
        for (std::int64_t i = 0; i < files; ++i, ++count_)
            kids.push_back(tree_->makeNode("file-" + std::to_string(i) + ".dat",
                                           65536 + std::int64_t(fileSize_(random_)), FSNode::Kind::file, node));
        if (budget > 0) {
            const int folders = int(std::clamp<std::int64_t>(1 + std::int64_t(std::exp(folderCount_(random_))), 1, budget));
            std::vector<double> weights(folders);
            double total = 0;
            for (double& w : weights)
                total += w = std::pow(uniform_(random_), -1 / 1.1);   // Pareto: a few take most
            std::int64_t left = budget;
            for (int i = 0; i < folders && left > 0; ++i) {
                const std::int64_t share = i + 1 == folders ? left : std::min(left, std::int64_t(budget * weights[i] / total));
                if (share <= 0)
                    continue;
                left -= share;
                kids.push_back(makeDir(node, "folder-" + std::to_string(i), depth + 1, share - 1));
            }
        }
        std::stable_sort(kids.begin(), kids.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
        tree_->setChildren(node, kids);
        const std::int64_t small = std::int64_t(std::pow(uniform_(random_), 4) * 5e7);
        std::int64_t size = 4096 + small;
        for (FSNode* k : kids)
            size += k->size();
        node->setSize(size);
        node->setSmall(small, int(small / 20000));
        return node;
    }

    std::shared_ptr<FSTree> tree_;
    std::mt19937_64 random_{2024};
    std::lognormal_distribution<double> fileSize_{11.5, 2.3};        // median about 100 KB
    std::normal_distribution<double> fileCount_{1.8, 1.6};           // median 6, some thousands
    std::normal_distribution<double> folderCount_{0.8, 1.0};
    std::uniform_real_distribution<double> uniform_{1e-9, 1};
    int count_ = 0;
};


// The frame half way (eased progress 0.5) through zooming from the root into its biggest folder.
inline RenderFrame midZoom(FSNode* root)
{
    FSNode* into = nullptr;
    for (FSNode* c : root->children())
        if (c->isDir()) {
            into = c;
            break;
        }
    const auto [a0, a1] = *into->range(root);
    const double e = 0.5;
    const ViewSpec v0{0, 1, 0}, v1{a0, a1 - a0, 1};
    const double q0 = (a0 - v0.s) / v0.z + e * ((a0 - v1.s) / v1.z - (a0 - v0.s) / v0.z);
    const double q1 = (a1 - v0.s) / v0.z + e * ((a1 - v1.s) / v1.z - (a1 - v0.s) / v0.z);
    const double z = (a1 - a0) / std::max(q1 - q0, 1e-12);
    return {root, {a0 - q0 * z, z, v0.d + e * (v1.d - v0.d)}, e, root, into, 1};
}

// How many nodes at least 0.4 degrees wide a still view reaches on rings 0 to 10.
inline int visibleNodes(const FSNode* n, double rootSize, int depth)
{
    int count = 0;
    for (const FSNode* c : n->children()) {
        if (double(c->size()) / rootSize * 360 < Sunburst::minimumAngle)
            break;
        ++count;
        if (depth + 1 < Sunburst::ringLimit)
            count += visibleNodes(c, rootSize, depth + 1);
    }
    return count;
}


// Runs the benchmarks of a drawing program: painting text needs a GUI application, which the
// offscreen platform gives without a display. `prepare` builds what is drawn and names the
// root of a frame drawn once, so that the font database is loaded before anything is timed.
inline int runChartBenchmarks(int argc, char** argv, QSizeF area, const std::function<FSNode*()>& prepare)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FSNode* root = prepare();
    QImage warmUp(area.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&warmUp);
    Sunburst::draw(painter, area, RenderFrame{root, {0, 1, 0}, 1, nullptr, root, 1}, {});
    painter.end();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
