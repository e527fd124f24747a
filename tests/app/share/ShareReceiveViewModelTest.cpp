// The model behind the receive sheet against the stand-in's shares of the second account
// (handlers/sharing.py): phases, browsing, client-side filtering, saving and reporting.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/support/SignalLog.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/share/ShareLinkParser.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QClipboard>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QUrlQuery>

using czk::ShareDetailFile;
namespace RecentTargetFolders = quorvel::RecentTargetFolders;
using quorvel::ShareReceiveServices;
using quorvel::ShareReceiveViewModel;
using Phase = ShareReceiveViewModel::Phase;

namespace {

// The share behind kLocked opens only with the access code ab12, while kBig opens without one.
// kTravel is the id of a folder in the root of kLocked, and kSnap is the listing path whose
// requests the tests script and count.
const QString kLocked = QStringLiteral("swqv3k8");
const QString kBig = QStringLiteral("swfree01");
const QString kTravel = QStringLiteral("7000001");
const QString kSnap = QStringLiteral("/share/snap");

// Keeps the order of the files, so comparing the result with a QStringList checks the sorting as
// well as the content.
QStringList names(const QList<ShareDetailFile> &files)
{
    QStringList out;
    for (const auto &file : files)
        out << file.name;
    return out;
}

// Holds one model at a time, built by open() on the services of the current environment. A test
// steers the service first, with describe() or script(), then opens the share and reads the
// model's state, the toast text and the requests the service logged.
class ShareReceiveViewModelTest : public quorvel::test::AppEnvironmentTest {
protected:
    // The environment has to exist before the login, and both come before open(), which takes the
    // screen services and the session store from env().
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    // The model goes first because it was built on services of the environment that the base class
    // then takes down.
    void TearDown() override
    {
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    // Replaces the previous model, so a reference returned by an earlier call dangles after the
    // next one. The load has finished when this returns, which lets a test check the phase at
    // once. Without a receive code the model starts with none, as a link without a password does.
    ShareReceiveViewModel &open(const QString &code, std::optional<QString> receiveCode = std::nullopt)
    {
        m_model = std::make_unique<ShareReceiveViewModel>(ShareReceiveServices{env().screenServices(), env().sessionStore()}, code, receiveCode);
        // Web addresses land in m_opened and no browser is started. The list is not emptied by a
        // second open(), so it collects over the whole test.
        m_model->setUrlOpener([this](const QUrl &url) { m_opened << url; });
        // Loading is set by hand before the load. A load that decides on no phase therefore leaves
        // Loading visible, which is what LoggedOutListingLogsOut checks.
        m_model->setPhase(ShareReceiveViewModel::Loading{});
        run(m_model->load(true));
        return *m_model;
    }
    // Changes how the service describes a share. In the JSON used here, snap_error is a pair of
    // code and message with which the service then refuses the listing of that share_code.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"), json);
    }
    // A "share/snap" answer of a share in `state` with these entries.
    static QByteArray snapAnswer(int state, const QString &title, const QString &owner, const QByteArray &list = "[]")
    {
        // The title and owner go into the JSON unescaped, so they must not hold quotes or
        // backslashes. The count stays 0 whatever the list holds, and the six entries of
        // VisibleFilesFilterSearchAndSort still load, so the model goes by the list. The file_size
        // of 1536 is what later reads as 1.50KB.
        return R"({"state":true,"data":{"userinfo":{"user_id":"400000001","user_name":")" + owner.toUtf8()
               + R"("},"shareinfo":{"snap_id":"88001","share_title":")" + title.toUtf8() + R"(","file_size":"1536","share_state":)"
               + QByteArray::number(state) + R"(,"receive_code":"","file_category":1},"count":0,"list":)" + list + "}}";
    }
    // An ASSERT leaves only the function it stands in. On a timeout the failure is recorded here,
    // but the calling test goes on to its next line.
    void waitForTransfer()
    {
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->saving()->isTransferring(); }));
    }
    // Empty when there is no toast, so an empty result covers both a missing toast and one without
    // text.
    QString toast() const { return m_model->toast() ? m_model->toast()->text() : QString(); }

    std::unique_ptr<ShareReceiveViewModel> m_model;
    QList<QUrl> m_opened;
};

} // namespace

