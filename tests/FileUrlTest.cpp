// File URLs, as the model hands them to the desktop, keep a path's own bytes.
#include "Model/tree/FileUrl.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileUrlTest, AFileUrlKeepsThePathsBytes)
{
    for (const std::string path : {"/", "/t/a b", "/t/50%25 off", "/t/x\xff\xfe", "/t/caf\xc3\xa9", "/t/#?;"}) {
        const QUrl url = FileUrl::fromNative(path);
        EXPECT_TRUE(url.isLocalFile()) << path;
        EXPECT_EQ(FileUrl::toNative(url), path);
        EXPECT_EQ(FileUrl::toNative(QUrl::fromEncoded(url.toEncoded())), path);   // as sent to other programs
    }
    // A URL made from UTF-8 text names the same bytes.
    EXPECT_EQ(FileUrl::toNative(QUrl::fromLocalFile(QStringLiteral("/t/café"))), "/t/caf\xc3\xa9");
    EXPECT_EQ(FileUrl::toNative(QUrl(QStringLiteral("https://example.org/x"))), "");
}
