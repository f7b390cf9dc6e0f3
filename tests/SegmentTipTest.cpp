#include "Model/session/AppModel.h"
#include "Views/chart/SegmentTip.h"
#include "ShownScan.h"

#include <gtest/gtest.h>

using SegmentTipTest = ShownScan;

TEST_F(SegmentTipTest, NamesTheSegmentItsSizeAndItsShareOfTheCentre)
{
    AppModel& m = open(dir("/t", {file("movie.mkv", 750'000'000), dir("docs", {file("a", 200'000'000)}, 0, 50'000'000, 9)}));
    struct Case {
        HoverTarget target;
        QString says;
    };
    const Case cases[] = {
        {HoverTarget::node(node({"movie.mkv"})), QStringLiteral("<b>movie.mkv</b><br>750 MB · 75 % of “/t”")},
        {HoverTarget::node(node({"docs"})), QStringLiteral("<b>docs</b><br>250 MB · 25 % of “/t”")},
        {HoverTarget::smaller(node({"docs"})), QStringLiteral("<b>smaller objects in “docs”</b><br>50 MB · 5.0 % of “/t”")},
        {HoverTarget::center(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentTip(m, c.target).toStdString(), c.says.toStdString());
}
