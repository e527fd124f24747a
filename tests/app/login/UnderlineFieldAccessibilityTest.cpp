// What screen readers learn of the login form's fields: a plain field its text, a secure one
// only its name and that it takes a password.
#include "tests/app/harness/ScreenHarness.h"

#include <QAccessible>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>

using quorvel::test::ScreenHarness;

namespace {

// The secure field's placeholder is Chinese here, yet the test expects it as "Password" under
// English, so the name told has to follow the language and not this literal. The two texts share
// no words, so either one can be searched for in everything the walk gathers.
const QByteArray kFields = R"(
    import QtQuick
    import Quorvel
    Column {
        width: 320
        UnderlineField { width: 320; placeholder: "Zarn账号/手机号"; text: "visible-account" }
        UnderlineField { width: 320; placeholder: "密码"; secure: true; text: "hunter2-secret" }
    })";

// Everything the accessibility tree below the window tells of each node.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *, const QString &)> &visit)
{
    if (!node)
        return;
    QString told = node->text(QAccessible::Name) + QLatin1Char('|') + node->text(QAccessible::Description)
        + QLatin1Char('|') + node->text(QAccessible::Value);
    // The text interface is a second way to a field's content, beside its Value. A field that
    // blanks one and forgets the other still gives its text away, so both go into the told line.
    if (QAccessibleTextInterface *text = node->textInterface())
        told += QLatin1Char('|') + text->text(0, text->characterCount());
    visit(node, told);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

} // namespace

TEST(UnderlineFieldAccessibility, ASecureFieldTellsItsNameNotItsText)
{
    for (const char *language : {"zh-Hans", "en"}) {
        ScreenHarness h;
        ASSERT_NE(h.loadQml(kFields, {}, {.language = QString::fromLatin1(language)}), nullptr);
        QString everything;
        QStringList passwordFields;
        walk(QAccessible::queryAccessibleInterface(h.window()), [&](QAccessibleInterface *node, const QString &told) {
            everything += told + QLatin1Char('\n');
            if (node->state().passwordEdit && node->role() == QAccessible::EditableText)
                passwordFields << node->text(QAccessible::Name);
        });
        // Without this check the next one would pass on an empty walk, for instance when no
        // accessible node was found at all.
        EXPECT_TRUE(everything.contains(QStringLiteral("visible-account"))) << "the walk reads the fields' texts";
        EXPECT_FALSE(everything.contains(QStringLiteral("hunter2"))) << everything.toStdString();
        const QString name = QString::fromLatin1(language) == QLatin1String("en") ? QStringLiteral("Password")
                                                                                   : QStringLiteral("密码");
        // Comparing whole lists also fails when the plain field is marked as a password or the
        // secure one appears twice.
        EXPECT_EQ(passwordFields, QStringList{name}) << language;
        h.writePng(QStringLiteral("UnderlineField-secure-%1").arg(QString::fromLatin1(language)));
    }
}
