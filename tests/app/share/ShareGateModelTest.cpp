// The typed code of the access-code gate: cleaning, automatic submission once, and the button.
#include "Quorvel/features/share/ShareGateModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using quorvel::ShareGateModel;

namespace {

QStringList submissions(const QSignalSpy &spy)
{
    QStringList codes;
    for (const auto &call : spy)
        codes << call.at(0).toString();
    return codes;
}

} // namespace

TEST(ShareGateModel, KeepsLettersAndDigitsUpToTheLength)
{
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {"ab-cd12", "abcd"},
        {"Ab 1!", "Ab1"},
        {QStringLiteral("中文\u3000１２"), QStringLiteral("中文１２")},
        {QStringLiteral("a\U0001D49Cb"), QStringLiteral("a\U0001D49Cb")}, // a letter outside the BMP counts once
        {"....", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareGateModel::cleaned(c.typed, 4), c.kept) << c.typed.toStdString();
}

TEST(ShareGateModel, SubmitsACompleteCodeOnceUntilEdited)
{
    ShareGateModel gate;
    QSignalSpy spy(&gate, &ShareGateModel::submitted);
    gate.begin(false, {});
    for (const char *typed : {"a", "ab", "abc", "abc1"})
        gate.edit(QString::fromLatin1(typed));
    EXPECT_EQ(submissions(spy), QStringList{"abc1"});

    // A fifth character is dropped and nothing is sent again.
    gate.edit(QStringLiteral("abc1x"));
    EXPECT_EQ(gate.code(), QStringLiteral("abc1"));
    EXPECT_EQ(spy.size(), 1);

    // Deleting and typing the same again sends it again; so does the button without an edit.
    gate.edit(QStringLiteral("abc"));
    EXPECT_FALSE(gate.complete());
    gate.edit(QStringLiteral("abc1"));
    gate.confirm();
    EXPECT_EQ(submissions(spy), (QStringList{"abc1", "abc1", "abc1"}));

    // A pasted code with a hyphen: its letters and digits, once.
    gate.begin(false, {});
    gate.edit(QStringLiteral("ab-cd12"));
    EXPECT_EQ(gate.code(), QStringLiteral("abcd"));
    EXPECT_EQ(submissions(spy).last(), QStringLiteral("abcd"));
    EXPECT_EQ(spy.size(), 4);
}

TEST(ShareGateModel, PrefillIsShownNotSubmitted)
{
    ShareGateModel gate;
    QSignalSpy spy(&gate, &ShareGateModel::submitted);
    gate.begin(false, QStringLiteral("ab12cd"));
    EXPECT_EQ(gate.code(), QStringLiteral("ab12"));
    EXPECT_TRUE(gate.complete());
    EXPECT_EQ(spy.size(), 0);
    // One more character is dropped and submits the prefilled code, never sent from this gate.
    gate.edit(QStringLiteral("ab12z"));
    EXPECT_EQ(submissions(spy), QStringList{"ab12"});

    // After a refused code the gate starts empty, whatever the prefill.
    gate.begin(true, QStringLiteral("ab12"));
    EXPECT_TRUE(gate.code().isEmpty());
    gate.confirm();
    EXPECT_EQ(spy.size(), 1);
}