TEST_F(ShareReceiveViewModelTest, FirstLoadsTurnIntoPhases)
{
    // An empty describeJson or scripted answer means that step is skipped and the service answers
    // by itself. The status counts only together with a scripted answer.
    struct Case {
        const char *label;
        QString code;
        QByteArray describeJson;
        QByteArray scripted;
        int status;
        Phase phase;
    };
    // The three refusals show which text wins. Code 4100026 has a text in the app, so the
    // service's "x" is dropped. Code 777 has none, so the service's message is shown, and with an
    // empty message the code itself is put into a general text. Share states work alike: 12 has
    // its own text and 99 falls back to a general one. With HTTP 502 the status decides and the
    // body "{}" plays no part.
    const std::vector<Case> cases{
        {"waiting share", QStringLiteral("swwait00"), {}, {}, 200, ShareReceiveViewModel::Processing{}},
        {"state 8", kBig, {}, snapAnswer(8, "t", "o"), 200, ShareReceiveViewModel::Processing{}},
        {"cancelled share", QStringLiteral("swgone04"), {}, {}, 200, ShareReceiveViewModel::Invalid{"分享已取消"}},
        {"state 12", kBig, {}, snapAnswer(12, "t", "o"), 200, ShareReceiveViewModel::Invalid{"分享链接已失效"}},
        {"state 99", kBig, {}, snapAnswer(99, "t", "o"), 200, ShareReceiveViewModel::Invalid{"分享暂不可访问"}},
        {"needs a code", kLocked, {}, {}, 200, ShareReceiveViewModel::NeedCode{false}},
        {"listed refusal", kBig, R"({"share_code":"swfree01","snap_error":[4100026,"x"]})", {}, 200,
         ShareReceiveViewModel::Invalid{"分享不存在"}},
        {"unlisted, message", kBig, R"({"share_code":"swfree01","snap_error":[777,"服务器说不行"]})", {}, 200,
         ShareReceiveViewModel::Invalid{"服务器说不行"}},
        {"unlisted, no message", kBig, R"({"share_code":"swfree01","snap_error":[777,""]})", {}, 200,
         ShareReceiveViewModel::Invalid{"加载失败（777）"}},
        {"http", kBig, {}, "{}", 502, ShareReceiveViewModel::Invalid{"服务暂不可用（HTTP 502）"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Repeats for each case what SetUp did once, because the reset also takes the routes and
        // the login with it. The case's own answer is set only after this.
        service().reset();
        service().routeAllHosts();
        logIn();
        if (!c.describeJson.isEmpty())
            describe(c.describeJson);
        // The 1 limits the scripted answer to a single request, here the one that open() sends.
        if (!c.scripted.isEmpty())
            script(kSnap, c.scripted, 1, c.status);
        const auto &model = open(c.code);
        EXPECT_EQ(model.phase(), c.phase);
    }
    // A share still being prepared shows who shared what, but lists nothing.
    const auto &waiting = open(QStringLiteral("swwait00"));
    // Both values are optional and dereferenced below, so the test stops here if either is
    // missing.
    ASSERT_TRUE(waiting.owner() && waiting.info());
    EXPECT_EQ(waiting.owner()->userName, QStringLiteral("分享达人"));
    EXPECT_EQ(waiting.info()->title, QStringLiteral("审核中"));
    EXPECT_TRUE(waiting.files().isEmpty());
    EXPECT_TRUE(waiting.pathStack().isEmpty());
    EXPECT_TRUE(waiting.selected().isEmpty());
}

// Follows one model through the gate: no code, a wrong code, then the right one. Afterwards it
// checks what the first listing fills in: crumb, files, selection, request parameters and header
// texts.
TEST_F(ShareReceiveViewModelTest, AccessCodeGateAndRootCrumb)
{
    auto &model = open(kLocked);
    EXPECT_EQ(model.phase(), Phase(ShareReceiveViewModel::NeedCode{false}));
    // The parameter is sent even without a code, with an empty value. The ampersand in the search
    // text proves that nothing stands between the equals sign and the next parameter.
    EXPECT_EQ(requestsTo(kSnap).back().query.contains(QStringLiteral("receive_code=&")), true);

    // The flag of NeedCode tells a first request for a code (false) from a refused one (true).
    // submitCode() starts a load and returns before its answer, hence the wait.
    model.submitCode(QStringLiteral("zz99"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.phase() == Phase(ShareReceiveViewModel::NeedCode{true}); }));

    // The code is accepted in upper case, although the other tests open the same share with ab12.
    model.submitCode(QStringLiteral("AB12"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.phase() == Phase(ShareReceiveViewModel::Browsing{}); }));
    ASSERT_EQ(model.pathStack().size(), 1);
    EXPECT_EQ(model.pathStack().first(), (czk::ShareCrumb{"0", "旅行照片 等"}));
    EXPECT_EQ(model.currentCid(), QStringLiteral("0"));
    // A fresh listing starts with each entry selected, three of three here. Tests that need a
    // smaller selection therefore toggle entries off first.
    EXPECT_EQ(model.files().size(), 3);
    EXPECT_EQ(model.selected().size(), 3);
    // Newest first from the service, then folders first on the client.
    EXPECT_EQ(names(model.visibleFiles()).first(), QStringLiteral("旅行照片"));
    const auto query = QUrlQuery(requestsTo(kSnap).back().query);
    EXPECT_EQ(query.queryItemValue("o"), QStringLiteral("user_ptime"));
    EXPECT_EQ(query.queryItemValue("asc"), QStringLiteral("0"));
    EXPECT_EQ(query.queryItemValue("limit"), QStringLiteral("1000"));
    EXPECT_EQ(model.shareTitle(), QStringLiteral("旅行照片 等"));
    EXPECT_EQ(model.sharerLine(), QStringLiteral("分享者：分享达人"));
    // Only the fixed beginning is compared, since the date after it depends on the service's
    // share.
    EXPECT_TRUE(model.expiryText()->startsWith(QStringLiteral("有效期至 ")));

    // The root crumb is named after the sharer, or plainly, when the share has no title.
    struct Naming {
        QString title, owner, crumb;
    };
    // Each open() replaces the model, so the reference `model` from above must not be used from
    // here on. With the owner 老王 and no title the crumb reads 老王的分享, and with neither it is 分享文件.
    for (const Naming &n : {Naming{"", "老王", "老王的分享"}, Naming{"", "", "分享文件"}}) {
        script(kSnap, snapAnswer(1, n.title, n.owner));
        // value(0) gives an empty crumb if the stack is empty, so a failed load shows up as a
        // wrong name and not as an access out of range.
        EXPECT_EQ(open(kBig).pathStack().value(0).name, n.crumb);
    }
    // A share without owner or summary names nobody.
    ShareReceiveViewModel fresh(ShareReceiveServices{env().screenServices(), env().sessionStore()}, kBig, std::nullopt);
    EXPECT_EQ(fresh.shareTitle(), QStringLiteral("的分享"));
    EXPECT_EQ(fresh.sharerLine(), QStringLiteral("分享者：-"));
    EXPECT_FALSE(fresh.expiryText().has_value());
}

