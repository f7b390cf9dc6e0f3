#pragma once
// What the sidebar's rows share: their spacing and the rows of a pool in use.

#include <QFont>
#include <QFontMetrics>

#include <vector>

namespace SidebarRows {

// The rows of a pool that are in use: rows past the content's count are hidden, not deleted.
template <typename Row>
std::vector<Row*> shownRows(const std::vector<Row*>& pool)
{
    std::vector<Row*> out;
    for (Row* r : pool)
        if (!r->isHidden())
            out.push_back(r);
    return out;
}

constexpr double rowPadV = 3.5;
constexpr double rowPadH = 6;
constexpr double rowSpacing = 9;

inline int lineHeight(const QFont& f) { return QFontMetrics(f).height(); }

} // namespace SidebarRows
