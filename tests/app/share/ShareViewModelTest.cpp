// The share-link page's model against the stand-in's own links (handlers/sharing.py, seeded by
// its test control): paged and scrolling loads, stale answers, counts, selection, failures and
// toasts; then the operations as they reach the service.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/share/ShareLinkSeeds.h"

#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "tests/support/SignalLog.h"

#include <QThread>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using quorvel::ShareFilter;
using quorvel::ShareViewModel;
using quorvel::test::LoggedRequest;

namespace {

// Membership marks for member(). The tests treat the first as annual, with nothing gated, and the
// second as below annual.
constexpr qint64 kAnnualMark = 1023;
constexpr qint64 kMonthlyMark = 1;
// The cast makes products such as 10 * kGB 64-bit. In a 32-bit int that value, 10737418240, would
// overflow.
constexpr qint64 kGB = qint64(1) << 30;

// A list answer of the service with these codes.
QByteArray listAnswer(qint64 count, const QStringList &codes)
{
    // Made as an array explicitly, since a default json value would be written as null when there
    // are no codes. The count is independent of the codes, and the tests use that to announce more
    // links than a page holds, or fewer.
    nlohmann::json list = nlohmann::json::array();
    for (const QString &code : codes)
        list.push_back({{"share_code", code.toStdString()}, {"share_title", code.toStdString()}, {"share_state", 1}});
    return QByteArray::fromStdString(
        nlohmann::json{{"state", true}, {"count", count}, {"list", list}, {"define_receive_code", 1}}.dump());
}

// Holds one model over the environment's services, with its clipboard writes caught in
// m_clipboard. Tests fill the service with seed(), put single answers in front with script(), run
// an operation and compare the model's state with the requests in the service's log.
class ShareViewModelTest : public quorvel::test::AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
        m_model = std::make_unique<ShareViewModel>(env().screenServices());
        m_model->setClipboardWriter([this](const QString &text) { m_clipboard = text; });
    }
    void TearDown() override
    {
        // The model goes first, then settle() lets queued work finish while the environment still
        // exists, and only then is the environment taken down.
        m_model.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }
    // Links of the demo account: {"states": true}, {"count": n} or {"links": [...]}; their codes.
    QStringList seed(const nlohmann::json &body) { return quorvel::test::seedShareLinks(service(), body); }
    // The new mark reaches the model only through the account's user info, so that is fetched
    // again after the profile changes. A failed ASSERT ends this helper but not the test that
    // called it.
    void member(qint64 mark)
    {
        setProfile(mark);
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
    }
    // Written straight to the settings, without an event, so the tests call it before their first
    // load.
    void scrollMode() { env().defaults().set(quorvel::FileListPreferences::kPagingModeKey, QStringLiteral("scroll")); }
    // The list pages asked for since the last reset, as offsets, leaving out the active-total
    // requests (share_state 1).
    std::vector<int> listOffsets() const
    {
        std::vector<int> offsets;
        // A load asks this path for the list and also for the active total. The two differ in
        // whether share_state is present, and counting both would spoil the offsets. The same
        // sharing matters for scripts: they are used up in order, the list's answer first.
        for (const LoggedRequest &request : requestsTo(QStringLiteral("/share/slist")))
            if (!request.queryItems().contains(QStringLiteral("share_state")))
                offsets.push_back(request.queryItems().value(QStringLiteral("offset")).toInt());
        return offsets;
    }
    // Codes that are not loaded are accepted too, which ALoadKeepsOnlyTheSelectionOfLinksItLoaded
    // relies on.
    void select(const QStringList &codes) { m_model->setSelection({codes.begin(), codes.end()}); }
    QString toast() const { return m_model->toast() ? m_model->toast()->text() : QString(); }
    std::vector<LoggedRequest> updates() const { return requestsTo(QStringLiteral("/share/updateshare")); }
    void settleRequests()
    {
        // For checks that nothing was sent there is no condition to wait for. Twenty rounds with 5
        // ms of sleep give a stray request at least 100 ms to show up.
        for (int i = 0; i < 20; ++i) {
            settle();
            QThread::msleep(5);
        }
    }

    std::unique_ptr<ShareViewModel> m_model;
    QString m_clipboard;
};

} // namespace

