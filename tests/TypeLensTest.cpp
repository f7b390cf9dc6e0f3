// Colour by type: segments take their kind's colour, folders their largest kind's; a chosen
// kind stands out while the rest dims, and its largest files are listed, collected ones not.
#include "Model/session/TypeLens.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

namespace {

struct Lens {
    std::shared_ptr<ScanResult> scan;
    int version = 0;
    TypeLens lens{[this] { return scan; }, [this] { return version; }};

    explicit Lens(const Shape& root)
        : scan(std::make_shared<ScanResult>(makeTree(root), QStringLiteral("/r"), std::nullopt, 0, 0, QStringLiteral("r")))
    {
        lens.setShown(true);
    }
    FSNode* at(std::string_view path) const { return scan->root()->descendantAt(path); }
};

Shape media()
{
    return dir("/r", {dir("films", {file("a.mkv", 900000), file("b.mp4", 300000), file("notes.txt", 100000)}),
                      dir("photos", {file("x.jpg", 200000), file("y.png", 150000), file("clip.webm", 100000)}),
                      file("debian.iso", 500000)});
}

}   // namespace

TEST(TypeLens, FilesTakeTheirKindAndFoldersTheirLargest)
{
    Lens l(media());
    const struct {
        const char* path;
        FileType kind;
    } cases[] = {{"films", FileType::video}, {"photos", FileType::pictures}, {"debian.iso", FileType::archives},
                 {"films/notes.txt", FileType::documents}, {"", FileType::video}};
    for (const auto& c : cases) {
        const FSNode* n = c.path[0] ? l.at(c.path) : l.scan->root();
        ASSERT_TRUE(n) << c.path;
        EXPECT_EQ(l.lens.segmentColour(*n, 0), TypeLens::colourOf(c.kind, 0)) << c.path;
        EXPECT_EQ(l.lens.shade(n), 1.0) << c.path;   // nothing chosen: nothing dims
    }
    EXPECT_EQ(l.lens.breakdown(*l.scan->root()).bytesOf(FileType::video), 1300000);
    EXPECT_EQ(l.lens.breakdown(*l.scan->root()).total(), l.scan->root()->size());
}

TEST(TypeLens, AChosenKindStandsOutAndListsItsLargestFilesButNotCollectedOnes)
{
    Lens l(media());
    EXPECT_TRUE(l.lens.largestChosen(*l.scan->root(), 10).empty());
    l.lens.choose(FileType::video);
    EXPECT_EQ(l.lens.shade(l.at("films")), 1.0);
    EXPECT_EQ(l.lens.shade(l.at("films/a.mkv")), 1.0);
    EXPECT_LT(l.lens.shade(l.at("photos")), 1.0);
    EXPECT_LT(l.lens.shade(l.at("films/notes.txt")), 1.0);
    EXPECT_EQ(l.lens.largestChosen(*l.scan->root(), 10),
              (std::vector<FSNode*>{l.at("films/a.mkv"), l.at("films/b.mp4"), l.at("photos/clip.webm")}));
    EXPECT_EQ(l.lens.largestChosen(*l.scan->root(), 1), (std::vector<FSNode*>{l.at("films/a.mkv")}));

    // Collected, the films go from the list and from the root's breakdown, whose largest
    // kind becomes archives.
    FSNode* films = l.at("films");
    films->detach();
    ++l.version;
    EXPECT_EQ(l.lens.largestChosen(*l.scan->root(), 10), (std::vector<FSNode*>{l.at("photos/clip.webm")}));
    EXPECT_EQ(l.lens.segmentColour(*l.scan->root(), 0), TypeLens::colourOf(FileType::archives, 0));
    l.lens.setShown(false);
    EXPECT_FALSE(l.lens.chosen());   // hiding the lens clears the choice
}
