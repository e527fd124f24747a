// The video library's picker of entries to relate, over the stand-in: the query every page sends,
// its pages of 40 and their end, the keyword as typed and the marks it gives, the ticked entries
// across searches and the multimedia ids confirmed, late answers of older searches, and the
// sheet itself.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaRelatePickerFixture.h"

#include "Quorvel/features/watch/WatchRelateDetailPickerModel.h"

#include <QJSValue>
#include <QSignalSpy>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// No such entry: nothing is left out.
constexpr qint64 kNoEntry = 999999;
// Passed to the picker as the entry being edited; it must come back as exclude_multimedia_id in
// the queries.
constexpr qint64 kOpenEntry = 77;

// A page of the entry listing with entries `first`…`last` ("Film n", multimedia id n + 1000)
// and the count the service reports.
QByteArray listing(int first, int last, int count)
{
    // Both ends are included: listing(41, 60, 100) has 20 entries with multimedia ids 1041 to
    // 1060. The count is free of the number of rows, so a test can announce more than it delivers.
    // It is sent as a string.
    nlohmann::json list = nlohmann::json::array();
    for (int n = first; n <= last; ++n)
        list.push_back({{"id", n}, {"multimedia_id", n + 1000}, {"title", "Film " + std::to_string(n)}});
    const nlohmann::json answer = {{"state", true}, {"data", {{"count", std::to_string(count)}, {"list", list}}}};
    return QByteArray::fromStdString(answer.dump());
}

// The base class is given the listing path that its helpers work with. Tests get a model from
// picker() with the id to leave out, then run load(true) for a first page.
class WatchRelatePickerTest : public MediaRelatePickerTest<WatchRelateDetailPickerModel> {
protected:
    WatchRelatePickerTest() : MediaRelatePickerTest("/multimedia/watch") {}
};

TEST_F(WatchRelatePickerTest, EveryPageLeavesOutTheOpenEntryAndAShortPageEndsTheList)
{
    // Two answers in the order they will be asked for: a full page of 40, then a short one of 20,
    // both announcing 100 entries.
    script(QStringLiteral("/multimedia/watch"), listing(1, 40, 100));
    script(QStringLiteral("/multimedia/watch"), listing(41, 60, 100));
    WatchRelateDetailPickerModel &m = picker(kOpenEntry);
    run(m.load(true));
    ASSERT_EQ(listings().size(), 1u);
    // Without a keyword the parameter is missing altogether, not sent empty.
    EXPECT_FALSE(listings().front().hasQueryItem("keyword"));
    for (const auto &[key, value] : std::vector<std::pair<const char *, const char *>>{
             {"exclude_multimedia_id", "77"}, {"limit", "40"}, {"offset", "0"}, {"sort", "0"}, {"asc", "0"}, {"channel_id", "5"}})
        EXPECT_EQ(listings().front().queryItemValue(key), QString::fromUtf8(value)) << key;
    EXPECT_EQ(m.results().size(), 40);
    EXPECT_FALSE(m.reachedEnd()) << "40 of 100";

    // Showing the last row held is what asks for the next page. No task is handed back, so the
    // test waits for loadingMore() to fall.
    m.rowShown(39);
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    ASSERT_EQ(listings().size(), 2u);
    EXPECT_EQ(listings().back().queryItemValue("offset"), QStringLiteral("40")) << "the entries held";
    EXPECT_EQ(listings().back().queryItemValue("exclude_multimedia_id"), QStringLiteral("77"));
    EXPECT_EQ(m.results().size(), 60);
    EXPECT_TRUE(m.reachedEnd()) << "a page of 20 ends the list, whatever the count says";
    // Past the end the same call must do nothing: no loading state and no third request.
    m.rowShown(59);
    EXPECT_FALSE(m.loadingMore());
    EXPECT_EQ(listings().size(), 2u);

    // The service's own exclusion: the open entry is not among the results.
    fill({{"channel", 5}, {"clear", true}, {"count", 3}, {"pattern", "Film {n}"}});
    // picker() is called for its effect here, and the new model is reached through m_picker; the
    // reference m belongs to the first one.
    picker(kNoEntry);
    run(m_picker->load(true));
    // The id is looked up while Film 2 is still listed, before the next picker leaves it out.
    const qint64 second = idOf(QStringLiteral("Film 2"));
    picker(second);
    run(m_picker->load(true));
    // Three entries less the excluded one.
    EXPECT_EQ(titles().size(), 2);
    EXPECT_FALSE(titles().contains(QStringLiteral("Film 2")));
}