// ---- loading

TEST_F(ShareViewModelTest, APagePastTheEndGivesWayToTheLastPageInTheSameLoad)
{
    seed({{"count", 650}});
    run(m_model->load());
    // 650 links at 200 a page are 3.25 pages, rounded up to 4. Page 3 starts at offset 400, which
    // matches the code sl00400 below.
    EXPECT_EQ(m_model->totalPages(), 4);
    m_model->goToPage(3);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading() && m_model->items().size() == 200; }));
    EXPECT_EQ(m_model->items().front().shareCode, QStringLiteral("sl00400"));

    // Links were deleted elsewhere: 250 are left and page 3 comes back empty.
    service().reset();
    // The model stays as it was, on page 3, while the service starts over: routes, login and links
    // are set again. The log is empty too, so listOffsets() holds only what follows.
    service().routeAllHosts();
    logIn();
    seed({{"count", 250}});
    script(QStringLiteral("/share/slist"), listAnswer(250, {}));
    run(m_model->load());
    EXPECT_EQ(m_model->page(), 2);
    // The empty answer to offset 400 says that 250 links are left, which makes two pages. The same
    // load then asks for page 2 at offset 200 and gets the remaining 50.
    EXPECT_EQ(listOffsets(), (std::vector<int>{400, 200}));
    EXPECT_EQ(m_model->items().size(), 50);
    EXPECT_EQ(m_model->totalCount(), 250);
}

TEST_F(ShareViewModelTest, AnEmptyFirstPageIsNotRetriedAndNoLinksMeanOnePage)
{
    // The answer claims five links but lists none. There is no earlier page to go back to, so
    // asking again could only repeat the request.
    script(QStringLiteral("/share/slist"), listAnswer(5, {}));
    run(m_model->load());
    EXPECT_EQ(listOffsets(), (std::vector<int>{0}));
    EXPECT_TRUE(m_model->items().isEmpty());

    service().reset();
    service().routeAllHosts();
    logIn();
    run(m_model->load());
    EXPECT_EQ(m_model->totalCount(), 0);
    // An empty list still has one page, so the page number 1 stays valid.
    EXPECT_EQ(m_model->totalPages(), 1);
    const size_t asked = listOffsets().size();
    m_model->goToPage(5);
    settleRequests();
    EXPECT_EQ(m_model->page(), 1);
    EXPECT_EQ(listOffsets().size(), asked) << "page 5 of one is ignored";
}

