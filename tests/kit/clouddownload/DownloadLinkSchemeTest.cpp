/*
 * Checks how text is recognised as a download link and how the percent escapes of ed2k links are
 * decoded. Recognition takes optional text and gives back either the trimmed link or nothing, so
 * callers can tell a refusal from a link. Decoding always gives back text, and hands its input
 * back unchanged whenever it cannot decode it completely. Both accept the scheme in capitals and
 * leave its case as written.
 */
#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"

#include <gtest/gtest.h>

using czk::DownloadLinkScheme;

TEST(DownloadLinkScheme, RecognisesTheThreeSchemesTrimmedAndInTheirOwnCase)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QString> link;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" \n\t\u3000"), std::nullopt},
        {QStringLiteral("  magnet:?xt=urn:btih:abc\n"), QStringLiteral("magnet:?xt=urn:btih:abc")},
        {QStringLiteral("MAGNET:?XT=URN:BTIH:ABC "), QStringLiteral("MAGNET:?XT=URN:BTIH:ABC")},
        {QStringLiteral("magnet:xt=urn:btih:abc"), std::nullopt},
        {QStringLiteral("ED2K://|file|a b.iso|1|H|/"), QStringLiteral("ED2K://|file|a b.iso|1|H|/")},
        {QStringLiteral("thunder://"), QStringLiteral("thunder://")},
        {QStringLiteral("https://example.com/a.torrent"), std::nullopt},
        {QStringLiteral("ftp://example.com/a"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DownloadLinkScheme::recognize(c.text), c.link) << c.text.value_or("<none>").toStdString();
    EXPECT_EQ(DownloadLinkScheme::schemes(), (QStringList{"magnet", "ed2k", "thunder"}));
}

TEST(DownloadLinkScheme, DecodesOnlyEd2kLinksWhoseEscapesAreValid)
{
    // Decoding is all or nothing. One broken escape, such as "%zz" or a cut-off "%7", also leaves
    // the valid "%7C" before it as it was. A plus sign is kept and does not become a space.
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ed2k://%7Cfile%7C%E4%B8%AD.iso%7C1%7C/"), "ed2k://|file|中.iso|1|/");
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ED2K://%7Cfile%7C"), "ED2K://|file|");
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ed2k://%7Cfile%zz"), "ed2k://%7Cfile%zz") << "a broken escape";
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ed2k://%7Cfile%7"), "ed2k://%7Cfile%7");
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ed2k://%FF%FE"), "ed2k://%FF%FE") << "bytes that are no UTF-8";
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("magnet:?dn=a%20b"), "magnet:?dn=a%20b");
    EXPECT_EQ(DownloadLinkScheme::decodeEd2k("ed2k://a+b"), "ed2k://a+b");
}