TEST_F(WatchRelatePickerTest, TheKeywordGoesAsTypedAndMarksTitlesAsideFromCaseAndAccents)
{
    fill({{"channel", 5}, {"clear", true}, {"count", 2}, {"pattern", "Film {n}"}});
    WatchRelateDetailPickerModel &m = picker(kNoEntry);
    // Two blanks are a keyword like any other for the query; they are neither trimmed nor taken as
    // no keyword.
    m.setKeyword(QStringLiteral("  "));
    run(m.load(true));
    // Fully decoded, so that the comparison is with the text as typed and not with its percent
    // encoding.
    EXPECT_EQ(listings().back().queryItemValue("keyword", QUrl::FullyDecoded), QStringLiteral("  "));

    struct Case {
        const char *keyword;
        const char *title;
        const char *marked;
    };
    // The square brackets in the table stand for these tags, to keep the expected texts readable.
    // That works because none of the titles contains a bracket.
    const QString on = QStringLiteral("<b><font color=\"#2777f8\">");
    const QString off = QStringLiteral("</font></b>");
    for (const Case &c : {
             // Marking differs from the query: blanks around the keyword are left out, so " café "
             // marks Cafe and a blank keyword marks nothing. The title is escaped in either case,
             // since the result is rich text.
             Case{"  ", "A & B", "A &amp; B"},
             Case{"abc", "ABC and Abc", "[ABC] and [Abc]"},
             Case{"cafe", "Café", "[Café]"},
             Case{" café ", "Cafe au lait", "[Cafe] au lait"},
             Case{"电影", "周末电影 · 电影", "周末[电影] · [电影]"},
             Case{"xyz", "Film 1", "Film 1"},
         }) {
        // No load follows, so the marks come from the text in the field and not from the last
        // search sent.
        m.setKeyword(QString::fromUtf8(c.keyword));
        const QString expected = QString::fromUtf8(c.marked).replace(u'[', on).replace(u']', off);
        EXPECT_EQ(m.highlightedTitle(QString::fromUtf8(c.title), QColor(0x2777F8)), expected) << c.keyword;
    }

    // The empty state names the text of the field, submitted or not.
    m.setKeyword(QStringLiteral("xyz"));
    run(m.load(true));
    EXPECT_EQ(m.face(), QStringLiteral("empty"));
    EXPECT_EQ(m.emptyText(), QStringLiteral("没有找到「xyz」相关详情"));
    // Changed without a new load: the list is still the empty one of "xyz", yet the text already
    // names "xy".
    m.setKeyword(QStringLiteral("xy"));
    EXPECT_EQ(m.emptyText(), QStringLiteral("没有找到「xy」相关详情"));
    m.clearKeyword();
    EXPECT_EQ(m.emptyText(), QStringLiteral("暂无可关联的详情"));
    // clearKeyword() starts a load of its own, so the test only waits for the two entries to
    // return.
    EXPECT_TRUE(waitUntil([&] { return m.results().size() == 2; }));
    EXPECT_FALSE(listings().back().hasQueryItem("keyword"));
}