TEST_F(ShareViewModelTest, AScrollingReloadFetchesAsManyPagesAsTheListGrewTo)
{
    scrollMode();
    seed({{"count", 650}});
    run(m_model->load());
    EXPECT_EQ(m_model->items().size(), 200);
    EXPECT_TRUE(m_model->hasMore());
    run(m_model->loadMore());
    run(m_model->loadMore());
    EXPECT_EQ(m_model->items().size(), 600);
    // The model remembers how many pages it has loaded, and the reload below asks for as many
    // again, so the list does not shrink under the reader.
    EXPECT_EQ(m_model->loadedScrollPages(), 3);

    service().reset();
    service().routeAllHosts();
    logIn();
    seed({{"count", 650}});
    run(m_model->load());
    EXPECT_EQ(listOffsets(), (std::vector<int>{0, 200, 400}));
    EXPECT_EQ(m_model->items().size(), 600);

    // Fewer links now: the reload stops once it has them all; a link listed twice counts once.
    script(QStringLiteral("/share/slist"), listAnswer(3, {QStringLiteral("a"), QStringLiteral("b")}));
    script(QStringLiteral("/share/slist"), listAnswer(3, {QStringLiteral("b"), QStringLiteral("c")}));
    run(m_model->load());
    QStringList codes;
    for (const auto &link : m_model->items())
        codes << link.shareCode;
    EXPECT_EQ(codes, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(m_model->loadedScrollPages(), 2);
    EXPECT_FALSE(m_model->hasMore());
}

TEST_F(ShareViewModelTest, LoadMoreStopsOnRepeatsAndKeepsAKnownTotal)
{
    scrollMode();
    script(QStringLiteral("/share/slist"), listAnswer(400, {QStringLiteral("a"), QStringLiteral("b")}));
    run(m_model->load());
    // Two links are loaded out of an announced 400, so there is more to fetch.
    ASSERT_TRUE(m_model->hasMore());
    script(QStringLiteral("/share/slist"), listAnswer(0, {QStringLiteral("b")}));
    run(m_model->loadMore());
    EXPECT_EQ(m_model->items().size(), 2);
    // The total of 400 alone would still promise more. A page that adds no link has to end the
    // loading, or scrolling would ask for the same page over and over.
    EXPECT_FALSE(m_model->hasMore()) << "nothing new";
    EXPECT_EQ(m_model->totalCount(), 400) << "a total of 0 keeps the count";
    EXPECT_FALSE(m_model->isLoadingMore());
}

TEST_F(ShareViewModelTest, ARowAmongTheLastSixStartsALoadMore)
{
    scrollMode();
    seed({{"count", 300}});
    // The first page is scripted with 100 links, r0 to r99, though the seed holds 300. The load
    // for the next rows is then answered from the seed.
    script(QStringLiteral("/share/slist"), listAnswer(300, [] {
               QStringList codes;
               for (int i = 0; i < 100; ++i)
                   codes << QStringLiteral("r%1").arg(i);
               return codes;
           }()));
    run(m_model->load());
    ASSERT_EQ(m_model->items().size(), 100);
    const size_t before = listOffsets().size();
    // Of rows r0 to r99 the last six are r94 to r99. r93 is the seventh from the end and must not
    // start a load.
    m_model->loadMoreIfNeeded(QStringLiteral("r93"));
    settleRequests();
    EXPECT_EQ(listOffsets().size(), before);
    m_model->loadMoreIfNeeded(QStringLiteral("r94"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_model->items().size() > 100 && !m_model->isLoadingMore(); }));
    // The next offset is the number of rows loaded, 100, and not the page size of 200.
    EXPECT_EQ(listOffsets().back(), 100);
}

TEST_F(ShareViewModelTest, CountsFollowTheServerOrTheLoadedLinks)
{
    seed({{"states", true}});
    // The active total fails: the pills count the loaded links.
    script(QStringLiteral("/share/slist"), listAnswer(23, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The second request of the load is the one for the active total, so this refusal meets that
    // one and leaves the list intact.
    script(QStringLiteral("/share/slist"), R"({"state":false,"errno":4100001,"error":"稍后再试"})");
    run(m_model->load());
    EXPECT_FALSE(m_model->activeTotal());
    // Without an active total the numbers come from the three loaded links, all in state 1. The
    // total of 23 is still the service's.
    EXPECT_EQ(m_model->activeCount(), 3);
    EXPECT_EQ(m_model->invalidCount(), 0);
    EXPECT_EQ(m_model->count(ShareFilter::all), 23);
    EXPECT_FALSE(m_model->errorMessage()) << "the active total fails silently";

    // Nothing is scripted now, so both answers come from the seeded links: 10 active of 23 leaves
    // 13 invalid.
    run(m_model->load());
    ASSERT_TRUE(m_model->activeTotal());
    EXPECT_EQ(*m_model->activeTotal(), 10) << "state 1 and the nine variants";
    EXPECT_EQ(m_model->invalidCount(), 13);
    ASSERT_TRUE(m_model->quota());
    EXPECT_EQ(m_model->quota()->total, 10 * kGB);

    // 12 active against a total of 10 leaves no invalid link.
    script(QStringLiteral("/share/slist"), listAnswer(10, {QStringLiteral("a")}));
    // This answer is taken by the active total, of which only the count matters.
    script(QStringLiteral("/share/slist"), listAnswer(12, {}));
    run(m_model->load());
    EXPECT_EQ(m_model->invalidCount(), 0);
    EXPECT_EQ(m_model->count(ShareFilter::all), 10);
}

// The filter changes what filteredItems() returns and nothing else: the links stay loaded, and an
// operation on the selection still reaches hidden ones. The parts 10 and 13 add up to the 23
// loaded.
TEST_F(ShareViewModelTest, TheFilterHidesLinksThatStayLoadedAndSelected)
{
    const QStringList codes = seed({{"states", true}});
    run(m_model->load());
    select({codes[0], codes[1]});
    m_model->setFilter(ShareFilter::active);
    EXPECT_EQ(m_model->filteredItems().size(), 10);
    EXPECT_EQ(m_model->items().size(), 23);
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[0], codes[1]})) << "state 0 hidden, still selected";
    m_model->setFilter(ShareFilter::invalid);
    EXPECT_EQ(m_model->filteredItems().size(), 13);
}

