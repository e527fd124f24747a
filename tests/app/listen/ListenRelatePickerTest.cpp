// The picker of entries to relate, over the stand-in's library: the query it sends, its pages of
// 40 and their ends, a late answer of an older search, the ticked entries across searches, the
// highlight, and the sheet raised from the detail page.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaRelatePickerFixture.h"

#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/listen/ListenRelateDetailPickerModel.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kLullaby = 104;
constexpr qint64 kEvening = 105;
// No such entry: nothing is left out.
constexpr qint64 kNoEntry = 999999;

// Binds the shared picker fixture to the listening entries' listing. The model tests need just the
// picker; the last test also puts a detail page over its own view model.
class ListenRelatePickerTest : public MediaRelatePickerTest<ListenRelateDetailPickerModel> {
protected:
    ListenRelatePickerTest() : MediaRelatePickerTest("/multimedia/listen") {}
    void TearDown() override
    {
        // The view over the detail goes first.
        m_harness.reset();
        // The detail was built from env()'s services, so it goes before the base class tears down.
        m_detail.reset();
        MediaRelatePickerTest::TearDown();
    }

    // The view gets a plain pointer to this. Members of this class are destroyed before those of
    // its base, so without the resets in TearDown() it would go before the harness whose view
    // still uses it.
    std::unique_ptr<ListenDetailViewModel> m_detail;
};

TEST_F(ListenRelatePickerTest, TheQueryLeavesOutTheOpenEntryAndSendsTheKeywordAsTypedOnlyWhenThereIsOne)
{
    // Unfiltered, the library lists five entries. Leaving out Evening and the two it already holds
    // leaves the two expected below.
    ListenRelateDetailPickerModel &m = picker(kEvening);
    run(m.load(true));
    ASSERT_EQ(listings().size(), 1u);
    const QUrlQuery first = listings().back();
    EXPECT_FALSE(first.hasQueryItem("keyword"));
    for (const auto &[key, value] : std::vector<std::pair<const char *, const char *>>{
             {"exclude_multimedia_id", "105"}, {"limit", "40"}, {"offset", "0"}, {"sort", "0"}, {"asc", "0"}, {"channel_id", "1"}})
        EXPECT_EQ(first.queryItemValue(key), QString::fromUtf8(value)) << key;
    // The playlist and what it holds are left out by the service.
    EXPECT_EQ(titles(), QStringList({"Lullaby", "晴天"}));
    EXPECT_TRUE(m.reachedEnd()) << "a first page shorter than 40 ends the list";
    m.loadMore();
    // loadMore() raises the flag before it returns when it does start a page, as the paging test
    // shows, so no waiting is needed to see that it did not.
    EXPECT_FALSE(m.loadingMore());
    EXPECT_EQ(listings().size(), 1u);

    // Blanks go as typed; they highlight nothing.
    m.setKeyword(QStringLiteral("  "));
    // Two blanks count as a keyword: they are sent, match nothing, and appear between the
    // quotation marks of the empty text.
    run(m.load(true));
    EXPECT_EQ(listings().back().queryItemValue("keyword", QUrl::FullyDecoded), QStringLiteral("  "));
    EXPECT_EQ(m.highlightedTitle(QStringLiteral("晴天 Live"), Qt::red), QStringLiteral("晴天 Live"));
    EXPECT_EQ(m.face(), QStringLiteral("empty"));
    EXPECT_EQ(m.emptyText(), QStringLiteral("没有找到「  」相关详情"));
    m.setKeyword(QString());
    // The empty text follows the keyword at once, without a new load.
    EXPECT_EQ(m.emptyText(), QStringLiteral("暂无可关联的详情"));

    // Case and accents aside, every occurrence.
    m.setKeyword(QStringLiteral(" cafe "));
    // For highlighting the keyword is trimmed; with its blanks, " cafe " would occur nowhere in
    // this title. The result is rich text, so the title's own ampersand has to be escaped.
    EXPECT_EQ(m.highlightedTitle(QStringLiteral("Café & CAFE"), QColor(0x2777F8)),
              QStringLiteral("<b><font color=\"#2777f8\">Café</font></b> &amp; <b><font color=\"#2777f8\">CAFE</font></b>"));
}

