// The cloud download model over the stand-in's offline download API: tabs, paging and scroll
// loading, refreshes, actions, save folders, adding links and torrents, and the prompts.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QUrlQuery>

#include <sys/stat.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QString kHost = QStringLiteral("clouddownload.zarn.example");

class CloudDownloadViewModelTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }

    QByteArray control(const QByteArray &method, const QString &path, const QByteArray &json = "{}")
    {
        return service().testControl(method, kHost, QStringLiteral("/__test/clouddownload/") + path, json);
    }
    QJsonArray serverTasks()
    {
        return QJsonDocument::fromJson(control("GET", QStringLiteral("state"))).object().value("tasks").toArray();
    }
    // The form of every offline download request of this action, in order.
    std::vector<QUrlQuery> sent(const QString &ac) const
    {
        // The forms keep the order of the requests, so back() is the latest one. Their values stay
        // percent-encoded as sent, which is why a test that compares a whole link asks for
        // QUrl::FullyDecoded.
        std::vector<QUrlQuery> forms;
        for (const auto &r : service().requestsTo(QStringLiteral("/web/"))) {
            if (QUrlQuery(r.query).queryItemValue(QStringLiteral("ac")) == ac)
                forms.emplace_back(QString::fromUtf8(r.body));
        }
        return forms;
    }
    void load(CloudDownloadViewModel &model) { run(model.load()); }
    std::unique_ptr<CloudDownloadViewModel> makeModel()
    {
        return std::make_unique<CloudDownloadViewModel>(CloudDownloadServices{env().screenServices(), env().uploadService()});
    }
    static QStringList hashesOf(const QList<czk::CloudTask> &tasks)
    {
        QStringList hashes;
        for (const auto &task : tasks)
            hashes << task.infoHash;
        return hashes;
    }
};

} // namespace

// ---- the list

TEST_F(CloudDownloadViewModelTest, PageSizeIsTheStoredOneOnlyWhenItIsAnOption)
{
    // Nothing stored and a stored 75, which is no option, both fall back to 200, while 50 and 1150
    // are taken as they are.
    const struct {
        QVariant stored;
        qint64 expected;
    } cases[] = {{QVariant(), 200}, {qint64(75), 200}, {qint64(50), 50}, {qint64(1150), 1150}};
    for (const auto &c : cases) {
        env().defaults().set(FileListPreferences::kPageSizeKey, c.stored);
        auto model = makeModel();
        EXPECT_EQ(model->pageSize(), c.expected) << c.stored.toString().toStdString();
    }
    // The last case left 1150 in the defaults, so this fresh model has to send that size.
    load(*makeModel());
    EXPECT_EQ(sent("task_lists").back().queryItemValue("page_size"), "1150");
    EXPECT_EQ(sent("task_lists").back().queryItemValue("stat"), "12") << "the downloading tab";
}

TEST_F(CloudDownloadViewModelTest, AVanishedLastPageIsAskedForOnceMore)
{
    env().defaults().set(FileListPreferences::kPageSizeKey, qint64(30));
    control("POST", "describe", R"({"generate": 195})"); // 65 running tasks: three pages
    auto model = makeModel();
    load(*model);
    EXPECT_EQ(model->pageCount(), 3);
    EXPECT_EQ(model->count(CloudTab::downloading), 65);
    EXPECT_EQ(model->quotaTotal(), 100);
    model->goToPage(3);
    // Page 3 holds the rest of 65 tasks at 30 a page: 65 - 2 * 30 = 5. Waiting for that size makes
    // sure that the delete below takes exactly this page.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading() && model->tasks().size() == 5; }));

    // Deleting these five leaves 60 tasks, which is two full pages. The reload still asks for page
    // 3, learns that it is gone and asks again for page 2, so the last two list requests carry 3
    // and 2.
    run(model->deleteTasks(hashesOf(model->tasks()), false));
    const auto lists = sent("task_lists");
    // Guards the index size() - 2 below, which would wrap around with fewer than two requests.
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(lists[lists.size() - 2].queryItemValue("page"), "3");
    EXPECT_EQ(lists.back().queryItemValue("page"), "2");
    EXPECT_EQ(model->page(), 2);
    EXPECT_EQ(model->pageCount(), 2);
    EXPECT_EQ(model->tasks().size(), 30);
    EXPECT_EQ(model->toast()->text(), QStringLiteral("已删除"));
}