TEST_F(ShareViewModelTest, ALoadKeepsOnlyTheSelectionOfLinksItLoaded)
{
    const QStringList codes = seed({{"count", 3}});
    run(m_model->load());
    // The code "gone" belongs to no link. The reload drops it and keeps the two that were loaded
    // again.
    select({codes[0], codes[2], QStringLiteral("gone")});
    run(m_model->load());
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[0], codes[2]}));
}

TEST_F(ShareViewModelTest, AnAnswerOfASupersededLoadTouchesNothing)
{
    seed({{"count", 2}});
    service().holdAnswers(QStringLiteral("/share/slist"), std::chrono::milliseconds(400));
    // Started but not waited for, so that a second load can overtake it. The future is kept to
    // find out later when its late answer has been dealt with.
    auto older = m_model->load();
    // The older load's request holds the delay before the newer one's answer is scripted.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !requestsTo(QStringLiteral("/share/slist")).empty(); }));
    script(QStringLiteral("/share/slist"), listAnswer(1, {QStringLiteral("newest")}));
    run(m_model->load());
    // Checking before the older load has ended would prove nothing, as its answer could still
    // replace the list.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return older.isReady(); }));
    ASSERT_EQ(m_model->items().size(), 1);
    EXPECT_EQ(m_model->items().front().shareCode, QStringLiteral("newest"));
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(ShareViewModelTest, FailuresOfALoadBecomeTheirTextNothingOrALogout)
{
    seed({{"count", 2}});
    run(m_model->load());
    ASSERT_EQ(m_model->items().size(), 2);

    // Both the count and the share_code have the wrong type, so the answer cannot be read although
    // its state is true.
    script(QStringLiteral("/share/slist"), R"({"state":true,"count":"many","list":[{"share_code":7}]})");
    run(m_model->load());
    EXPECT_EQ(m_model->errorMessage(), QStringLiteral("数据解析失败"));
    EXPECT_EQ(m_model->items().size(), 2) << "the rows stay";
    EXPECT_FALSE(m_model->isLoading());
    // Cleared by hand so that the next check does not meet the old text.
    m_model->setErrorMessage(std::nullopt);

    // Handed in directly, so no request has to be cut off halfway to get this error.
    m_model->handleError(czk::APIError::cancelled());
    EXPECT_FALSE(m_model->errorMessage()) << "a cancelled call is silent";

    // Gives the logout something to leave in place, so that the last check of this test means
    // something.
    storeSavedLogin(kDemoUserId);
    script(QStringLiteral("/share/slist"), R"({"state":false,"errno":990009,"error":"登录超时，请重新登录"})");
    run(m_model->load());
    // The session is ended by work that is still queued when the load returns.
    settle();
    EXPECT_FALSE(m_model->errorMessage()) << "no text for an expired login";
    EXPECT_FALSE(env().session());
    EXPECT_TRUE(keychainItem(quorvel::AppEnvironment::kSavedLoginAccount).has_value()) << "the saved login stays";
}

TEST_F(ShareViewModelTest, ToastsStayTwoSecondsAndErrorsThree)
{
    m_model->showToast(quorvel::UiText::key(QStringLiteral("一")), false);
    advance(1);
    m_model->showToast(quorvel::UiText::key(QStringLiteral("二")), false);
    advance(1.5);
    // The first toast would have ended at 2 s and it is now 2.5 s, while the second is 1.5 s old.
    // Another 0.6 s takes the second to 2.1 s, past its two seconds.
    EXPECT_EQ(toast(), QStringLiteral("二")) << "the newer toast restarts the time";
    advance(0.6);
    EXPECT_FALSE(m_model->toast());
    m_model->showToast(quorvel::UiText::key(QStringLiteral("错")), true);
    advance(2.5);
    EXPECT_EQ(toast(), QStringLiteral("错"));
    advance(0.6);
    EXPECT_FALSE(m_model->toast());
}

TEST_F(ShareViewModelTest, APageSizeChangeGoesBackToTheFirstPageAndReloadsOnlyALoadedList)
{
    // With an empty list page 1 is already the current page, so this sends nothing either.
    m_model->goToPage(1);
    // Stores the size and announces it through the events. The model hears of it but has no links,
    // so it does not load.
    quorvel::setFilesPageSize(50, env().defaults(), env().events());
    settleRequests();
    EXPECT_TRUE(listOffsets().empty()) << "an empty list loads nothing";

    seed({{"count", 120}});
    run(m_model->load());
    // At 50 a page the 120 links fill three pages, so page 2 exists. The change of size below has
    // to leave it.
    m_model->goToPage(2);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading() && m_model->page() == 2; }));
    // Set directly, past setFilesPageSize(), so an unsupported value gets into the settings. The
    // model then falls back to 200.
    env().defaults().set(quorvel::FileListPreferences::kPageSizeKey, 100);
    EXPECT_EQ(m_model->pagedPageSize(), 200) << "100 is none of the options";
    quorvel::setFilesPageSize(30, env().defaults(), env().events());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_model->page() == 1 && !m_model->isLoading(); }));
    EXPECT_EQ(m_model->items().size(), 30);
}