TEST_F(ListenRelatePickerTest, PagesOfFortyStopWhenTheTotalIsReached)
{
    // Exactly two full pages, so the second page cannot end the list by being short.
    fill({{"clear", true}, {"count", 80}, {"pattern", "Song {n}"}});
    ListenRelateDetailPickerModel &m = picker(kNoEntry);
    run(m.load(true));
    EXPECT_EQ(m.results().size(), 40);
    EXPECT_EQ(m.total(), 80);
    // Rows count from 0, so row 39 is the last of the first 40.
    m.rowShown(38);
    EXPECT_FALSE(m.loadingMore()) << "only the last row asks for more";
    m.rowShown(39);
    EXPECT_TRUE(m.loadingMore());
    // The same row may be shown again while its page is still loading; that must not ask for
    // offset 40 twice.
    m.rowShown(39);
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    EXPECT_EQ(m.results().size(), 80);
    EXPECT_EQ(listings().size(), 2u) << "one page while one is under way";
    EXPECT_EQ(listings().back().queryItemValue("offset"), QStringLiteral("40"));
    EXPECT_FALSE(m.reachedEnd()) << "the second page was full";
    // reachedEnd() is still false here, so what stops a third request is that 80 results have met
    // the total of 80.
    m.rowShown(79);
    EXPECT_FALSE(m.loadingMore());
    EXPECT_EQ(listings().size(), 2u) << "all 80 are there";
}

TEST_F(ListenRelatePickerTest, AnOlderSearchAnsweringLateIsDropped)
{
    ListenRelateDetailPickerModel &m = picker(kNoEntry);
    // The first search's answer waits at a gate until the newer has landed.
    service().holdAnswersAt(QStringLiteral("/multimedia/listen"), QStringLiteral("older"));
    m.setKeyword(QStringLiteral("Night"));
    QCoro::Task<void> older = m.load(true);
    // The older request has to reach the service before the newer one goes out, or the gate could
    // catch the wrong one.
    ASSERT_TRUE(waitUntil([&] { return listings().size() == 1; }));
    m.setKeyword(QStringLiteral("Lullaby"));
    run(m.load(true));
    EXPECT_EQ(titles(), QStringList({"Lullaby"}));
    // The newer load ends the loading state although the older one is still waiting at the gate.
    EXPECT_FALSE(m.isLoading());
    service().openGate(QStringLiteral("older"));
    // Waiting for the older load to finish makes sure its answer has been dealt with before the
    // titles are checked again.
    run(std::move(older));
    EXPECT_EQ(titles(), QStringList({"Lullaby"})) << "the older answer does not replace the newer";
    EXPECT_FALSE(m.isLoading());
}

TEST_F(ListenRelatePickerTest, TheTickedOutliveSearchesAndOnlyThoseListedAreConfirmed)
{
    ListenRelateDetailPickerModel &m = picker(kNoEntry);
    run(m.load(true));
    EXPECT_EQ(m.confirmTitle(), QStringLiteral("确认关联"));
    // kNoEntry leaves Evening in the list too, so three entries can be ticked.
    for (const char *title : {"晴天", "Lullaby", "Evening"})
        m.toggle(idOf(QString::fromUtf8(title)));
    EXPECT_EQ(m.selectedCount(), 3);
    EXPECT_EQ(m.countText(), QStringLiteral("已选 3"));
    EXPECT_EQ(m.confirmTitle(), QStringLiteral("确认关联 (3)"));

    m.setKeyword(QStringLiteral("Lullaby"));
    run(m.load(true));
    EXPECT_EQ(m.selectedCount(), 3);
    // Three are ticked but the search lists just Lullaby, so one id is handed over. The count and
    // the confirmed ids may differ while a search is on.
    EXPECT_EQ(m.confirmedIds(), QVariantList{QVariant(kLullaby)});
    m.setKeyword(QStringLiteral("zzz"));
    run(m.load(true));
    EXPECT_EQ(m.face(), QStringLiteral("empty"));
    EXPECT_TRUE(m.confirmedIds().isEmpty());
    // Clearing starts a load by itself, whereas setKeyword() needs load() after it. There is no
    // task to run here, hence the wait.
    m.clearKeyword();
    EXPECT_TRUE(waitUntil([&] { return m.results().size() == 5; }));
    EXPECT_FALSE(listings().back().hasQueryItem("keyword"));
    // Evening was still ticked after three searches, so this toggle unticks it and 3 becomes 2.
    m.toggle(idOf(QStringLiteral("Evening")));
    EXPECT_EQ(m.selectedCount(), 2);
}