TEST_F(CloudDownloadViewModelTest, NavigationThatChangesNothingSendsNothing)
{
    env().defaults().set(FileListPreferences::kPageSizeKey, qint64(30));
    // A third of the generated tasks run, so 40 of them make two pages of 30 and 10.
    control("POST", "describe", R"({"generate": 120})");
    auto model = makeModel();
    load(*model);
    const size_t before = sent("task_lists").size();
    // Page 0 and page 3 lie outside the range, page 1 is already shown, and so is the downloading
    // tab; none of the four may cost a request.
    model->goToPage(0);
    model->goToPage(model->pageCount() + 1);
    model->goToPage(1);
    model->selectTab(CloudTab::downloading);
    settle();
    EXPECT_EQ(sent("task_lists").size(), before);

    // A selection belongs to the tab it was made in. It has to be gone as soon as selectTab
    // returns, before the new list has arrived.
    model->toggleSelected(model->tasks().first().infoHash);
    model->selectTab(CloudTab::failed);
    EXPECT_TRUE(model->selection().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading() && sent("task_lists").size() == before + 1; }));
    EXPECT_EQ(sent("task_lists").back().queryItemValue("stat"), "9");
    for (const auto &task : model->tasks())
        EXPECT_EQ(task.displayStatus, "failed");
}

TEST_F(CloudDownloadViewModelTest, ScrollPagesLoadAtTheLastRowWithoutRepeats)
{
    env().defaults().set(FileListPreferences::kPagingModeKey, QStringLiteral("scroll"));
    control("POST", "describe", R"({"generate": 690})"); // 230 running: two scroll pages
    auto model = makeModel();
    load(*model);
    ASSERT_EQ(model->tasks().size(), 200);
    EXPECT_EQ(sent("task_lists").back().queryItemValue("page_size"), "200");

    // Five new tasks push the last five of page 1 onto page 2.
    czk::CloudDownloadService other(env().apiClient());
    QStringList links;
    for (int i = 0; i < 5; ++i)
        links << QStringLiteral("https://new.example/%1.iso").arg(i);
    run(other.addTasks(links, QStringLiteral("0")));

    // The first row and the one before last come first: had either started a load, isLoadingMore()
    // would be true before the last row is reached.
    const size_t before = sent("task_lists").size();
    model->loadMoreIfNeeded(model->sortedTasks().first().infoHash);
    model->loadMoreIfNeeded(model->sortedTasks()[198].infoHash);
    EXPECT_FALSE(model->isLoadingMore()) << "only the last row loads more";
    model->loadMoreIfNeeded(model->sortedTasks().last().infoHash);
    EXPECT_TRUE(model->isLoadingMore());
    ASSERT_TRUE(waitUntil([&] { return !model->isLoadingMore(); }));
    EXPECT_EQ(sent("task_lists").size(), before + 1);
    EXPECT_EQ(sent("task_lists").back().queryItemValue("page"), "2");
    // Page 2 now brings 35 rows, of which five are on screen already: 200 + 35 - 5 = 230. The five
    // new tasks stand at the top of page 1 and stay unseen until a reload.
    const QStringList hashes = hashesOf(model->tasks());
    EXPECT_EQ(hashes.size(), 230) << "35 on page 2, five of them shown already";
    // A set drops repeats, so equal sizes mean that no hash is listed twice.
    EXPECT_EQ(QSet<QString>(hashes.begin(), hashes.end()).size(), hashes.size());
    EXPECT_EQ(model->loadedScrollPages(), 2);

    // A reload rebuilds both pages.
    load(*model);
    // One request for the scroll step and two for the rebuilt pages make before + 3; the list then
    // has the full 230 + 5 tasks.
    EXPECT_EQ(sent("task_lists").size(), before + 3);
    EXPECT_EQ(model->tasks().size(), 235);
}