// ---- operations

TEST_F(ShareViewModelTest, CopyingTheSelectionJoinsTheTextsByAnEmptyLine)
{
    // The empty receive_code makes links without an access code, so each text is only the address
    // and the title.
    const QStringList codes = seed({{"links", {{{"receive_code", ""}}, {{"receive_code", ""}}, {{"receive_code", ""}}}}});
    run(m_model->load());
    select(codes);
    m_model->copySelectedLinks();
    // An address and its title are separated by a single line break, so splitting at the empty
    // line gives one part per link. The first part belongs to codes[0], so the texts follow the
    // list although the selection is a set.
    const QStringList parts = m_clipboard.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("https://zarnlink.example/s/%1\n链接 00000.txt").arg(codes[0]));
    EXPECT_EQ(toast(), QStringLiteral("已复制 3 条分享链接"));
    EXPECT_EQ(m_model->selection().size(), 3) << "the selection stays";
}

TEST_F(ShareViewModelTest, LongTermAndSkipLoginAreGatedBelowAnnualMembers)
{
    member(kMonthlyMark);
    // Three links: the first has skip-login on, the second is long-term (share_ex_time 0) and the
    // third has neither. Below annual membership it is the combination of the two that is gated,
    // and neither one alone.
    const QStringList codes = seed({{"links",
                                     {{{"skip_login_state", 1}},
                                      {{"share_ex_time", 0}},
                                      nlohmann::json::object()}}});
    run(m_model->load());
    // Looks the link up again on each call and returns a copy, because operations reload the list
    // in between.
    const auto link = [&](int i) { return *m_model->item(codes[i]); };

    // The first link would end up with both features, and that stops the whole batch. The third
    // one, which could go through, is not sent either.
    select({codes[0], codes[2]});
    run(m_model->makeSelectionLongTerm());
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("免登录下载长期有效为年费VIP及以上专属权益"));
    EXPECT_TRUE(updates().empty()) << "nothing is sent";
    // Cleared so that the next check sees a prompt of its own.
    env().setMembershipGuide(std::nullopt);

    EXPECT_FALSE(m_model->allowsSkipLogin({link(1)})) << "a long-term link";
    EXPECT_TRUE(env().membershipGuide());
    env().setMembershipGuide(std::nullopt);
    run(m_model->setSkipLogin(link(1), false));
    EXPECT_EQ(requestsTo(QStringLiteral("/share/skip_login_down")).size(), 1u) << "switching off is never gated";
    EXPECT_FALSE(env().membershipGuide());

    // The third link has no skip-login, so it may become long-term below annual membership too.
    // The form asks for this with a share_duration of -1.
    select({codes[2]});
    run(m_model->makeSelectionLongTerm());
    ASSERT_EQ(updates().size(), 1u);
    EXPECT_EQ(updates().front().formItems().value(QStringLiteral("share_duration")), QStringLiteral("-1"));
    EXPECT_EQ(toast(), QStringLiteral("已设为长期链接"));
    EXPECT_TRUE(m_model->selection().isEmpty());

    member(kAnnualMark);
    EXPECT_TRUE(m_model->allowsLongTerm({link(0)}));
    EXPECT_TRUE(m_model->allowsSkipLogin({link(1)}));
}