// The listing is refused with code 990009. The model does not turn this into an Invalid phase: it
// stays at the Loading set by open() and the session ends a little later, so the test waits for
// it. The same code on a save leaves the session alone, see SaveFailures.
TEST_F(ShareReceiveViewModelTest, LoggedOutListingLogsOut)
{
    script(kSnap, R"({"state":false,"code":990009,"message":"","data":[]})");
    const auto &model = open(kBig);
    EXPECT_EQ(model.phase(), Phase(ShareReceiveViewModel::Loading{}));
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return !env().hasSession(); }));
}

TEST_F(ShareReceiveViewModelTest, FoldersAndCrumbs)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    // Everything is selected after the load, so this toggle takes the folder out and leaves two.
    // Together with the search text it gives the folder's load something to undo.
    model.toggle(kTravel);
    model.setSearchText(QStringLiteral("海"));
    model.openEntry(kTravel);
    // The path changes as soon as the folder is opened, before its listing has arrived.
    EXPECT_EQ(model.currentCid(), kTravel);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.files().size() == 3 && model.searchText().isEmpty(); }));
    // Two entries were selected in the root, so three here means that the folder's entries were
    // selected anew.
    EXPECT_EQ(model.selected().size(), 3);
    EXPECT_EQ(model.crumbs().size(), 2);

    // Nothing happens for -1, the last crumb or past the end.
    const auto before = requestsTo(kSnap).size();
    // With two crumbs the last index is 1 and 2 lies past the end. The last crumb is the folder
    // already shown, so it needs no reload.
    for (int index : {-1, 1, 2})
        model.goToCrumb(index);
    settle();
    EXPECT_EQ(requestsTo(kSnap).size(), before);
    model.goToCrumb(0);
    EXPECT_EQ(model.currentCid(), QStringLiteral("0"));
    // The root and the folder both hold three entries, so the size cannot tell them apart. The
    // wait also looks at the first id, 7000011 being an entry of the folder. The size is tested
    // first, which keeps first() away from an empty list.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.files().size() == 3 && model.files().first().fid != QStringLiteral("7000011"); }));
}

