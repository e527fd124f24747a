// The rating sheet: the score it opens at and the texts of its header and target row, and, over
// the file list screen and the stand-in, every star click rating all targets while the sheet stays
// open, with the PNGs of its hovered stars to look at.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/details/rating/RatingSheetModel.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Tests the rating model by itself and then the real sheet on a loaded screen. The two plain tests
// build a RatingSheetModel from entry() items and a callback that records what is rated, so no
// service or window takes part. The screen tests load FilesView.qml over a pane, hand targets to
// its sheets object, click items found by object name, and read back both the shown texts and the
// requests that arrived. markRequests() has to come before a click whose requests are compared,
// because sentScores() collects what was sent since that mark.
czk::FileItem entry(const QString &name, qint64 score)
{
    czk::FileItem item;
    item.id = name;
    item.name = name;
    item.ext = QStringLiteral("txt");
    item.score = score;
    return item;
}

TEST(RatingSheetModelTest, OpensAtTheSharedScoreAndNamesItsTargets)
{
    // The sheet opens at a score all targets share and at 0 otherwise, so {3, 3} gives 3, {3, 4}
    // gives 0 and an empty list gives 0. The count appears in the texts from two targets on.
    const struct {
        QList<qint64> scores;
        int opensAt;
        const char *title;
        const char *targets;
    } cases[] = {
        {{3, 3}, 3, "评分（已选 2 项）", "a%@<b>.txt 等 2 项"},
        {{3, 4}, 0, "评分（已选 2 项）", "a%@<b>.txt 等 2 项"},
        {{5}, 5, "评分", "a%@<b>.txt"},
        {{2, 2, 2, 2, 2}, 2, "评分（已选 5 项）", "a%@<b>.txt 等 5 项"},
        {{}, 0, "评分", ""},
    };
    for (const auto &c : cases) {
        QList<czk::FileItem> targets;
        // The first name holds a percent sign and angle brackets, which text formatting or rich
        // text could swallow. The others are numbered by the size of the list so far: f1.txt,
        // f2.txt and so on.
        for (qint64 score : c.scores)
            targets << entry(targets.isEmpty() ? QStringLiteral("a%@<b>.txt") : QStringLiteral("f%1.txt").arg(targets.size()),
                             score);
        RatingSheetModel model(targets, {});
        SCOPED_TRACE(c.title);
        EXPECT_EQ(model.score(), c.opensAt);
        EXPECT_EQ(model.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(model.targetText(), QString::fromUtf8(c.targets)) << "the name as typed";
    }
}

TEST(RatingSheetModelTest, EachClickRatesEveryTargetInOrderAndNoTargetsOnlyMoveTheStars)
{
    // Declared before the model, since the callback writes into it by reference.
    QStringList sent;
    RatingSheetModel model({entry(QStringLiteral("a"), 1), entry(QStringLiteral("b"), 4)},
                           [&](const czk::FileItem &item, int score) { sent << QStringLiteral("%1=%2").arg(item.id).arg(score); });
    // rate(3) yields a=3 and b=3 whatever the targets had before. The second rate(0) yields the
    // same pair again, so the model doesn't compare with its current score.
    model.rate(3);
    model.rate(0);
    model.rate(0);
    EXPECT_EQ(sent, (QStringList{"a=3", "b=3", "a=0", "b=0", "a=0", "b=0"})) << "a repeated value is sent again";
    EXPECT_EQ(model.score(), 0);

    int calls = 0;
    RatingSheetModel empty({}, [&](const czk::FileItem &, int) { ++calls; });
    // With no targets the callback has nothing to run for, yet the score still moves to 4.
    empty.rate(4);
    EXPECT_EQ(empty.score(), 4);
    EXPECT_EQ(calls, 0);
}

class RatingSheetScreenTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the pane and the screen live
        // inside its lifetime.
        FilesPaneTest::SetUp();
        m_pane = paneShowing(kDocs);
        m_harness = std::make_unique<ScreenHarness>();
        // The screen gets the pane as a raw pointer and doesn't own it. A failed load ends SetUp
        // here, and the test body is then skipped.
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {900, 600}}));
        m_harness->settle();
    }
    void TearDown() override
    {
        // The screen goes before the pane, because its model property still points at the pane.
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    FilesView &screen() const { return *m_harness->root()->property("screen").value<FilesView *>(); }
    // Takes the items as the pane shows them now, with their current scores. Setting the targets
    // is what opens the sheet; the settling lets it finish before a test reads it.
    void open(const QStringList &names)
    {
        QList<czk::FileItem> targets;
        for (const QString &name : names)
            targets << shownItem(*m_pane, name);
        screen().sheets()->setRatingTargets(targets);
        m_harness->settle();
    }
    // This is the QML sheet's own state. showsRatingSheet() is the view's side of it, and the
    // closing test checks that both agree.
    bool opened() const { return m_harness->object(QStringLiteral("ratingSheet"))->property("opened").toBool(); }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }
    // The scores sent since the last mark, "id=score" each, once all have been answered. Each
    // target's score goes in a request of its own, side by side, so they reach the service in
    // either order: the list is sorted.
    QStringList sentScores(size_t count)
    {
        QStringList sent;
        // The wait accepts more requests than asked for, so a surplus one makes the returned list
        // longer and fails the caller's comparison. EXPECT is used because ASSERT can't stand in a
        // function that returns a value.
        EXPECT_TRUE(waitUntil([&] {
            const auto requests = requestsAt(QStringLiteral("/files/score"));
            return requests.size() >= count && std::all_of(requests.begin(), requests.end(), [](const auto &r) { return r.completed; });
        }));
        for (const auto &request : requestsAt(QStringLiteral("/files/score")))
            sent << request.formItems().value(QStringLiteral("file_id")) + "=" + request.formItems().value(QStringLiteral("score"));
        sent.sort();
        return sent;
    }

    // The ids decide the order of the sent list, so the expected list is put through the same
    // sort.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(RatingSheetScreenTest, EveryClickRatesAllTargetsAndTheSheetStaysOpenUntilDone)
{
    ScreenHarness &h = *m_harness;
    const QString file2 = shownItem(*m_pane, QStringLiteral("file2.txt")).id;
    const QString file10 = shownItem(*m_pane, QStringLiteral("file10.txt")).id;
    open({QStringLiteral("file2.txt"), QStringLiteral("file10.txt")});
    ASSERT_TRUE(opened());
    EXPECT_EQ(text(QStringLiteral("ratingTitle")), QStringLiteral("评分（已选 2 项）"));
    EXPECT_EQ(text(QStringLiteral("ratingTargets")), QStringLiteral("file2.txt 等 2 项"));
    EXPECT_EQ(text(QStringLiteral("ratingLabel")), QStringLiteral("暂无评分"));

    markRequests();
    h.click(h.require(QStringLiteral("ratingStar3")));
    EXPECT_EQ(sentScores(2), sorted({file2 + "=3", file10 + "=3"}));
    EXPECT_TRUE(opened()) << "the sheet stays open";
    EXPECT_EQ(text(QStringLiteral("ratingLabel")), QStringLiteral("3 星评分"));
    // The row in the pane takes the score too, once the service has answered, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return shownItem(*m_pane, QStringLiteral("file10.txt")).score == 3; }));

    // The current star clears, and so does the clear button even at none.
    markRequests();
    h.click(h.require(QStringLiteral("ratingStar3")));
    EXPECT_EQ(sentScores(2), sorted({file2 + "=0", file10 + "=0"}));
    markRequests();
    h.click(h.require(QStringLiteral("ratingClear")));
    EXPECT_EQ(sentScores(2), sorted({file2 + "=0", file10 + "=0"}));

    // With 2 stored and star 4 hovered the label reads 4: it follows the pointer, not the score.
    // The pictures have to be written before unhover() ends that state.
    h.click(h.require(QStringLiteral("ratingStar2")));
    h.hover(h.require(QStringLiteral("ratingStar4")));
    EXPECT_EQ(text(QStringLiteral("ratingLabel")), QStringLiteral("4 星评分"));
    h.writeVariants(QStringLiteral("RatingSheet-hover4-over2"));
    h.unhover();

    h.click(h.require(QStringLiteral("ratingDone")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsRatingSheet());
    EXPECT_FALSE(opened());
}

TEST_F(RatingSheetScreenTest, OneTargetOpensAtItsScoreAndReturnOrEscCloses)
{
    ScreenHarness &h = *m_harness;
    // Each key gets a freshly opened sheet, since the one before it was closed. The file's stored
    // score is 4, which the label shows at opening.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        open({QStringLiteral("年度报告 2023.pdf")});
        ASSERT_TRUE(opened());
        EXPECT_EQ(text(QStringLiteral("ratingTitle")), QStringLiteral("评分"));
        EXPECT_EQ(text(QStringLiteral("ratingTargets")), QStringLiteral("年度报告 2023.pdf"));
        EXPECT_EQ(text(QStringLiteral("ratingLabel")), QStringLiteral("4 星评分"));
        // Sent to the window and not to an item, so the key goes wherever the focus is while the
        // sheet is open.
        QTest::keyClick(h.window(), key);
        h.settle();
        EXPECT_FALSE(screen().sheets()->showsRatingSheet()) << key;
    }
    // The language changes while the sheet is open, so its texts must follow without being opened
    // again.
    open({QStringLiteral("file2.txt"), QStringLiteral("file10.txt")});
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(text(QStringLiteral("ratingTitle")), QStringLiteral("Rating (2 selected)"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("ratingDone"))), QStringLiteral("Done"));
}

} // namespace
} // namespace quorvel::test