// The link is switched on first, and the answer tells how much traffic is left. If that does not
// cover the file, a second request switches it off again and a prompt appears.
TEST_F(ShareViewModelTest, SkipLoginWithoutTheTrafficForTheLinkIsSwitchedOffAgain)
{
    struct Case {
        const char *label;
        qint64 surplus;
        qint64 fileSize;
        bool switchedBack;
        bool exhausted;
    };
    // With 0 left the prompt says exhausted. With 2 GB left for a 5 GB file it appears without
    // that flag. A link of size 0 fits into a single byte, so it stays on.
    const std::vector<Case> cases{
        {"nothing left", 0, 100, true, true},
        {"5 GB with 2 GB left", 2 * kGB, 5 * kGB, true, false},
        {"size 0 with one byte", 1, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        service().reset();
        service().routeAllHosts();
        logIn();
        const QStringList codes = seed({{"links", {{{"file_size", c.fileSize}}}}});
        run(m_model->load());
        // The service switches it on whatever is left.
        script(QStringLiteral("/share/skip_login_down"),
               QByteArray::fromStdString(
                   nlohmann::json{{"state", true},
                                  {"data", {{"skip_state", 1}, {"skip_quota", {{"total", 10 * kGB}, {"surplus", c.surplus}}}}}}
                       .dump()));
        // The model lives on through all cases, so a prompt from the one before would be mistaken
        // for a new one.
        m_model->clearTrafficPrompt();
        run(m_model->setSkipLogin(*m_model->item(codes[0]), true));
        const auto calls = requestsTo(QStringLiteral("/share/skip_login_down"));
        // The scripted answer serves the first call only. The second, which switches off, is
        // answered by the service itself.
        ASSERT_EQ(calls.size(), c.switchedBack ? 2u : 1u);
        if (c.switchedBack) {
            EXPECT_EQ(calls[1].formItems().value(QStringLiteral("skip_login")), QStringLiteral("0"));
            ASSERT_TRUE(m_model->trafficPrompt());
            EXPECT_EQ(m_model->trafficPrompt()->exhausted, c.exhausted);
        } else {
            EXPECT_FALSE(m_model->trafficPrompt());
            EXPECT_EQ(toast(), QStringLiteral("已开启免登录下载"));
        }
        // One offset comes from the load at the start of the case and at least one from the
        // reload, which happens in both outcomes.
        EXPECT_GE(listOffsets().size(), 2u) << "the list reloads";
    }
}

// The first link succeeds with 10 GB left (10737418240 bytes), the second is refused and the third
// is not sent, so there are two calls. The refusal is shown as the traffic prompt and not as a
// toast. The list is not reloaded and the selection stays, so the user can try again.
TEST_F(ShareViewModelTest, ABatchSkipLoginStopsAtATrafficRefusal)
{
    const QStringList codes = seed({{"count", 3}});
    run(m_model->load());
    select(codes);
    script(QStringLiteral("/share/skip_login_down"),
           R"({"state":true,"data":{"skip_state":1,"skip_quota":{"total":10737418240,"surplus":10737418240}}})");
    script(QStringLiteral("/share/skip_login_down"), R"({"state":false,"code":4100031,"message":"免登录下载流量不足"})");
    const size_t loads = listOffsets().size();
    run(m_model->setSkipLogin(m_model->selectedItems(), true));
    EXPECT_EQ(requestsTo(QStringLiteral("/share/skip_login_down")).size(), 2u);
    ASSERT_TRUE(m_model->trafficPrompt());
    EXPECT_FALSE(m_model->trafficPrompt()->exhausted);
    EXPECT_FALSE(m_model->toast());
    EXPECT_EQ(listOffsets().size(), loads) << "no reload";
    EXPECT_EQ(m_model->selection().size(), 3);
}

TEST_F(ShareViewModelTest, AResetSequenceEndsAtItsFirstFailure)
{
    const QStringList codes = seed({{"links", {{{"receive_user_limit", 5}}, {{"receive_user_limit", 5}},
                                               {{"receive_user_limit", 5}}, {{"receive_user_limit", 5}},
                                               {{"receive_user_limit", 5}}}}});
    run(m_model->load());
    select(codes);
    // The 2 lets this answer serve two requests, so the refusal after it meets the third.
    script(QStringLiteral("/share/updateshare"), R"({"state":true,"code":0,"message":""})", 2);
    script(QStringLiteral("/share/updateshare"), R"({"state":false,"code":4100001,"message":"重置失败"})");
    const size_t loads = listOffsets().size();
    run(m_model->runOnSelection(m_model->resetReceiveCounts(m_model->selectedItems()), quorvel::UiText::key(QStringLiteral("已重置接收次数"))));
    // Five links were selected, yet the requests end with the refused third one, codes[2]. The
    // error text is set and the selection stays whole, including the two links already reset.
    ASSERT_EQ(updates().size(), 3u);
    EXPECT_EQ(updates()[2].formItems().value(QStringLiteral("share_code")), codes[2]);
    EXPECT_EQ(m_model->errorMessage(), QStringLiteral("重置失败"));
    EXPECT_EQ(listOffsets().size(), loads);
    EXPECT_EQ(m_model->selection().size(), 5);
    EXPECT_FALSE(m_model->toast());
}

// The codes go out joined by commas in a single updateshare request. Success closes the dialog,
// clears the selection and reloads the list. The second half covers who may do this and what the
// purchase buttons send.
TEST_F(ShareViewModelTest, ACustomCodeForTheSelectionIsOneRequest)
{
    member(kAnnualMark);
    const QStringList codes = seed({{"count", 2}});
    run(m_model->load());
    select(codes);
    m_model->requestSelectionCustomCode();
    EXPECT_TRUE(m_model->showCustomCode());
    run(m_model->applyCustomCodeToSelection(QStringLiteral("ab12")));
    EXPECT_FALSE(m_model->showCustomCode());
    ASSERT_EQ(updates().size(), 1u);
    const auto form = updates().front().formItems();
    EXPECT_EQ(form.value(QStringLiteral("share_code")), codes.join(QLatin1Char(',')));
    EXPECT_EQ(form.value(QStringLiteral("receive_code")), QStringLiteral("ab12"));
    EXPECT_EQ(toast(), QStringLiteral("访问码已变更为 ab12"));
    EXPECT_TRUE(m_model->selection().isEmpty());
    EXPECT_EQ(m_model->item(codes[1])->receiveCode, QStringLiteral("ab12")) << "the list reloaded";

    // Below annual members: the prompt, whose buy posts the purchase.
    member(kMonthlyMark);
    m_model->requestCustomCode(*m_model->item(codes[0]));
    EXPECT_FALSE(m_model->customCodeTarget());
    EXPECT_TRUE(m_model->showVIPCustomCode());
    quorvel::test::SignalLog purchases(&env().events(), &quorvel::AppEvents::vipPurchaseRequested);
    // The prompt closes and the purchase event goes out at once, with no argument.
    m_model->customCodePromptBuy(true);
    EXPECT_FALSE(m_model->showVIPCustomCode());
    EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{std::nullopt}));

    // The traffic prompt's purchase waits for the prompt to go.
    m_model->buyTraffic(QStringLiteral("nld"));
    // The new event has not come yet, so the log still holds only the earlier one. It follows
    // within 0.31 s and carries the kind of purchase that was passed in.
    EXPECT_EQ(purchases.size(), 1u);
    advance(0.31);
    EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("nld")}));
}

