/*
 * Checks how a typed file suffix is cleaned and how the dialog asking for it answers. The cleaning
 * is tried as a plain function first; the fixture then loads a bare window, takes its SheetHost
 * and opens the dialog there with ask(). Each answer comes back through a Pending, where a text
 * means confirmed and nullopt means cancelled.
 */
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;

TEST(SuffixFilterDialog, CleaningTakesBlanksThenDotsOffTheEnds)
{
    // Blanks go first and dots second, one pass each: ". ." has no blank at its ends, so only the
    // dots go and the inner space stays. A tab counts as a blank, a line feed does not.
    const std::pair<const char *, const char *> cases[] = {
        {" .MP4. ", "MP4"},
        {". .", " "},
        {"tar.gz", "tar.gz"},
        {".tar.gz", "tar.gz"},
        {"mp4 mkv", "mp4 mkv"},
        {"\tpdf\t", "pdf"},
        {"...", ""},
        {"   ", ""},
        {"", ""},
        {"a,b", "a,b"},
        {"pdf\n", "pdf\n"},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(SuffixFilterDialogModel::cleaned(QString::fromUtf8(typed)), QString::fromUtf8(expected)) << typed;
}

namespace {

class SuffixFilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(h.loadQml("import QtQuick\nimport Quorvel\nRectangle { implicitWidth: 520; implicitHeight: 320; "
                            "color: Colors.windowBackground }"),
                  nullptr);
        host = SheetHost::of(h.window());
    }
    std::unique_ptr<Pending<std::optional<QString>>> open(const QString &initial)
    {
        auto pending = std::make_unique<Pending<std::optional<QString>>>(SuffixFilterDialogModel::ask(*host, initial));
        h.settle();
        return pending;
    }
    std::optional<QString> finished(Pending<std::optional<QString>> &pending)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.done(); }, 2000));
        // The marker text keeps a dialog that never answered apart from a cancelled one, whose
        // answer is nullopt.
        return pending.done() ? pending.value() : std::optional<QString>(QStringLiteral("<still open>"));
    }
    QQuickItem *field() { return h.require(QStringLiteral("suffixField")); }

    ScreenHarness h;
    SheetHost *host = nullptr;
};

} // namespace

TEST_F(SuffixFilterDialogTest, OpensWithTheFilterInForceAndTheCaretInTheField)
{
    auto dialog = open(QStringLiteral("mp4"));
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("mp4"));
    EXPECT_TRUE(field()->hasActiveFocus());
    EXPECT_EQ(h.require(QStringLiteral("suffixField"))->width(), 400 - 2 * 20);
    h.writeVariants(QStringLiteral("SuffixFilterDialog"));
    h.click(h.require(QStringLiteral("confirmButton")));
    EXPECT_EQ(finished(*dialog), QStringLiteral("mp4"));
}

TEST_F(SuffixFilterDialogTest, ReturnConfirmsTheCleanedTextAndAnEmptyOneCancels)
{
    auto dialog = open(QString());
    h.type(QStringLiteral(" .MP4. "));
    h.key(Qt::Key_Return);
    EXPECT_EQ(finished(*dialog), QStringLiteral("MP4"));

    auto empty = open(QString());
    // Dots alone clean to an empty text, which Return answers like a cancel.
    h.type(QStringLiteral("..."));
    h.key(Qt::Key_Return);
    EXPECT_EQ(finished(*empty), std::nullopt);
}

TEST_F(SuffixFilterDialogTest, CancelCloseAndEscAllLeaveTheFilterAsItWas)
{
    for (const char *way : {"cancelButton", "closeButton", "Esc"}) {
        SCOPED_TRACE(way);
        auto dialog = open(QStringLiteral("pdf"));
        // The edit makes the field differ from the filter in force, so an answer of either "pdf"
        // or "doc" would show up as a failure.
        h.type(QStringLiteral("doc"));
        if (QByteArray(way) == "Esc")
            h.key(Qt::Key_Escape);
        else
            h.click(h.require(QString::fromLatin1(way)));
        EXPECT_EQ(finished(*dialog), std::nullopt);
        // Settles the screen before the next pass opens another dialog on the same host and looks
        // up the same object names.
        h.settle();
    }
}
