// Finding items by name: the matching rule, the search of a tree and the part that runs
// it in the background while the user types.
#include "Model/tree/Search.h"

#include "ShownScan.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

// The query is decoded from UTF-8, while the name stays raw bytes, so a case can hold a name that
// is not valid UTF-8.
struct MatchCase {
    const char* query;
    std::string name;
    bool matches;
};

// Without `*` or `?` the query may match anywhere in the name, in either case; with one it must
// cover the whole name, so "*.pdf" misses "report.pdf.bak". An empty query matches nothing.
TEST(NameMatcher, PartsAndPatterns)
{
    const MatchCase cases[] = {
        {"rep", "Report.PDF", true},
        {"PDF", "report.pdf", true},
        {"port.p", "report.pdf", true},
        {"xyz", "report.pdf", false},
        {"", "report.pdf", false},
        {"*.pdf", "Report.PDF", true},
        {"*.pdf", "report.pdf.bak", false},
        {"r?port*", "REPORT.txt", true},
        {"?eport", "report.txt", false},           // a pattern takes the whole name
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"caf?", "caf\xc3\xa9", true},             // `?` is one character, two bytes here
        {"caf?", "caf\xc3\xa9s", false},
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89 2024", true},   // "été" finds "ÉTÉ 2024"
        {"report", "caf\xe9-report", true},        // not UTF-8: found by the part that is
        {"*-report", "caf\xe9-report", true},
        {"caf?-*", "caf\xe9-report", true},        // the stray byte counts as one character
        {"caf\xc3\xa9", "caf\xe9-report", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(NameMatcher(QString::fromUtf8(c.query)).matches(c.name), c.matches)
            << "query " << c.query << " name " << c.name;
}

// Keeps the order of the nodes, so comparing the result checks the ranking as well as the matches.
std::vector<std::string> names(const std::vector<FSNode*>& nodes)
{
    std::vector<std::string> out;
    for (const FSNode* n : nodes)
        out.emplace_back(n->rawName());
    return out;
}

// Five names here start with "rep" in some case: the root, a file in Docs, a folder, a file in
// music and the hidden space. The sizes of the three that can be found differ, so their order is
// fixed.
Shape sample()
{
    return dir("rep-root", {dir("Docs", {file("report.pdf", 100'000), file("notes.txt", 300'000)}),
                            dir("reports", {file("old", 80'000)}), dir("music", {file("Rep.flac", 900'000)}),
                            {"rep hidden", 50'000, FSNode::Kind::hidden, {}}});
}

TEST(Search, FindsEveryMatchBelowTheRootLargestFirst)
{
    const auto tree = makeTree(sample());
    const SearchMatches found = search(*tree->root(), NameMatcher(QStringLiteral("rep")), {});
    // The root and hidden space are no items to find, whatever their names.
    EXPECT_EQ(names(found.nodes), (std::vector<std::string>{"Rep.flac", "report.pdf", "reports"}));
    EXPECT_TRUE(found.contains(found.nodes[1]));
    EXPECT_FALSE(found.contains(tree->root()));
}

TEST(Search, LeavesOutCollectedItemsAndWhatTheyHold)
{
    const auto tree = makeTree(sample());
    FSNode* root = tree->root();
    // Collecting Docs must also take report.pdf out of the matches, though only the folder is in
    // the list; Rep.flac in music is what remains.
    const std::vector<FSNode*> collected{child(root, "Docs"), child(root, "reports")};
    const SearchMatches found = search(*root, NameMatcher(QStringLiteral("rep")), collected);
    EXPECT_EQ(names(found.nodes), (std::vector<std::string>{"Rep.flac"}));
}

TEST(Search, PathBelowTheRoot)
{
    const auto tree = makeTree(sample());
    const FSNode* report = child(child(tree->root(), "Docs"), "report.pdf");
    EXPECT_EQ(pathBelow(report, tree->root()), QStringLiteral("Docs/report.pdf"));
}

class FinderTest : public ShownScan {
protected:
    // Runs what the main thread is posted until the search under way has answered.
    void waitForAnswer()
    {
        // If nothing is left to run while the search is still pending, the assertion fails instead
        // of looping forever.
        while (model->finder().searching())
            ASSERT_TRUE(world.scheduler.runNext());
    }
};

TEST_F(FinderTest, SearchesOnceTypingPausesAndInTheBackground)
{
    AppModel& m = open(sample());
    Finder& f = m.finder();
    f.open();
    // Compared as a difference, since opening the scan may have started background work of its
    // own.
    const int before = world.scheduler.backgroundStarted();
    for (const char* typed : {"r", "re", "rep"}) {
        f.setText(QString::fromUtf8(typed));
        // Three half pauses add up to one and a half, yet no search starts: each change of text
        // begins the wait anew.
        world.scheduler.advance(Finder::typingPause / 2);
    }
    EXPECT_EQ(world.scheduler.backgroundStarted(), before);
    world.scheduler.advance(Finder::typingPause);
    EXPECT_EQ(world.scheduler.backgroundStarted(), before + 1);
    waitForAnswer();
    EXPECT_EQ(names(f.matches().nodes), (std::vector<std::string>{"Rep.flac", "report.pdf", "reports"}));
    EXPECT_EQ(f.chosen(), 0);
}

TEST_F(FinderTest, AnAnswerToOlderTextIsNotTaken)
{
    AppModel& m = open(sample());
    Finder& f = m.finder();
    f.open();
    f.setText(QStringLiteral("rep"));
    f.refresh();   // searches at once, its answer waiting to be posted
    f.setText(QStringLiteral("notes"));
    ASSERT_TRUE(world.scheduler.runNext());   // the answer for "rep"
    // The text is "notes" by now, so the late answer for "rep" must leave the list empty.
    EXPECT_TRUE(f.matches().nodes.empty());
    world.scheduler.advance(Finder::typingPause);
    waitForAnswer();
    EXPECT_EQ(names(f.matches().nodes), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(FinderTest, CollectingAMatchSearchesAgainAndEnterGoesToTheChosenOne)
{
    AppModel& m = open(sample());
    Finder& f = m.finder();
    f.open();
    f.setText(QStringLiteral("rep"));
    world.scheduler.advance(Finder::typingPause);
    waitForAnswer();
    m.collector().collect(node({"music"}));
    // No typing pause is advanced here: collecting must itself set the search going, or this
    // returns at once and Rep.flac is still listed.
    waitForAnswer();
    EXPECT_EQ(names(f.matches().nodes), (std::vector<std::string>{"report.pdf", "reports"}));

    // The choice stays within the list: with two matches, -1 from 0 stays at 0, and 5 further on
    // stops at 1.
    f.moveChoice(-1);
    EXPECT_EQ(f.chosen(), 0);
    f.goToChosen();
    // Going to a match focuses the folder that holds it and selects the match itself; choice 0 is
    // report.pdf, larger than reports.
    EXPECT_EQ(m.navigator().focus(), node({"Docs"}));
    EXPECT_EQ(m.navigator().selected(), node({"Docs", "report.pdf"}));
    f.moveChoice(5);
    EXPECT_EQ(f.chosen(), 1);

    f.close();
    EXPECT_FALSE(f.highlighting());
    EXPECT_TRUE(f.matches().nodes.empty());
}

} // namespace