TEST_F(ShareViewModelTest, ARecordWithoutItsAddressLinksItsCodeOnTheDeploymentsShareLinkDomain)
{
    // A deployment whose share links are on a domain of its own: the shell hands it along.
    m_model.reset();
    endEnvironment();
    m_hosts.shareLinkDomain = QStringLiteral("links.deployment.example");
    makeEnvironment();
    logIn();
    m_model = std::make_unique<ShareViewModel>(env().screenServices());
    script(QStringLiteral("/share/skip_login_down_details"),
           R"({"state":true,"code":0,"message":"","data":{"total":2,"total_size":"2.00KB","list":[)"
           R"({"share_code":"sw1abc","file_name":"a.jpg","file_size":"1.00KB","download_time":"1700000000"},)"
           R"({"share_code":"sw2def","file_name":"b.jpg","file_size":"1.00KB","download_time":"1700000000",)"
           R"("share_url":"https://zarnlink.example/s/sw2def"}]}})");
    m_model->openFlowDetails();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->flowDetailsLoading(); }));
    const QVariantList rows = m_model->flowDetailRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("link")).toString(), QStringLiteral("https://links.deployment.example/s/sw1abc"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("link")).toString(), QStringLiteral("https://zarnlink.example/s/sw2def"))
        << "an address the service gives stands as it is";
}