// Two loads overlap and their answers arrive in reverse order. The model must keep the list that
// belongs to its current path, whichever answer comes in last.
TEST_F(ShareReceiveViewModelTest, OnlyTheLatestStartedLoadApplies)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    // The folder's answer is held back, so it arrives after the root's that was asked later.
    service().holdAnswers(kSnap, std::chrono::milliseconds(400));
    model.openEntry(kTravel);
    model.goToCrumb(0);
    // Three requests are the one from open(), the folder's and the root's. Going on earlier could
    // miss the overlap this test is about.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return requestsTo(kSnap).size() >= 3; }));
    // Both answers in, the held one last.
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(900));
    settle();
    EXPECT_EQ(model.pathStack().size(), 1);
    // 说明.txt lies in the root and 海边.jpg in the folder, so the two checks tell which answer was
    // applied.
    EXPECT_TRUE(names(model.files()).contains(QStringLiteral("说明.txt")));
    EXPECT_FALSE(names(model.files()).contains(QStringLiteral("海边.jpg")));
}

TEST_F(ShareReceiveViewModelTest, VisibleFilesFilterSearchAndSort)
{
    // open() gets an empty listing first. The entries come with the second load, after their own
    // answer has been scripted.
    script(kSnap, snapAnswer(1, "混合", "o", "[]"));
    auto &model = open(kBig);
    // Filled by hand through a second load of a scripted page.
    const QByteArray list = R"([
        {"fid":"1","n":"Movie.MKV","s":300,"ico":"MKV","t":"1700000300"},
        {"fid":"2","n":"clip.bin","s":50,"ico":"bin","play_long":30,"t":"1700000100"},
        {"cid":"3","n":"Folder b","fc":0,"t":"1700000000"},
        {"fid":"4","n":"notes 10.txt","s":900,"ico":"txt","t":"1700000200"},
        {"fid":"5","n":"notes 9.txt","s":10,"ico":"txt"},
        {"cid":"6","n":"Folder a","fc":0,"t":"1700000400"}])";
    script(kSnap, snapAnswer(1, "混合", "o", list));
    run(model.load(true));
    ASSERT_EQ(model.files().size(), 6);

    model.setTypeFilter(czk::FileTypeFilter::video);
    // Movie.MKV counts as a video despite its upper-case type, and clip.bin because of its play
    // length. The filter hides folders too.
    EXPECT_EQ(names(model.visibleFiles()), (QStringList{"Movie.MKV", "clip.bin"}));
    model.setTypeFilter(czk::FileTypeFilter::all);

    // The second argument is the ascending flag. Sizes run 900, 300, 50, 10, and the folders stay
    // in front although the order is descending. They have no size here, so the test leaves their
    // own order open.
    model.setSort(int(czk::FileSort::Field::size), false);
    const QStringList bySize = names(model.visibleFiles());
    EXPECT_TRUE(bySize.indexOf("Folder a") < 2 && bySize.indexOf("Folder b") < 2);
    EXPECT_EQ(bySize.mid(2), (QStringList{"notes 10.txt", "Movie.MKV", "clip.bin", "notes 9.txt"}));

    model.setSort(int(czk::FileSort::Field::name), true);
    // Case is ignored, as otherwise Movie would come before clip, and digits compare as numbers,
    // as otherwise 10 would come before 9.
    EXPECT_EQ(names(model.visibleFiles()), (QStringList{"Folder a", "Folder b", "clip.bin", "Movie.MKV", "notes 9.txt", "notes 10.txt"}));
    // Dates: an absent time is the most distant past.
    model.setSort(int(czk::FileSort::Field::createTime), true);
    EXPECT_EQ(names(model.visibleFiles()).mid(2), (QStringList{"notes 9.txt", "clip.bin", "notes 10.txt", "Movie.MKV"}));

    // The search text is trimmed and matched without regard to case. The sorting by time set above
    // still applies, so notes 9.txt, which has no time, comes first. A text of blanks alone
    // filters nothing.
    model.setSearchText(QStringLiteral("  NOTES\t"));
    EXPECT_EQ(names(model.visibleFiles()), (QStringList{"notes 9.txt", "notes 10.txt"}));
    model.setSearchText(QStringLiteral("   "));
    EXPECT_EQ(model.visibleFiles().size(), 6);
    model.setSearchText(QStringLiteral("zzz"));
    // The text for an empty list depends on what emptied it: a search without a match gives this
    // one, a type filter without a match the one below.
    EXPECT_EQ(model.emptyText(), QStringLiteral("未找到匹配的文件"));
    model.setSearchText({});
    model.setTypeFilter(czk::FileTypeFilter::book);
    EXPECT_EQ(model.emptyText(), QStringLiteral("没有该类型的文件"));

    // The book filter hides all entries at this point, yet the summary counts all six. The size
    // comes from the share's file_size, 1536 / 1024 = 1.50, and not from the files, which add up
    // to 1260 bytes.
    EXPECT_EQ(model.summaryText(), QStringLiteral("6 个（文件 4 个，文件夹 2 个） · 1.50KB"));
    // In English the brackets and the comma are English too.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    // The text is stored and the default language restored before the comparison, because the
    // language is set by a static call and not on the model, so it would otherwise outlast this
    // check.
    const QString english = model.summaryText();
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    EXPECT_EQ(english, QStringLiteral("6 items (4 files, 2 folders) · 1.50KB"));
}