TEST_F(CloudDownloadViewModelTest, OnlyTheLatestStartedLoadShowsItsAnswer)
{
    control("POST", "describe", R"({"generate": 30})");
    auto model = makeModel();
    // The timer's reload of "正在下载" (counts and list) answers late ...
    service().holdAnswers(QStringLiteral("/web/"), std::chrono::milliseconds(400), 2);
    // The task is kept and not run, so the test goes on while its answers are held.
    auto late = model->load();
    // ... after the user switched to "下载失败".
    model->selectTab(CloudTab::failed);
    ASSERT_TRUE(waitUntil([&] { return !model->tasks().isEmpty(); }));
    // A condition that stays false turns this into a plain wait. 700 ms is longer than the 400 ms
    // hold, so the late answer has come in by the time the list is checked.
    waitUntil([] { return false; }, std::chrono::milliseconds(700));
    EXPECT_EQ(model->tab(), CloudTab::failed);
    // 30 generated tasks give ten of each kind. The downloading list would have ten rows too, so
    // the size alone proves nothing and the status of the rows decides.
    EXPECT_EQ(model->tasks().size(), 10);
    for (const auto &task : model->tasks())
        EXPECT_EQ(task.displayStatus, "failed");
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CloudDownloadViewModelTest, SortClicksCycleThroughBothDirectionsAndBack)
{
    control("POST", "describe", R"({"generate": 9})");
    auto model = makeModel();
    // Switching the tab loads the list by itself, so no load call is needed first.
    model->selectTab(CloudTab::completed);
    ASSERT_TRUE(waitUntil([&] { return model->tasks().size() == 3; }));
    auto names = [&] {
        QStringList list;
        for (const auto &task : model->sortedTasks())
            list << task.name;
        return list;
    };
    const QStringList serverOrder = names();
    // The service's order of these three tasks is the same as by name downwards. The names alone
    // therefore cannot tell the third click from the second, and the check that the sort field is
    // empty does that.
    EXPECT_EQ(serverOrder, QStringList({"task 7.mkv", "task 4.mkv", "task 1.mkv"}));
    model->toggleSort(czk::CloudSortField::name);
    EXPECT_EQ(names(), QStringList({"task 1.mkv", "task 4.mkv", "task 7.mkv"}));
    model->toggleSort(czk::CloudSortField::name);
    EXPECT_EQ(names(), QStringList({"task 7.mkv", "task 4.mkv", "task 1.mkv"}));
    model->toggleSort(czk::CloudSortField::name);
    EXPECT_FALSE(model->sort().field.has_value());
    EXPECT_EQ(names(), serverOrder);
    // Another field starts at the first direction again, whatever the clicks on the name have left
    // behind.
    model->toggleSort(czk::CloudSortField::size);
    EXPECT_EQ(model->sort(), (czk::CloudTaskSort{czk::CloudSortField::size, true}));
}

TEST_F(CloudDownloadViewModelTest, TheRefreshTimerReloadsOnlyRunningTasksUnderDownloading)
{
    control("POST", "describe", R"({"generate": 6})");
    auto model = makeModel();
    load(*model);
    model->startRefreshTimer();
    size_t before = sent("task_lists").size();
    // One interval gives exactly one list request, because two of the six tasks are running and
    // their tab is shown.
    advance(CloudDownloadViewModel::kRefreshInterval);
    ASSERT_TRUE(waitUntil([&] { return sent("task_lists").size() == before + 1; }));

    model->selectTab(CloudTab::failed);
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    // Taken once the switch to the other tab has finished loading, or its own request would count
    // as one of the timer's.
    before = sent("task_lists").size();
    advance(CloudDownloadViewModel::kRefreshInterval * 3);
    EXPECT_EQ(sent("task_lists").size(), before) << "no reload under 下载失败";

    // Back under the tab where the timer does reload, so that the silence after stopRefreshTimer()
    // comes from the stop and not from the tab.
    model->selectTab(CloudTab::downloading);
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    model->stopRefreshTimer();
    before = sent("task_lists").size();
    advance(CloudDownloadViewModel::kRefreshInterval * 2);
    EXPECT_EQ(sent("task_lists").size(), before);
}

