/*
 * Checks how a file name sent by the service is turned into a single path component for the local
 * disk, with a fallback for names that can't be used.
 */
#include "CoreZarnKit/support/LocalFileNames.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

TEST(LocalFileNames, ANameFromTheServiceBecomesOneNameTheLocalDiskTakes)
{
    // 300 characters, to show that nothing is cut.
    const QString overlong = QString(300, QLatin1Char('a'));
    // Outer white space is trimmed, and each slash or colon becomes an underscore. This keeps
    // "../../etc/passwd" one component that can't climb out of its folder. A name that is absent,
    // blank or only dots gives way to the fallback, but "/" doesn't, as it turns into a usable
    // "_". The fallback is cleaned too: ".." gets an underscore in front, and an empty one becomes
    // "_".
    const struct {
        std::optional<QString> name;
        QString fallback;
        QString local;
    } cases[] = {
        {QStringLiteral("报告 2026.pdf"), QStringLiteral("pc"), QStringLiteral("报告 2026.pdf")},
        {QStringLiteral("10:30 会议.m4a"), QStringLiteral("pc"), QStringLiteral("10_30 会议.m4a")},
        {QStringLiteral(" a:b "), QStringLiteral("x"), QStringLiteral("a_b")},
        {QStringLiteral("a/b:c "), QStringLiteral("pc"), QStringLiteral("a_b_c")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("pc"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("/"), QStringLiteral("pc"), QStringLiteral("_")},
        {QStringLiteral("\n name\t"), QStringLiteral("pc"), QStringLiteral("name")},
        {QStringLiteral(".hidden"), QStringLiteral("pc"), QStringLiteral(".hidden")},
        // No usable name: the fallback, itself made one component that is no "." or "..".
        {QStringLiteral(".."), QStringLiteral("pc1"), QStringLiteral("pc1")},
        {QStringLiteral(" ...  "), QStringLiteral("cid"), QStringLiteral("cid")},
        {QString(), QStringLiteral("pc/1"), QStringLiteral("pc_1")},
        {std::nullopt, QStringLiteral("pc"), QStringLiteral("pc")},
        {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("_..")},
        {QStringLiteral("   "), QString(), QStringLiteral("_")},
        // Kept as they are: names that other systems reserve, and names longer than a file
        // system's limit.
        {QStringLiteral("CON"), QStringLiteral("pc"), QStringLiteral("CON")},
        {overlong, QStringLiteral("pc"), overlong},
    };
    for (const auto &c : cases) {
        // Shows an absent name as "(none)", so it can be told from an empty one.
        SCOPED_TRACE((c.name.value_or(QStringLiteral("(none)")) + QStringLiteral(" | ") + c.fallback).toStdString());
        EXPECT_EQ(czk::LocalFileNames::safeLocalName(c.name, c.fallback), c.local);
    }
}