// The search leaves two of three entries visible and 7000003 (说明.txt) hidden. Select all and
// invert work on the visible ones alone, so the hidden entry stays selected throughout.
TEST_F(ShareReceiveViewModelTest, SelectionKeepsHiddenEntries)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    model.setSearchText(QStringLiteral("旅行"));
    ASSERT_EQ(model.visibleFiles().size(), 2);
    model.toggleSelectAll(); // all visible selected → cleared
    EXPECT_EQ(model.selected(), QSet<QString>{"7000003"});
    model.toggle(kTravel);
    model.toggleSelectAll(); // some → all visible
    EXPECT_EQ(model.selected().size(), 3);
    model.toggle(kTravel);
    // Before this 7000002 and 7000003 are selected. Inverting the visible pair drops 7000002 and
    // adds the folder, while the hidden 7000003 is not touched.
    model.invertSelection();
    EXPECT_EQ(model.selected(), (QSet<QString>{"7000003", kTravel}));
    EXPECT_EQ(model.bottomText(), QStringLiteral("已选 2 项"));
    EXPECT_EQ(names(model.selectedFiles()), (QStringList{"旅行照片", "说明.txt"}));

    model.setSearchText(QStringLiteral("nothing"));
    const auto before = model.selected();
    // With nothing visible, select all must neither clear nor add anything. An empty view also
    // does not count as fully selected.
    model.toggleSelectAll();
    EXPECT_EQ(model.selected(), before);
    EXPECT_FALSE(model.allVisibleSelected());
}

