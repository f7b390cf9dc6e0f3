#pragma once
// Painted frames of the ring chart read back as pixels: the drawing area, its rings, points
// on them by position and radius, pixels compared with the palette's colours, and a
// disk-like tree to draw.

#include "Views/chart/Sunburst.h"

#include "TestTrees.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
constexpr std::int64_t unit = 1000;   // fixture sizes are in thousands of bytes
const QSizeF area(800, 600);
const RingGeometry geo(area);

inline Shape hidden(std::string name, std::int64_t size) { return {std::move(name), size, FSNode::Kind::hidden, {}}; }

// A chain of `levels` folders of one child each, ending in a file, all of `size`.
inline Shape chain(const std::string& name, int levels, std::int64_t size)
{
    Shape s = file(name + std::to_string(levels), size);
    for (int i = levels - 1; i >= 0; --i)
        s = dir(name + std::to_string(i), {s});
    return s;
}

inline FSNode* at(FSNode* n, std::initializer_list<std::string_view> path)
{
    for (std::string_view name : path)
        n = child(n, name);
    return n;
}

inline RenderFrame still(FSNode* focus, double intro = 1) { return {focus, {0, 1, 0}, 1, nullptr, focus, intro}; }

inline QColor qcolor(const Rgb& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

inline QImage render(const std::optional<RenderFrame>& frame, const Sunburst::Inputs& inputs = {})
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(qcolor(Palette::bg));
    QPainter painter(&image);
    Sunburst::draw(painter, area, frame, inputs);
    return image;
}

// Middle radius of a (possibly fractional) ring.
inline double mid(double ring) { return (geo.boundary(ring) + geo.boundary(ring + 1)) / 2; }

// The point at position f of the circle (from 3 o'clock, clockwise) and radius r.
inline QPointF polar(double f, double r, double turnDegrees = 0, double scale = 1)
{
    const double a = f * 2 * pi + turnDegrees * pi / 180;
    return geo.center + QPointF(std::cos(a), std::sin(a)) * r * scale;
}

inline QRgb pixel(const QImage& image, QPointF p) { return image.pixel(int(std::floor(p.x())), int(std::floor(p.y()))); }

inline ::testing::AssertionResult near(QRgb actual, const Rgb& expected, int tolerance = 2)
{
    const int e[] = {int(std::lround(expected.r * 255)), int(std::lround(expected.g * 255)),
                     int(std::lround(expected.b * 255))};
    const int a[] = {qRed(actual), qGreen(actual), qBlue(actual)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - e[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << a[0] << ", " << a[1] << ", " << a[2]
                                                 << ") expected (" << e[0] << ", " << e[1] << ", " << e[2] << ")";
    return ::testing::AssertionSuccess();
}

inline double phiOf(double a, double b) { return (a + b) / 2 * 360 + 90; }

// A disk-like tree of about `budget` nodes: folders with a few big subfolders and a tail of
// files of widely spread sizes, some bytes in items too small for nodes, one hidden entry.
inline Shape generated(std::mt19937_64& random, int depth, int& budget)
{
    std::lognormal_distribution<double> fileSize(11.5, 2.2);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<Shape> children;
    --budget;
    const int files = std::min(budget, 1 + int(random() % 25));
    for (int i = 0; i < files; ++i, --budget)
        children.push_back(file("f" + std::to_string(i), 65536 + std::int64_t(fileSize(random))));
    const int folders = depth < 7 && budget > 0 ? 1 + int(random() % 5) : 0;
    for (int i = 0; i < folders && budget > 0; ++i) {
        // A few big subtrees, the last one taking what is left.
        int share = i + 1 == folders ? budget : int(budget * std::pow(uniform(random), 2));
        if (share <= 0)
            continue;
        budget -= share;
        children.push_back(generated(random, depth + 1, share));
        children.back().name = "d" + std::to_string(i);
        budget += share;   // what the subtree did not use goes back
    }
    return dir("d", std::move(children), 4096, std::int64_t(std::pow(uniform(random), 3) * 2e8), 3);
}

inline std::shared_ptr<FSTree> generatedTree(int nodes)
{
    std::mt19937_64 random(7);
    int budget = nodes;
    Shape root = generated(random, 0, budget);
    root.children.push_back(hidden("hidden space", 40'000'000));
    return makeTree(root);
}

} // namespace