TEST_F(ShareViewModelTest, TheRecordsSheetOpensEmptyWhenTheRecordsFail)
{
    // A failure here leaves an open sheet without rows and sets no error text on the page behind
    // it.
    script(QStringLiteral("/share/skip_login_down_details"), R"({"state":false,"code":990001,"message":"busy"})");
    m_model->openFlowDetails();
    EXPECT_TRUE(m_model->showFlowDetails());
    // Both flags are set within the call, so the sheet is up while the request is still under way.
    EXPECT_TRUE(m_model->flowDetailsLoading());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->flowDetailsLoading(); }));
    EXPECT_TRUE(m_model->flowDetails().isEmpty());
    EXPECT_FALSE(m_model->errorMessage());
    const auto asked = requestsTo(QStringLiteral("/share/skip_login_down_details")).front().queryItems();
    // No share_code is sent, so the request is not limited to a single link.
    EXPECT_FALSE(asked.contains(QStringLiteral("share_code")));
    EXPECT_EQ(asked.value(QStringLiteral("limit")), QStringLiteral("50"));
}

// Covers the two ways to run an operation. Both toast the given text and reload the list on
// success, and runOnSelection() empties the selection as well. A refused operation sets the error
// text.
TEST_F(ShareViewModelTest, RunnersReportAndReloadOrLeaveTheListAsItWas)
{
    const QStringList codes = seed({{"count", 2}});
    run(m_model->load());
    select(codes);
    run(m_model->runOnSelection(m_model->cancel(m_model->selectedCodes()), quorvel::UiText::key(QStringLiteral("已取消分享，链接立即失效"))));
    EXPECT_EQ(toast(), QStringLiteral("已取消分享，链接立即失效"));
    EXPECT_TRUE(m_model->selection().isEmpty());
    EXPECT_EQ(m_model->item(codes[0])->state, 4) << "reloaded as cancelled";

    run(m_model->run(m_model->activate({codes[0]}), quorvel::UiText::key(QStringLiteral("已激活，等待审核"))));
    EXPECT_EQ(m_model->item(codes[0])->state, 1);
    // The link is already in state 1 after the first activation, so the same request is now
    // refused and the service's text becomes the error message.
    run(m_model->run(m_model->activate({codes[0]}), quorvel::UiText::key(QStringLiteral("已激活，等待审核"))));
    EXPECT_EQ(m_model->errorMessage(), QStringLiteral("分享状态不可激活"));

    // The second link was cancelled above together with the first. The flag passed as true is sent
    // as renewal_skip_login=1, and auto_renewal is left out entirely, not sent as 0.
    run(m_model->run(m_model->renew(codes[1], true), quorvel::UiText::key(QStringLiteral("链接已续期"))));
    const auto renewed = requestsTo(QStringLiteral("/share/reshare"));
    ASSERT_EQ(renewed.size(), 1u);
    EXPECT_EQ(renewed.front().formItems().value(QStringLiteral("renewal_skip_login")), QStringLiteral("1"));
    EXPECT_FALSE(renewed.front().formItems().contains(QStringLiteral("auto_renewal")));
}