TEST_F(CloudDownloadViewModelTest, AnExpiredLoginSignsOutWithoutAnErrorText)
{
    auto model = makeModel();
    // Scripted for two answers because a load asks for the counts and the list; both have to meet
    // the expired login.
    service().scriptJson(QStringLiteral("/web/"), R"({"state": false, "errcode": 990009, "error_msg": "登录超时"})", 2);
    load(*model);
    settle();
    EXPECT_FALSE(env().hasSession());
    EXPECT_FALSE(model->errorMessage().has_value());
}

// A failure on screen reads in the language shown, switch after switch, and the screen is told.
TEST_F(CloudDownloadViewModelTest, AFailureOnScreenReadsInTheLanguageShown)
{
    auto model = makeModel();
    // The answer has no message of its own, so the text is made from the HTTP status 503. Both
    // requests of the load get it.
    service().scriptJson(QStringLiteral("/web/"), R"({"state": false})", 2, 503);
    load(*model);
    settle();
    ASSERT_EQ(model->errorMessage(), QStringLiteral("服务暂不可用（HTTP 503）"));
    // The spy starts after the failure is on screen, so it counts the language switches alone:
    // three switches, three signals.
    QSignalSpy changed(model.get(), &CloudDownloadViewModel::errorMessageChanged);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Service temporarily unavailable (HTTP 503)"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("服務暫不可用（HTTP 503）"));
    // The language is shared by the whole process, so the last switch also puts back the one the
    // test began with, for the texts that other tests compare.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(CloudDownloadViewModelTest, ActionsReportAndReloadOrShowTheRefusal)
{
    // Six tasks are two running, two finished and two failed ones.
    control("POST", "describe", R"({"generate": 6})");
    auto model = makeModel();
    load(*model);
    const czk::CloudTask running = model->tasks().first();
    // Running the action to its end includes the reload, so the new status can be read from the
    // list straight after.
    run(model->pause(running));
    EXPECT_EQ(model->toast()->text(), QStringLiteral("已暂停"));
    EXPECT_FALSE(model->toast()->isError);
    EXPECT_EQ(model->tasks().first().displayStatus, "paused");
    // Passes the task as now listed, not the copy taken before the pause. A resumed task is
    // waiting at first and not yet downloading.
    run(model->resume(model->tasks().first()));
    EXPECT_EQ(model->toast()->text(), QStringLiteral("已继续下载"));
    EXPECT_EQ(model->tasks().first().displayStatus, "waiting");

    // A copy whose hash the service does not know makes it refuse, and its own message becomes the
    // error text.
    czk::CloudTask gone = running;
    gone.infoHash = QStringLiteral("0000");
    run(model->retry(gone));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("任务不存在"));

    model->selectAll();
    EXPECT_EQ(model->selection().size(), 2);
    run(model->clear(czk::CloudClearFlag::finished));
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_EQ(model->toast()->text(), QStringLiteral("已清空"));
    EXPECT_EQ(sent("task_clear").back().queryItemValue("flag"), "0");
    // The fields are total, downloading, finished and failed: clearing the two finished tasks
    // takes {6, 2, 2, 2} to {4, 2, 0, 2}.
    EXPECT_EQ(model->counts(), (CloudTaskCounts{4, 2, 0, 2}));

    // The toast goes after 2 s; a newer one replaces it and has its own time.
    advance(1.5);
    model->showToast(quorvel::UiText::key(QStringLiteral("second")), true);
    // Now 3.0 s after the first toast, whose time ended at 2.0 s, but only 1.5 s after the second.
    // If the first one's timer still counted, it would have taken the second away. Another 1.6 s
    // makes 3.1 s, and the second is gone.
    advance(1.5);
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text(), "second");
    advance(1.6);
    EXPECT_FALSE(model->toast());
}

TEST_F(CloudDownloadViewModelTest, CopyingALinkIsMarkedAsTheProgramsOwnClipboardChange)
{
    auto model = makeModel();
    czk::CloudTask task;
    // The %1 and the tag are there to be damaged: a link put through arg() or handled as rich text
    // on its way to the clipboard would not come back equal.
    task.sourceURL = QStringLiteral("magnet:?xt=urn:btih:%1 <b>");
    model->copySourceLink(task);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *task.sourceURL);
    // The model notes the change count that its own copy produced. Equal numbers mean that the
    // latest clipboard change is the one it made itself.
    EXPECT_EQ(ownPasteboardChangeCount(), PasteboardChangeCounter::general().changeCount());
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text(), QStringLiteral("链接已复制"));
    EXPECT_EQ(model->toast()->isError, false);
}

