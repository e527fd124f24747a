#include "CoreZarnKit/share/ShareLinkParser.h"

#include <gtest/gtest.h>

using czk::ShareLinkParser;

namespace {

const QStringList kDomains = {QStringLiteral("zarn.example"), QStringLiteral("zarn.link"),
                              QStringLiteral("zarnsoft.example")};

struct Case {
    const char *text;
    const char *shareCode; // nullptr: no share
    const char *receiveCode;
};

} // namespace

TEST(ShareLinkParser, RecognisesLinksLabelsAndShortForms)
{
    const Case cases[] = {
        {"", nullptr, nullptr},
        {" \n\t ", nullptr, nullptr},
        {"https://zarn.link/s/sw3abc9?password=Ab12#", "sw3abc9", "Ab12"},
        {"https://zarn.example/s/sw3abc9?from=x&PWD=z9y8", "sw3abc9", "z9y8"},
        {"https://zarn.example/s/sw3abc9?a=1&passwd=qq11", "sw3abc9", "qq11"},
        // A link ended by "#" declares that it has no access code, whatever a label says.
        {"https://zarn.example/s/sw3abc9#\n访问码：abcd", "sw3abc9", nullptr},
        {"https://zarn.example/s/sw3abc9 提取码: wxyz", "sw3abc9", "wxyz"},
        {"https://elsewhere.example/s/sw3abc9?password=abcd", nullptr, nullptr},
        {"HTTPS://ZARN.LINK/s/SWABC12", "SWABC12", nullptr},
        {"  /sw3abc-Ab12/\n", "sw3abc", "Ab12"},
        {"/sw3ab/", nullptr, nullptr},
        {"口令 /sw3abc9/ 访问码：k3k3", "sw3abc9", "k3k3"},
        {"look at /sw3abc9/ later", nullptr, nullptr},
        {"分享 look at /sw3abc9/ later", "sw3abc9", nullptr},
        {"分享（/sw3abc9/）", "sw3abc9", nullptr},
        {"分享【/sw3abc9-ab12/】", "sw3abc9", "ab12"},
        {"https://zarn.example/s/sw3abc9?password=abcde", "sw3abc9", "abcd"},
        {"/sw3abc9-abcde/", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ShareLinkParser::parse(QString::fromUtf8(c.text), kDomains);
        if (!c.shareCode) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->shareCode, QString::fromUtf8(c.shareCode));
        EXPECT_EQ(parsed->receiveCode, c.receiveCode ? std::optional(QString::fromUtf8(c.receiveCode)) : std::nullopt);
    }
}