TEST_F(ShareReceiveViewModelTest, SavesSelectionIntoTheDrive)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    // The log has to listen before the first save, because the checks below compare the whole list
    // of events so far.
    quorvel::test::SignalLog saved(&env().events(), &quorvel::AppEvents::shareReceiveSaved);

    // All three entries start selected, so three toggles leave nothing. The save is then refused
    // with a toast, before any request goes out.
    model.toggle(kTravel);
    model.toggle(QStringLiteral("7000002"));
    model.toggle(QStringLiteral("7000003"));
    model.saving()->transferSelected();
    EXPECT_EQ(toast(), QStringLiteral("请先选择要转存的文件"));
    EXPECT_FALSE(model.saving()->isTransferring());
    EXPECT_TRUE(requestsTo(QStringLiteral("/share/receive")).empty());

    // Into the default folder: no cid, nothing remembered, no folder in the event.
    model.toggle(QStringLiteral("7000003"));
    model.saving()->transferSelected();
    // The flag is set within the call itself. waitForTransfer() relies on this, since it would
    // otherwise return before the save had begun.
    EXPECT_TRUE(model.saving()->isTransferring());
    waitForTransfer();
    EXPECT_EQ(toast(), QStringLiteral("已转存 1 个文件至「最近接收」"));
    EXPECT_TRUE(model.saving()->transferSucceeded());
    EXPECT_TRUE(model.selected().isEmpty());
    EXPECT_EQ(saved.args(), (std::vector<std::optional<QString>>{std::nullopt}));
    EXPECT_TRUE(RecentTargetFolders::load(env().defaults(), RecentTargetFolders::Scope::transfer, kDemoUserId).isEmpty());
    const auto form = requestsTo(QStringLiteral("/share/receive")).back().formItems();
    EXPECT_FALSE(form.contains("cid"));
    EXPECT_EQ(form.value("file_id"), QStringLiteral("7000003"));

    // Into a chosen folder: remembered first among ten, named by the event.
    for (int i = 0; i < 10; ++i)
        RecentTargetFolders::remember(env().defaults(), QString::number(100 + i), QStringLiteral("f%1").arg(i),
                                      RecentTargetFolders::Scope::transfer, kDemoUserId);
    // This id is 2^53 + 1, which a double cannot hold exactly. It comes back unchanged only if it
    // is handled as text or as a 64-bit integer all the way.
    const QString docs = QStringLiteral("9007199254740993");
    model.saving()->setTarget(docs, QStringLiteral("文档"));
    // The save before emptied the selection, so this toggle selects the folder alone. The toast
    // still says five files, so its number is not the number of selected entries.
    model.toggle(kTravel);
    model.saving()->transferSelected();
    waitForTransfer();
    EXPECT_EQ(toast(), QStringLiteral("已转存 5 个文件至「文档」"));
    EXPECT_EQ(saved.args(), (std::vector<std::optional<QString>>{std::nullopt, docs}));
    const auto recent = RecentTargetFolders::load(env().defaults(), RecentTargetFolders::Scope::transfer, kDemoUserId);
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), (RecentTargetFolders::Entry{docs, "文档"}));
    EXPECT_EQ(recent.last().id, QStringLiteral("101")); // the oldest dropped
}

TEST_F(ShareReceiveViewModelTest, RecentDestinationsAreChosenAndRemoved)
{
    for (const char *id : {"201", "202"})
        RecentTargetFolders::remember(env().defaults(), QString::fromLatin1(id), QStringLiteral("f") + QString::fromLatin1(id),
                                      RecentTargetFolders::Scope::transfer, kDemoUserId);
    // No load is needed here: the recent destinations come from the stored settings of the account
    // and not from the share.
    ShareReceiveViewModel model(ShareReceiveServices{env().screenServices(), env().sessionStore()}, kLocked, QStringLiteral("ab12"));
    model.saving()->reloadRecentTargets();
    ASSERT_EQ(model.saving()->recentTargets().size(), 2);
    model.saving()->setTarget(QStringLiteral("201"), QStringLiteral("f201"));
    EXPECT_EQ(model.saving()->targetLabel(), QStringLiteral("转存到：f201"));
    // Removing another chip keeps the destination; removing the chosen one goes back to the default.
    model.saving()->removeRecentTarget(QStringLiteral("202"));
    EXPECT_EQ(model.saving()->targetCid().value_or(QString()), QStringLiteral("201"));
    model.saving()->removeRecentTarget(QStringLiteral("201"));
    EXPECT_FALSE(model.saving()->targetCid().has_value());
    EXPECT_EQ(model.saving()->targetLabel(), QStringLiteral("转存到：最近接收"));
    EXPECT_TRUE(model.saving()->recentTargets().isEmpty());
    // A removal has to reach the stored list as well as the one in memory, or the chips would be
    // back after the next reload.
    EXPECT_TRUE(RecentTargetFolders::load(env().defaults(), RecentTargetFolders::Scope::transfer, kDemoUserId).isEmpty());
}