TEST_F(WatchRelatePickerTest, TheTickedOutliveSearchesAndOnlyTheListedAreConfirmedByMultimediaId)
{
    // The second answer lists Film 2 alone, so entries 1 and 3 stay ticked without being in the
    // list.
    script(QStringLiteral("/multimedia/watch"), listing(1, 3, 3));
    script(QStringLiteral("/multimedia/watch"), listing(2, 2, 1));
    WatchRelateDetailPickerModel &m = picker(kNoEntry);
    run(m.load(true));
    EXPECT_EQ(m.confirmTitle(), QStringLiteral("确认关联"));
    // Ticks are kept by entry id, while the confirmed ids are multimedia ids, here 1000 higher.
    for (qint64 id : {1, 2, 3})
        m.toggle(id);
    m.setKeyword(QStringLiteral("Film 2"));
    run(m.load(true));
    EXPECT_EQ(titles(), QStringList({"Film 2"}));
    EXPECT_EQ(m.selectedCount(), 3);
    EXPECT_EQ(m.countText(), QStringLiteral("已选 3"));
    EXPECT_EQ(m.confirmTitle(), QStringLiteral("确认关联 (3)"));
    // The count covers all three ticks, but only those in the present list are confirmed.
    EXPECT_EQ(m.confirmedIds(), QVariantList{QVariant(qint64(1002))}) << "the multimedia id of the one listed";
    m.toggle(2);
    EXPECT_EQ(m.confirmTitle(), QStringLiteral("确认关联 (2)"));
    // Entries 1 and 3 are still ticked and counted, yet neither is listed, so nothing would be
    // confirmed.
    EXPECT_TRUE(m.confirmedIds().isEmpty());
}

TEST_F(WatchRelatePickerTest, AnswersOfAnOlderSearchAreDropped)
{
    // Only the first fill clears the channel. The second adds to it, which leaves 45 Night entries
    // and one Dawn; 45 is more than a page, as the second half needs.
    fill({{"channel", 5}, {"clear", true}, {"count", 45}, {"pattern", "Night {n}"}});
    fill({{"channel", 5}, {"count", 1}, {"pattern", "Dawn"}});
    WatchRelateDetailPickerModel &m = picker(kNoEntry);

    // A first page answering after a newer one: it waits at a gate until the newer has landed.
    service().holdAnswersAt(QStringLiteral("/multimedia/watch"), QStringLiteral("older"));
    m.setKeyword(QStringLiteral("Night"));
    // Held without being awaited: the answer waits at the gate, and running the task now would not
    // come to an end.
    QCoro::Task<void> older = m.load(true);
    // The request must have arrived before the newer search starts, or the gate could catch the
    // answer of the wrong one.
    ASSERT_TRUE(waitUntil([&] { return listings().size() == 1; }));
    m.setKeyword(QStringLiteral("Dawn"));
    run(m.load(true));
    EXPECT_EQ(titles(), QStringList({"Dawn"}));
    service().openGate(QStringLiteral("older"));
    // The older load is run to its end, so its answer has really been handled when the titles are
    // compared.
    run(std::move(older));
    EXPECT_EQ(titles(), QStringList({"Dawn"})) << "the older answer does not replace the newer";
    EXPECT_FALSE(m.isLoading());

    // A next page of an older search answering after a new one.
    m.setKeyword(QStringLiteral("Night"));
    run(m.load(true));
    // 40 of 45 are held, so there is a next page to ask for.
    ASSERT_EQ(m.results().size(), 40);
    service().holdAnswersAt(QStringLiteral("/multimedia/watch"), QStringLiteral("olderPage"));
    // The gate was set after the first page landed, so it catches the answer to this request.
    m.rowShown(39);
    ASSERT_TRUE(m.loadingMore());
    m.setKeyword(QStringLiteral("Dawn"));
    run(m.load(true));
    service().openGate(QStringLiteral("olderPage"));
    // The old page has to finish too: dropping its entries must not leave the loading state
    // standing.
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    EXPECT_EQ(titles(), QStringList({"Dawn"})) << "no page of the old search joins the new results";
}