TEST_F(CloudDownloadViewModelTest, SaveFoldersAdoptTheServiceChoiceUntilTheUserChooses)
{
    auto model = makeModel();
    // Before the folders are loaded the choice is the root, whose id is 0.
    EXPECT_EQ(model->selectedPathId(), "0");
    run(model->loadSavePaths());
    EXPECT_EQ(model->savePaths().size(), 2);
    EXPECT_EQ(model->selectedPathId(), "8100000001");
    EXPECT_EQ(model->selectedPathName(), QStringLiteral("云下载"));
    // The choice shows at once under the name passed in. When the service has answered, its own
    // name for the folder replaces that, so "typed" is seen just until then.
    model->selectSavePath(QStringLiteral("8100000002"), QStringLiteral("typed"));
    EXPECT_EQ(model->selectedPathName(), "typed");
    ASSERT_TRUE(waitUntil([&] { return model->selectedPathName() == QStringLiteral("电影"); }));
    EXPECT_EQ(QJsonDocument::fromJson(control("GET", "state")).object().value("save_path").toString(), "8100000002");
    // A link added now has to go to the chosen folder, not to the one the service suggested.
    run(model->addTasks(QStringLiteral("magnet:?xt=urn:btih:") + QString(40, QLatin1Char('1'))));
    EXPECT_EQ(sent("add_task_url").back().queryItemValue("wp_path_id"), "8100000002");
}

// ---- adding links