// Goes through three refusals and a success with one model, then checks how long toasts stay. Each
// scripted refusal answers one save, so the last transferAll() gets the service's own answer.
TEST_F(ShareReceiveViewModelTest, SaveFailures)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    const QString receive = QStringLiteral("/share/receive");

    // A receive limit shows the membership prompt with the server's words, and no toast.
    script(receive, R"({"state":false,"code":4100024,"message":"接收文件数量超出上限"})");
    model.saving()->transferAll();
    waitForTransfer();
    ASSERT_TRUE(env().membershipGuide().has_value());
    // The title is the app's own text, while the description carries the service's message.
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("转存数量超出上限"));
    EXPECT_EQ(env().membershipGuide()->desc, QStringLiteral("接收文件数量超出上限"));
    EXPECT_TRUE(toast().isEmpty());
    // The prompt is closed so that it does not linger into the refusals that follow.
    env().screenServices().membership.dismissMembershipGuide();

    // Other refusals toast their text; a logged-out save only toasts.
    script(receive, R"({"state":false,"code":20009,"message":"目标目录不存在"})");
    model.saving()->transferAll();
    waitForTransfer();
    EXPECT_EQ(toast(), QStringLiteral("目标目录不存在"));
    script(receive, R"({"state":false,"code":990009,"message":""})");
    model.saving()->transferAll();
    waitForTransfer();
    // The service sent no message, so the app's text for an expired login is used. Unlike a
    // refused listing, this one keeps the session.
    EXPECT_EQ(toast(), QStringLiteral("登录已过期，请重新登录"));
    EXPECT_TRUE(env().hasSession());
    EXPECT_FALSE(model.saving()->transferSucceeded());

    // The whole share into the default folder.
    model.saving()->transferAll();
    waitForTransfer();
    EXPECT_EQ(toast(), QStringLiteral("已转存 7 个文件至「最近接收」，处理完成后将自动存入网盘"));
    // Saving the whole share names no entries, so file_id is left out. It also leaves the
    // selection as it was, while transferSelected() empties it.
    EXPECT_FALSE(requestsTo(receive).back().formItems().contains("file_id"));
    EXPECT_EQ(model.selected().size(), 3);

    // Toasts stay 2 s, errors 3 s, and a newer one restarts the time.
    advance(1.9);
    EXPECT_FALSE(toast().isEmpty());
    // The toast before is 1.9 s old and would end 0.1 s later. The new one still stands after 2.5
    // s, so that earlier end no longer applies, and it is gone after 3.1 s.
    model.showToast(quorvel::UiText::key(QStringLiteral("错")), true);
    advance(2.5);
    EXPECT_EQ(toast(), QStringLiteral("错"));
    advance(0.6);
    EXPECT_TRUE(toast().isEmpty());
}

// Follows a report from the dialog to the form sent to the service, then covers a report on the
// whole share and one on a share that has not loaded.
TEST_F(ShareReceiveViewModelTest, ReportsEntriesAndTheWholeShare)
{
    auto &model = open(kLocked, QStringLiteral("ab12"));
    model.reporting()->beginReport(QStringLiteral("7000003"));
    EXPECT_EQ(model.reporting()->reportNames(), QStringList{"说明.txt"});
    quorvel::ReportDialogModel *dialog = model.reporting()->reportDialog();
    ASSERT_NE(dialog, nullptr);
    // The screenshot goes up as it is added; the dialog hands its token over.
    QTemporaryDir folder;
    // A small picture is written to a temporary folder because the dialog takes file addresses.
    // The folder must last until the upload is done, as it is deleted with the object.
    QImage shot(8, 6, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(shot.save(folder.filePath(QStringLiteral("shot.png"))));
    dialog->addImageFiles({QUrl::fromLocalFile(folder.filePath(QStringLiteral("shot.png")))});
    // The token arrives with the answer to the upload. Submitting earlier would send the report
    // without the picture.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return dialog->tokens().size() == 1; }));
    const QString token = dialog->tokens().first();
    EXPECT_EQ(token.size(), 40);
    dialog->choose(QStringLiteral("porn"));
    dialog->setReason(QStringLiteral("  理由  "));
    dialog->submit();
    // The dialog closes at once, before the service has answered, so the pointer is not used after
    // this. The result is shown later as a toast.
    EXPECT_FALSE(model.reporting()->reportOpen());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return toast() == QStringLiteral("举报已提交，我们会尽快处理"); }));
    EXPECT_TRUE(model.selected().isEmpty());
    const auto form = requestsTo(QStringLiteral("/files/report_push")).back().formItems();
    EXPECT_EQ(form.value("report_type"), QStringLiteral("porn"));
    // The blanks around the reason were trimmed. The snap_id and the reported user come from the
    // loaded share and not from the dialog.
    EXPECT_EQ(form.value("report_reason"), QStringLiteral("理由"));
    EXPECT_EQ(form.value("report_pic"), token);
    EXPECT_EQ(form.value("snap_id"), QStringLiteral("88001"));
    EXPECT_EQ(form.value("be_report_uid"), QStringLiteral("400000001"));
    EXPECT_EQ(form.value("op_type"), QStringLiteral("6"));

    const ShareDetailFile whole = model.reporting()->wholeShareReportItem();
    EXPECT_EQ(whole.name, QStringLiteral("旅行照片 等"));
    // An item for the whole share has no file id. It carries the share's title and the sharer's
    // id.
    EXPECT_TRUE(whole.fid.isEmpty());
    EXPECT_EQ(whole.uploaderUid, QStringLiteral("400000001"));

    // Before the summary is known nothing is sent.
    ShareReceiveViewModel early(ShareReceiveServices{env().screenServices(), env().sessionStore()}, kLocked, std::nullopt);
    early.reporting()->beginReport(QStringLiteral("whole"));
    early.reporting()->submitReport(QStringLiteral("ad"), {}, {});
    ASSERT_TRUE(early.toast());
    EXPECT_EQ(early.toast()->text(), QStringLiteral("无法举报：分享信息缺失"));
}