TEST_F(ListenRelatePickerTest, TheDetailPageRelatesWhatThePickerConfirms)
{
    // Without "clear", the three new entries join the library instead of replacing it; Lullaby is
    // still needed below.
    fill({{"count", 3}, {"pattern", "Café No. {n} - Quorvel Trio"}});
    autoAdvanceTime();
    m_detail = std::make_unique<ListenDetailViewModel>(env().screenServices(), kEvening, QStringLiteral("Evening"), QUrl(), true);
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenDetailView.qml")),
                    {{QStringLiteral("model"), QVariant::fromValue(m_detail.get())}}, {.size = {1060, 760}});
    // Evening starts with two related entries, the base for the four expected at the end.
    ASSERT_TRUE(waitUntil([&] { return m_detail->hasDetail() && m_detail->children().size() == 2; }));
    m_harness->settle();

    m_harness->click(named(QStringLiteral("关联详情")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Lullaby.mp3")) != nullptr; }));
    EXPECT_EQ(listings().back().queryItemValue("exclude_multimedia_id"), QStringLiteral("105"));
    // With nothing ticked the button is disabled and the count hidden, so an empty relation cannot
    // be sent from here.
    EXPECT_FALSE(m_harness->require("listenRelateConfirm")->isEnabled()) << "nothing ticked";
    EXPECT_FALSE(m_harness->require("listenRelateCount")->isVisible());
    m_harness->click(named(QStringLiteral("Lullaby.mp3")));
    m_harness->click(named(QStringLiteral("Café No. 2 - Quorvel Trio")));
    m_harness->settle();
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require("listenRelateConfirm")), QStringLiteral("确认关联 (2)"));
    m_harness->click(m_harness->require("pickerSearchField"));
    // Typed in small letters against "No." in the titles; the search goes out on Return.
    m_harness->type(QStringLiteral("no."));
    m_harness->key(Qt::Key_Return);
    // Both conditions are needed: Lullaby gone shows that the old list has left, and a Café row
    // shows that the new one has arrived.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Lullaby.mp3")) == nullptr && named(QStringLiteral("Café No. 1 - Quorvel Trio")); }));
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("listen-relate-picker"), {}, {QStringLiteral("zh-Hans")});

    // The clear button shows everything again, the ticks kept.
    m_harness->click(m_harness->require("pickerClearSearch"));
    // Confirming has to wait for the full list, since ticked entries that are not listed are left
    // out. Under the search "no." Lullaby would be missing.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Lullaby.mp3")) != nullptr; }));
    m_harness->click(m_harness->require("listenRelateConfirm"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/multimedia/relation")).size() == 1; }));
    const auto form = requestsTo(QStringLiteral("/multimedia/relation")).front().formItems();
    EXPECT_EQ(form.value("op"), "relate");
    EXPECT_EQ(form.value("parent_id"), "105");
    // The ids travel joined by commas. Their order is not part of the check, so they are looked up
    // in the split list.
    const QStringList related = form.value("multimedia_id").split(u',');
    EXPECT_EQ(related.size(), 2);
    EXPECT_TRUE(related.contains(QString::number(kLullaby)));
    // The page takes up the two new relations by itself: two before and two added make four.
    EXPECT_TRUE(waitUntil([&] { return m_detail->children().size() == 4; }));

    // Each opening starts empty; a search without results says so.
    m_harness->click(named(QStringLiteral("关联详情")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("周杰伦 - 晴天.mp3")) != nullptr; }));
    // The two ticks of the first opening are gone, so the button is disabled again.
    EXPECT_FALSE(m_harness->require("listenRelateConfirm")->isEnabled());
    m_harness->click(m_harness->require("pickerSearchField"));
    m_harness->type(QStringLiteral("没有这个"));
    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("没有找到「没有这个」相关详情")) != nullptr; }));
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("listen-relate-picker-empty"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require("listenRelateCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenRelatePicker")) == nullptr; }));
    // Still the one request from the first opening: cancelling relates nothing.
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/relation")).size(), 1u);
}

} // namespace
} // namespace quorvel::test