TEST_F(WatchRelatePickerTest, TheSheetDimsConfirmUntilTickedNamesAMissingKeywordAndAnswersMultimediaIds)
{
    fill({{"channel", 5}, {"clear", true}, {"count", 3}, {"pattern", "Quorvel Films - 周末电影 {n}"}});
    WatchRelateDetailPickerModel &m = picker(kNoEntry);
    m_harness = std::make_unique<ScreenHarness>();
    QQuickItem *sheet = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/MediaRelateDetailPicker.qml")),
                                        {{QStringLiteral("model"), QVariant::fromValue(&m)}});
    ASSERT_NE(sheet, nullptr);
    // Both spies are attached before any click, as they see only later signals. They watch signals
    // of the loaded item by name.
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    QSignalSpy cancelled(sheet, SIGNAL(cancelled()));
    EXPECT_EQ(sheet->objectName(), QStringLiteral("watchRelatePicker"));
    EXPECT_EQ(sheet->size(), QSizeF(540, 560));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Quorvel Films - 周末电影 2")) != nullptr; }));
    m_harness->settle();
    QQuickItem *confirm = m_harness->require("watchRelateConfirm");
    EXPECT_FALSE(confirm->isEnabled()) << "nothing ticked";
    EXPECT_DOUBLE_EQ(confirm->opacity(), 0.5);
    EXPECT_FALSE(m_harness->require("watchRelateCount")->isVisible());
    // The cover is 40 wide, and 40 × 4 / 3 gives a height of about 53.33; the tolerance takes up
    // the rounding.
    EXPECT_NEAR(m_harness->require("watchCardImage")->parentItem()->implicitHeight(), 40.0 * 4 / 3, 0.01)
        << "the video library's 3:4 cover";

    m_harness->click(named(QStringLiteral("Quorvel Films - 周末电影 2")));
    m_harness->settle();
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_DOUBLE_EQ(confirm->opacity(), 1);
    EXPECT_EQ(ScreenHarness::accessibleName(confirm), QStringLiteral("确认关联 (1)"));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require("watchRelateCount")), QStringLiteral("已选 1"));
    m_harness->click(m_harness->require("pickerSearchField"));
    m_harness->type(QStringLiteral("电影"));
    m_harness->key(Qt::Key_Return);
    // The keyword alone would be seen as soon as the request is recorded. Waiting for the load to
    // end as well makes sure that the rows belong to this search.
    ASSERT_TRUE(waitUntil([&] { return listings().back().queryItemValue("keyword") == QStringLiteral("电影") && !m.isLoading(); }));
    m_harness->settle();
    // The closing tag right after the keyword shows that the row text is marked up, not just that
    // the title contains the word.
    EXPECT_TRUE(m_harness->require("watchRelateRowTitle")->property("text").toString().contains(u"电影</font>"))
        << "the rows listed before the search mark the keyword too";
    m_harness->writeVariants(QStringLiteral("watch-relate-picker"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require("pickerSearchField"));
    // Selects the text still in the field, so that typing replaces "电影" instead of adding to it.
    m_harness->key(Qt::Key_A, Qt::ControlModifier);
    m_harness->type(QStringLiteral("xyz"));
    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("没有找到「xyz」相关详情")) != nullptr; }));
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("watch-relate-picker-empty"), {}, {QStringLiteral("zh-Hans")});

    // Back to every entry: the tick kept, its multimedia id answered.
    m_harness->click(m_harness->require("pickerClearSearch"));
    // The row must be listed again before confirming, as a ticked entry outside the list is not
    // part of the answer.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Quorvel Films - 周末电影 2")) != nullptr; }));
    m_harness->click(confirm);
    ASSERT_EQ(answered.size(), 1);
    const qint64 ticked = idOf(QStringLiteral("Quorvel Films - 周末电影 2"));
    // The lookup goes from entry id to row, to compare the answer with the multimediaId of that
    // row and not with the id that was ticked.
    const auto entry = std::find_if(m.results().begin(), m.results().end(), [&](const auto &item) { return item.id == ticked; });
    QVariant answer = answered.front().front();
    // A value emitted from QML can arrive wrapped as a QJSValue; it is unwrapped first so that
    // toList() gives the ids.
    if (answer.metaType() == QMetaType::fromType<QJSValue>())
        answer = answer.value<QJSValue>().toVariant();
    ASSERT_EQ(answer.toList().size(), 1);
    EXPECT_EQ(answer.toList().front().toLongLong(), entry->multimediaId);
    // The sheet only emits signals and is still there after its answer, so cancelling can be
    // checked on the same item.
    m_harness->click(m_harness->require("watchRelateCancel"));
    EXPECT_EQ(cancelled.size(), 1);
}

} // namespace
} // namespace quorvel::test