TEST_F(ShareReceiveViewModelTest, PassesTheLinkOn)
{
    const QString host = env().apiClient().hosts().shareLinkDomain;
    auto &model = open(kLocked, QStringLiteral("ab12"));
    EXPECT_EQ(model.shareLink(), QStringLiteral("https://%1/s/swqv3k8?password=ab12").arg(host));

    // Copying must raise the clipboard's change count and note the new value as the app's own. The
    // two being equal afterwards is what lets the app tell its own copy from one made elsewhere.
    const qint64 before = quorvel::PasteboardChangeCounter::general().changeCount();
    model.copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://%1/s/swqv3k8?password=ab12&#\n旅行照片 等\n访问码：ab12").arg(host));
    EXPECT_GT(quorvel::ownPasteboardChangeCount(), before);
    EXPECT_EQ(quorvel::ownPasteboardChangeCount(), quorvel::PasteboardChangeCounter::general().changeCount());
    EXPECT_EQ(toast(), QStringLiteral("分享链接已复制到剪贴板"));
    // Every copy parses back to its codes.
    const auto parsed = czk::ShareLinkParser::parse(QGuiApplication::clipboard()->text());
    EXPECT_EQ(parsed, (czk::ShareLinkParser::ParsedShare{kLocked, QStringLiteral("ab12")}));
    // The command text differs from the link text but must give the same codes when parsed.
    model.copyCommand();
    EXPECT_EQ(czk::ShareLinkParser::parse(QGuiApplication::clipboard()->text()), parsed);
    EXPECT_EQ(toast(), QStringLiteral("分享口令已复制，粘贴给好友即可"));

    // These three channels have no web page to open, so the call leaves m_opened empty.
    for (auto channel : {quorvel::ShareChannel::fellow, quorvel::ShareChannel::wechat, quorvel::ShareChannel::command})
        model.shareToWeb(channel);
    EXPECT_TRUE(m_opened.isEmpty());
    model.shareToWeb(quorvel::ShareChannel::qzone);
    model.shareToWeb(quorvel::ShareChannel::weibo);
    ASSERT_EQ(m_opened.size(), 2);
    const QUrlQuery qzone(m_opened[0]);
    EXPECT_EQ(m_opened[0].host(), env().screenServices().hosts.qzoneShareHost);
    // The link sits inside another address, so it is encoded there. It has to be fully decoded
    // before it can be compared.
    EXPECT_EQ(qzone.queryItemValue("url", QUrl::FullyDecoded), model.shareLink());
    EXPECT_EQ(qzone.queryItemValue("summary", QUrl::FullyDecoded), QStringLiteral("我用Quorvel分享了「旅行照片 等」，访问码：ab12"));
    EXPECT_EQ(QUrlQuery(m_opened[1]).queryItemValue("searchPic"), QStringLiteral("false"));
    EXPECT_EQ(toast(), QStringLiteral("已在浏览器打开微博，登录后即可发布分享"));

    // Without an access code: no query, no "&#", no code line.
    ShareReceiveViewModel plain(ShareReceiveServices{env().screenServices(), env().sessionStore()}, kBig, std::nullopt);
    EXPECT_EQ(plain.linkCopyText(), QStringLiteral("https://%1/s/swfree01").arg(host));
    EXPECT_EQ(plain.shareSummaryText(), QStringLiteral("我用Quorvel分享了「」"));
}