TEST(CloudDownloadLinks, LinesAreTrimmedAndBlanksDropped)
{
    // Besides \n and \r\n, the line separator U+2028, the next line character U+0085 and the
    // vertical tab end a line too. Repeated links are kept, so "x\nx" gives two.
    const struct {
        QString text;
        QStringList links;
    } cases[] = {
        {QStringLiteral(" \n\t \r\n  "), {}},
        {QStringLiteral("  magnet:?a  \n\nftp://b\r\nc\u2028d\u0085e\vf"), {"magnet:?a", "ftp://b", "c", "d", "e", "f"}},
        {QStringLiteral("x\nx"), {"x", "x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CloudDownloadViewModel::linksIn(c.text), c.links) << c.text.toStdString();
}

TEST_F(CloudDownloadViewModelTest, AddingLinksAnswersWithToastsInlineTextsOrPrompts)
{
    auto model = makeModel();
    // The returned value is the text to show inside the add sheet; nullopt means that the answer
    // went elsewhere, to a toast or a prompt. Blank input is answered without a request.
    EXPECT_EQ(run(model->addTasks(QStringLiteral(" \n  "))), QStringLiteral("请输入至少一个下载链接"));
    EXPECT_TRUE(sent("add_task_url").empty());

    // Starts under another tab, so that the move to the downloading tab after a successful add can
    // be seen.
    model->selectTab(CloudTab::failed);
    const QString one = QStringLiteral("magnet:?xt=urn:btih:") + QString(40, QLatin1Char('e'));
    EXPECT_EQ(run(model->addTasks(QStringLiteral("  ") + one + QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(model->toast()->text(), QStringLiteral("成功添加 1 个下载任务"));
    EXPECT_EQ(model->tab(), CloudTab::downloading);
    EXPECT_EQ(sent("add_task_url").back().queryItemValue("url", QUrl::FullyDecoded), one);

    // Sending the same link again makes the service refuse it as a duplicate. That is an error
    // toast and not a text in the sheet.
    EXPECT_EQ(run(model->addTasks(one)), std::nullopt);
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text(), QStringLiteral("任务已存在"));
    EXPECT_EQ(model->toast()->isError, true);

    EXPECT_EQ(run(model->addTasks(QStringLiteral("nonsense://x"))), QStringLiteral("链接无效"));
    EXPECT_EQ(run(model->addTasks(QStringLiteral("magnet:?xt=urn:btih:zzz"))), QStringLiteral("链接无效"))
        << "a malformed magnet is refused with the service's message";

    // fail_adds holds error codes for the links that are added next, while refuse_next further
    // down refuses a request as a whole. Both ways have to end in a membership prompt.
    control("POST", "describe", R"({"fail_adds": [10013]})");
    EXPECT_EQ(run(model->addTasks(QStringLiteral("https://a.example/big.iso"))), std::nullopt);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("年费VIP及以上专属权益"));
    // Without this the prompt of the first refusal would still stand, and the next ASSERT_TRUE
    // would hold whatever the second add did.
    env().setMembershipGuide(std::nullopt);

    control("POST", "describe", R"({"refuse_next": 10007})");
    EXPECT_EQ(run(model->addTasks(QStringLiteral("https://a.example/1\nhttps://a.example/2"))), std::nullopt);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("云下载配额不足"));
    EXPECT_EQ(env().membershipGuide()->primary.anchor, QStringLiteral("odq"));
    EXPECT_TRUE(env().membershipGuide()->secondary.has_value()) << "not a long-term member";
}

TEST_F(CloudDownloadViewModelTest, ABatchWhoseLinksAllFailAlikeRaisesTheUpsellElseTheResults)
{
    auto model = makeModel();
    // The codes go to the links in order. Here both links fail with 10003, so one upsell speaks
    // for the batch and no list of results is shown.
    control("POST", "describe", R"({"fail_adds": [10003, 10003]})");
    EXPECT_EQ(run(model->addTasks(QStringLiteral("https://a.example/1\nhttps://a.example/2"))), std::nullopt);
    ASSERT_TRUE(model->upsell());
    EXPECT_EQ(model->upsell()->title, QStringLiteral("升级VIP，可存储更多链接任务"));
    EXPECT_EQ(model->upsell()->secondaryText, QStringLiteral("立即清理"));
    EXPECT_FALSE(model->addResults());
    EXPECT_FALSE(env().membershipGuide());

    // Removes the first upsell, so that its absence after the next batch says something about that
    // batch.
    model->clearUpsell();
    // Two codes for three links: the first two fail differently and the third succeeds. With mixed
    // results no single prompt fits, and the model lists them link by link.
    control("POST", "describe", R"({"fail_adds": [10003, 10004]})");
    run(model->addTasks(QStringLiteral("https://a.example/1\nhttps://a.example/2\nhttps://a.example/3")));
    EXPECT_FALSE(model->upsell());
    ASSERT_TRUE(model->addResults());
    // Has to be an ASSERT, as the checks below index into the list.
    ASSERT_EQ(model->addResults()->size(), 3);
    EXPECT_EQ((*model->addResults())[0].errorCode, 10003);
    EXPECT_EQ((*model->addResults())[1].errorCode, 10004);
    EXPECT_TRUE((*model->addResults())[2].success);

    // The return value tells whether there is an upsell for the code; these two have none.
    EXPECT_FALSE(model->applyUpsell(10004));
    EXPECT_FALSE(model->applyUpsell(10030));
}

TEST_F(CloudDownloadViewModelTest, MoreThanAHundredLinksShowTheirProgress)
{
    auto model = makeModel();
    QStringList links;
    for (int i = 0; i < 100; ++i)
        links << QStringLiteral("https://a.example/%1.zip").arg(i);
    // The add starts with the call, not with run(), so its progress can be looked at in between.
    auto hundred = model->addTasks(links.join('\n'));
    EXPECT_FALSE(model->addProgress()) << "100 links show no progress";
    run(std::move(hundred));

    // Other addresses than the first hundred, or the service would refuse them as tasks it already
    // has.
    links.clear();
    for (int i = 0; i < 101; ++i)
        links << QStringLiteral("https://b.example/%1.zip").arg(i);
    // Collects the progress at each signal that finds one set. Comparing the whole list also
    // checks that no value is announced twice.
    std::vector<CloudAddProgress> seen;
    QObject::connect(model.get(), &CloudDownloadViewModel::addStateChanged, [&] {
        if (model->addProgress())
            seen.push_back(*model->addProgress());
    });
    auto add = model->addTasks(links.join('\n'));
    EXPECT_EQ(model->addProgress(), (CloudAddProgress{0, 101}));
    EXPECT_EQ(run(std::move(add)), std::nullopt);
    EXPECT_FALSE(model->addProgress());
    // The links go out in batches of at most 100, so 101 links take two requests, and the progress
    // steps from 0 to 100 to 101.
    EXPECT_EQ(seen, (std::vector<CloudAddProgress>{{0, 101}, {100, 101}, {101, 101}}));
    EXPECT_EQ(model->toast()->text(), QStringLiteral("成功添加 101 个下载任务"));
    // One request for the first hundred links and two for the 101 make three.
    EXPECT_EQ(sent("add_task_urls").size(), 3u);
}

// ---- torrents

namespace {

// A real torrent of three files, made by mktorrent.
QString makeTorrent(const QString &folder)
{
    // Needs the mktorrent program on the path. The checks are EXPECT because googletest's ASSERT
    // macros return without a value and do not compile in a function that returns one.
    const QString content = folder + QStringLiteral("/holiday");
    // mkpath also creates the parent, so this one call makes both folders.
    QDir().mkpath(content + QStringLiteral("/extras"));
    const std::pair<const char *, int> files[] = {{"a.mkv", 3000}, {"b.srt", 200}, {"extras/c.txt", 50}};
    for (const auto &[name, size] : files) {
        // Declared inside the loop, so the file is closed and its data written out before the next
        // one, and before mktorrent reads the folder.
        QFile file(content + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    const QString torrent = folder + QStringLiteral("/holiday.torrent");
    QProcess mktorrent;
    mktorrent.start(QStringLiteral("mktorrent"), {QStringLiteral("-a"), QStringLiteral("http://tracker.example/announce"),
                                                  QStringLiteral("-o"), torrent, content});
    EXPECT_TRUE(mktorrent.waitForFinished(10000));
    EXPECT_EQ(mktorrent.exitCode(), 0) << mktorrent.readAllStandardError().toStdString();
    return torrent;
}

} // namespace

TEST_F(CloudDownloadViewModelTest, AnUnknownLocalTorrentIsUploadedToTheRootThenParsedAndAdded)
{
    const QString torrent = makeTorrent(m_folder.path());
    QFile file(torrent);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hash covers the whole torrent file, not the part of it that the info hash is made from.
    // The model must arrive at the same lower-case hex text.
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());

    auto model = makeModel();
    auto import = model->importTorrent(QUrl::fromLocalFile(torrent));
    // The import has started with the call, so the busy state is on before the task is run.
    EXPECT_TRUE(model->isParsingTorrent());
    run(std::move(import));
    EXPECT_FALSE(model->isParsingTorrent());
    ASSERT_TRUE(model->btSelect()) << model->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(model->btSelect()->sha1, sha1);
    EXPECT_EQ(model->btSelect()->info.name, "holiday");
    ASSERT_EQ(model->btSelect()->info.files.size(), 3);
    // The first request asks by the hash alone, which the service does not know. The file is then
    // uploaded, and the second request adds the pick code of the copy.
    const auto parses = sent("torrent");
    ASSERT_EQ(parses.size(), 2u);
    EXPECT_FALSE(parses[0].hasQueryItem("pickcode"));
    EXPECT_FALSE(parses[1].queryItemValue("pickcode").isEmpty());
    const QJsonArray uploaded = QJsonDocument::fromJson(service().testControl(
        "GET", QStringLiteral("uplb.zarn.example"), QStringLiteral("/__test/upload/files"))).array();
    ASSERT_EQ(uploaded.size(), 1);
    // The torrent goes to the root, id 0, and not to the folder chosen for downloads.
    EXPECT_EQ(uploaded[0].toObject().value("parent").toString(), "0");
    EXPECT_EQ(uploaded[0].toObject().value("name").toString(), "holiday.torrent");

    // The torrent's own name as folder name is not sent.
    run(model->submitBtTask(*model->btSelect(), {0, 2}, QStringLiteral("  holiday ")));
    EXPECT_FALSE(model->btSelect());
    EXPECT_EQ(model->toast()->text(), QStringLiteral("BT任务添加成功"));
    // A successful add reloads the list without being awaited here, so the test waits for the task
    // to show up.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading() && !model->tasks().isEmpty(); }));
    const QJsonObject task = serverTasks().first().toObject();
    EXPECT_EQ(task.value("wanted").toString(), "0,2");
    EXPECT_TRUE(task.value("savepath").isNull());
    EXPECT_EQ(task.value("info_hash").toString(), model->tasks().first().infoHash);

    // The same torrent again is known by its SHA-1; a second add is refused with a toast.
    run(model->importTorrent(QUrl::fromLocalFile(torrent)));
    ASSERT_TRUE(model->btSelect());
    // The refusal is about the torrent and not the files: another file and another folder name do
    // not make it a new task.
    run(model->submitBtTask(*model->btSelect(), {1}, QStringLiteral("Other")));
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text(), QStringLiteral("任务已存在"));
    EXPECT_EQ(model->toast()->isError, true);
    EXPECT_TRUE(model->btSelect()) << "the file choice stays open";
    EXPECT_EQ(sent("add_task_bt").back().queryItemValue("savepath"), "Other");
}

TEST_F(CloudDownloadViewModelTest, AFileThatIsNoTorrentEndsInTheServicesRefusal)
{
    const QString path = m_folder.filePath(QStringLiteral("notes.torrent"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, no bencoding\n");
    // Closing writes the buffered text to disk; the model opens the file by its path and has to
    // find it complete.
    file.close();
    auto model = makeModel();
    run(model->importTorrent(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(model->isParsingTorrent());
    EXPECT_FALSE(model->btSelect());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("种子解析失败"));
    EXPECT_EQ(sent("torrent").size(), 2u) << "parsed once by its hash, once with the uploaded copy";
}

TEST_F(CloudDownloadViewModelTest, ATorrentThatIsNoReadableFileEndsInTheAlert)
{
    const QString fifo = m_folder.filePath(QStringLiteral("pipe.torrent"));
    // Opening a pipe for reading blocks until somebody writes to it. Nobody does here, so an
    // import that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString paths[] = {m_folder.filePath(QStringLiteral("missing.torrent")), m_folder.path(), fifo};
    auto model = makeModel();
    for (const QString &path : paths) {
        // The second path is the folder that holds the first, so the old message contains it as
        // well. Without clearing, the second check could pass on the first path's text.
        model->clearErrorMessage();
        run(model->importTorrent(QUrl::fromLocalFile(path)));
        EXPECT_FALSE(model->isParsingTorrent());
        EXPECT_FALSE(model->btSelect());
        EXPECT_TRUE(model->errorMessage().value_or(QString()).contains(path)) << path.toStdString();
    }
    // The three paths are turned down before the service is asked anything.
    EXPECT_TRUE(sent("torrent").empty());
}

TEST_F(CloudDownloadViewModelTest, ADriveTorrentIsParsedByItsHashAndPickCode)
{
    // Makes the torrent known to the service under the same hash and pick code that the drive item
    // below carries, so nothing has to be uploaded.
    control("POST", "describe",
            R"({"torrents": [{"sha1": "ABCDEF0123", "info_hash": "d1", "name": "Drive",
                              "files": [["x.mkv", 10]], "pickcode": "pcdrive"}]})");
    auto model = makeModel();
    czk::FileItem item;
    item.id = QStringLiteral("91");
    item.name = QStringLiteral("drive.torrent");
    item.sha1 = QStringLiteral("ABCDEF0123");
    item.pickCode = QStringLiteral("pcdrive");
    // Returns at once and gives no task to run; the parsing state is what tells when it has
    // finished.
    model->prepareTorrentTask(item);
    EXPECT_TRUE(model->isParsingTorrent());
    ASSERT_TRUE(waitUntil([&] { return !model->isParsingTorrent(); }));
    ASSERT_TRUE(model->btSelect());
    EXPECT_EQ(model->btSelect()->info.name, "Drive");
    EXPECT_EQ(model->btSelect()->sha1, "ABCDEF0123");

    // A refusal with a membership code closes the file choice and adds no task, unlike a
    // duplicate, which leaves the choice open.
    control("POST", "describe", R"({"fail_adds": [], "refuse_next": 10013})");
    run(model->submitBtTask(*model->btSelect(), {0}, std::nullopt));
    EXPECT_FALSE(model->btSelect()) << "the prompt took over";
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_TRUE(serverTasks().isEmpty());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("年费VIP及以上专属权益"));
}
