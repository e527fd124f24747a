/*
 * Feeds texts to ShareLinkParser::parse and compares the share code and receive code it finds with
 * the expected pair. Most calls pass their own domain list; the host table test instead changes
 * the process-wide ServiceHosts and puts the earlier hosts back at its end. The last test runs the
 * other way: ShareLinkTexts builds the texts to copy, their exact wording is pinned, and parse
 * must then return the codes they were built from in three languages.
 */
#include "CoreZarnKit/share/ShareLinkParser.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/ShareLinkTexts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::ShareLinkParser;

namespace {

// Passed to parse as its second argument, so these cases do not depend on the hosts set for the
// process.
const QStringList kDomains = {QStringLiteral("zarn.example"), QStringLiteral("zarnlink.example"),
                              QStringLiteral("zarnsoft.example")};

struct Case {
    const char *text;
    const char *shareCode; // nullptr: no share
    // nullptr: a share without a code, which parse reports as std::nullopt and not as an empty
    // string.
    const char *receiveCode;
};

} // namespace

TEST(ShareLinkParser, RecognisesLinksLabelsAndShortForms)
{
    // Near pairs show the limits. In a link, password=abcde is cut to abcd, while the short form
    // /sw3abc9-abcde/ is refused whole. A short form inside other text counts when a word such as
    // 分享 or 口令 stands with it, so "look at /sw3abc9/ later" alone gives nothing. A code ends at
    // the first letter outside ASCII: sw, U+212A, 3abc gives sw, and the pwd after it is still
    // read.
    const Case cases[] = {
        {"", nullptr, nullptr},
        {" \n\t ", nullptr, nullptr},
        {"https://zarnlink.example/s/sw3abc9?password=Ab12#", "sw3abc9", "Ab12"},
        {"https://zarn.example/s/sw3abc9?from=x&PWD=z9y8", "sw3abc9", "z9y8"},
        {"https://zarn.example/s/sw3abc9?a=1&passwd=qq11", "sw3abc9", "qq11"},
        // A "#" ends the link, not the text: the label on the next line gives the code (the share
        // dialog's copy without the code in the link), in each language the program copies in.
        {"https://zarn.example/s/sw3abc9#\n旅行照片\n访问码：ab12", "sw3abc9", "ab12"},
        {"https://zarn.example/s/sw3abc9#\nTrip\nAccess code: ab12", "sw3abc9", "ab12"},
        {"https://zarn.example/s/sw3abc9#\n旅行\n訪問碼：ab12", "sw3abc9", "ab12"},
        {"https://zarn.example/s/sw3abc9#", "sw3abc9", nullptr},
        // The program's own family-share invitation is no share.
        {"https://zarn.example/s/invite?code=k3k3k3#\n我邀请你加入共享文件夹「Family Trip」，加入后可共同管理文件夹。",
         nullptr, nullptr},
        {"https://zarn.example/s/sw3abc9 提取码: wxyz", "sw3abc9", "wxyz"},
        {"https://elsewhere.example/s/sw3abc9?password=abcd", nullptr, nullptr},
        {"HTTPS://ZARNLINK.EXAMPLE/s/SWABC12", "SWABC12", nullptr},
        {"  /sw3abc-Ab12/\n", "sw3abc", "Ab12"},
        {"/sw3ab/", nullptr, nullptr},
        {"口令 /sw3abc9/ 访问码：k3k3", "sw3abc9", "k3k3"},
        {"look at /sw3abc9/ later", nullptr, nullptr},
        {"分享 look at /sw3abc9/ later", "sw3abc9", nullptr},
        {"分享（/sw3abc9/）", "sw3abc9", nullptr},
        {"分享【/sw3abc9-ab12/】", "sw3abc9", "ab12"},
        {"https://zarn.example/s/sw3abc9?password=abcde", "sw3abc9", "abcd"},
        {"/sw3abc9-abcde/", nullptr, nullptr},
        // Unicode white space (U+3000) counts as space after a label and around a short form.
        {"https://zarn.example/s/sw3abc9 提取码\u3000k3k3", "sw3abc9", "k3k3"},
        {"分享\u3000/sw3abc9/\u3000", "sw3abc9", nullptr},
        // No letter outside ASCII enters a code, whatever caseless matching would fold it to.
        {"https://zarn.example/s/sw3abc9 访问码：\u212Aabc", "sw3abc9", nullptr},
        {"https://zarn.example/s/sw\u212A3abc?pwd=abcd", "sw", "abcd"},
        {"/sw3ab\u212A/", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ShareLinkParser::parse(QString::fromUtf8(c.text), kDomains);
        if (!c.shareCode) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        // ASSERT leaves the whole test, so the later rows do not run; going on would read an empty
        // optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->shareCode, QString::fromUtf8(c.shareCode));
        EXPECT_EQ(parsed->receiveCode, c.receiveCode ? std::optional(QString::fromUtf8(c.receiveCode)) : std::nullopt);
    }
}

TEST(ShareLinkParser, DomainsComeFromTheHostTable)
{
    // A copy of the hosts in force, since setCurrent changes them for the tests that run later in
    // this process too. The checks below are EXPECTs, so a failed comparison still reaches the
    // restoring line.
    const czk::ServiceHosts saved = czk::ServiceHosts::current();
    czk::ServiceHosts hosts = czk::ServiceHosts::fromOverrides(
        {{"serviceDomain", "Drive.Example"}, {"shareLinkDomain", "s.example"}, {"makerDomain", "maker.example"}});
    czk::ServiceHosts::setCurrent(hosts);
    // The domains come in the order service, share link, maker, and in lower case: Drive.Example
    // becomes drive.example.
    EXPECT_EQ(ShareLinkParser::shareDomains(), (QStringList{"drive.example", "s.example", "maker.example"}));
    EXPECT_EQ(ShareLinkParser::parse("https://S.EXAMPLE/s/abc123#")->shareCode, QStringLiteral("abc123"));
    EXPECT_EQ(ShareLinkParser::parse("https://maker.example/s/abc123 密码 qq11")->receiveCode, QStringLiteral("qq11"));
    // The link is well formed and has a code, but zarn.link is not among the three hosts set
    // above.
    EXPECT_FALSE(ShareLinkParser::parse("https://zarn.link/s/abc123?password=abcd").has_value());
    czk::ServiceHosts::setCurrent(saved);
}

TEST(ShareLinkParser, TextOfAnySizeParses)
{
    // Many link starts with long runs after them: the engine's limits end the search, never the program.
    QString text = QStringLiteral("zarn.example ");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("/s/a");
    // The 800,000 characters hold one link start after another; the code is what stands between
    // the first /s/ and the next slash.
    EXPECT_EQ(ShareLinkParser::parse(text, kDomains)->shareCode, QStringLiteral("a"));
    const QString spaces(1 << 20, QLatin1Char(' '));
    EXPECT_FALSE(ShareLinkParser::parse(spaces + QStringLiteral("x") + spaces, kDomains).has_value());
}

TEST(ShareLinkTexts, EveryCopiedTextParsesBackInEveryLanguage)
{
    const QString host = QStringLiteral("zarnlink.example");
    const czk::ShareLinkTexts locked{QStringLiteral("sw3abc9"), QStringLiteral("Ab12"), QStringLiteral("旅行照片 等")};
    EXPECT_EQ(locked.shareLink(host), QStringLiteral("https://zarnlink.example/s/sw3abc9?password=Ab12"));
    EXPECT_EQ(locked.linkCopyText(host),
              QStringLiteral("https://zarnlink.example/s/sw3abc9?password=Ab12&#\n旅行照片 等\n访问码：Ab12"));
    EXPECT_EQ(locked.shareCommandText(), QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n/sw3abc9-Ab12/"));
    EXPECT_EQ(locked.shareSummaryText(), QStringLiteral("我用Quorvel分享了「旅行照片 等」，访问码：Ab12"));
    // No code and no name: the copied text shrinks to the bare link, and the summary keeps its
    // empty brackets.
    const czk::ShareLinkTexts open{QStringLiteral("sw3abc9"), QString(), std::nullopt};
    EXPECT_EQ(open.linkCopyText(host), QStringLiteral("https://zarnlink.example/s/sw3abc9"));
    EXPECT_EQ(open.shareCommandText(), QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n/sw3abc9/"));
    EXPECT_EQ(open.shareSummaryText(), QStringLiteral("我用Quorvel分享了「」"));

    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    // The bundle is given the address of a local object, so the last line of the test hands it
    // nullptr before defaults is destroyed.
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), &defaults);
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        czk::AppLanguageBundle::setLanguage(QString::fromLatin1(language));
        // The third set has an upper-case share code and a lower-case receive code, which must
        // both come back in the same letter case.
        for (const czk::ShareLinkTexts &texts : {locked, open, czk::ShareLinkTexts{"SW3ABC9", "ab12", QString()}}) {
            const ShareLinkParser::ParsedShare expected{texts.shareCode,
                                                        texts.receiveCode.isEmpty() ? std::nullopt : std::optional(texts.receiveCode)};
            // shareSummaryText is left out because it holds the name and the receive code but no
            // share code to find.
            for (const QString &copied : {texts.linkCopyText(host), texts.shareCommandText(), texts.shareLink(host)})
                EXPECT_EQ(ShareLinkParser::parse(copied, kDomains), expected) << language << " " << copied.toStdString();
        }
    }
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr);
}
