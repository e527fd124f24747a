// The share-link page offscreen over its model and the stand-in's seeded links: what it shows
// while loading, empty and listing, the rows and their hover bar, the batch bar by width, the
// marquee, the footers, the prompts, the two sheets, the error alert and the toast, and the
// scroll memory across reloads. PNGs in <build>/screenshots/ShareList-*.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/share/ShareLinkSeeds.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/features/sharelist/ShareListScreen.h"
#include "Quorvel/features/sharelist/ShareScrollMemory.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QThread>

#include <nlohmann/json.hpp>

using quorvel::ShareListScreen;
using quorvel::ShareViewModel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/sharelist/ShareListView.qml"));

class ShareListViewTest : public quorvel::test::AppEnvironmentTest {
protected:
    // The order counts: the model takes its services from env(), which makeEnvironment() sets up,
    // and the login is done before the model exists.
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
        m_model = std::make_unique<ShareViewModel>(env().screenServices());
    }
    void TearDown() override
    {
        // The page holds a plain pointer to the model, so it goes first; the model goes before the
        // base class takes down the environment whose services it was given.
        m_harness.reset();
        m_model.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }
    QStringList seed(const nlohmann::json &body) { return quorvel::test::seedShareLinks(service(), body); }
    // Loads a fresh page over the same model. The assignment destroys the previous harness, so
    // page and item pointers from before a second call are dead. The wait covers the list and the
    // quota, as either may come last; pass false when an answer is held back. A failed wait is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    ScreenHarness &show(QSize size = {1180, 640}, bool waitForLoad = true)
    {
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(kView, {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}}, ScreenOptions{.size = size});
        if (waitForLoad)
            EXPECT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading() && m_model->quota(); }));
        m_harness->settle();
        return *m_harness;
    }
    ScreenHarness &h() { return *m_harness; }
    // The batch bar fades in and out with the selection; pictures show it at rest.
    void awaitBatchBar()
    {
        // The exact comparison works because the fade ends on 0 or 1; a value between means it
        // still runs. The bar is required even with nothing selected, so it has to stay in the
        // scene at opacity 0.
        EXPECT_TRUE(quorvel::test::waitUntil([&] {
            h().settle();
            const double opacity = h().require(QStringLiteral("shareBatchBar"))->opacity();
            return opacity == (m_model->selection().isEmpty() ? 0.0 : 1.0);
        }));
    }
    quorvel::SheetHost &host() { return *quorvel::SheetHost::of(h().window()); }
    // An empty name stands for no sheet, so a polled comparison reads false instead of going
    // through a null pointer.
    QString sheetName() { return host().currentSheet() ? host().currentSheet()->objectName() : QString(); }
    bool hasSheet() { return host().currentSheet() != nullptr; }
    bool shown(const QString &name)
    {
        QQuickItem *item = h().item(name);
        return item && item->isVisible();
    }
    // Matches the whole accessible name, and visible items only, so a null result also shows that
    // a text is not on screen, as with 0/1.00GB below.
    QQuickItem *named(const QString &text)
    {
        return ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    // The role is checked too, so that a label carrying the same title is not taken for the row.
    QQuickItem *row(const QString &title)
    {
        return ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleRole(item) == QAccessible::Row
                   && ScreenHarness::accessibleName(item) == title;
        });
    }
    void settleRequests()
    {
        for (int i = 0; i < 20; ++i) {
            h().settle();
            QThread::msleep(5);
        }
    }
    QStringList batchTitles(const QVariantList &entries)
    {
        QStringList list;
        for (const QVariant &entry : entries)
            list << entry.toMap().value(QStringLiteral("title")).toString();
        return list;
    }

    // Declared before the harness: members are destroyed in reverse, so the page goes before the
    // model it points to even without the resets in TearDown().
    std::unique_ptr<ShareViewModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace

TEST_F(ShareListViewTest, LoadingThenEmpty)
{
    // The first page waits at a gate that stays shut; a newer load then supersedes it.
    service().holdAnswersAt(QStringLiteral("/share/slist"), QStringLiteral("firstPage"));
    // No wait here: with the first page held, isLoading() stays true and the wait would run out.
    show({1180, 640}, false);
    EXPECT_TRUE(shown(QStringLiteral("shareLoading")));
    h().writeVariants(QStringLiteral("ShareList-loading"), {}, {QStringLiteral("zh-Hans")});
    m_model->reload();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading(); }));
    h().settle();
    EXPECT_TRUE(shown(QStringLiteral("shareEmpty")));
    EXPECT_TRUE(named(QStringLiteral("暂无分享链接")));
    h().writeVariants(QStringLiteral("ShareList-empty"));
}

TEST_F(ShareListViewTest, RowsOfEveryStateWithTheHoverBar)
{
    // row() and named() see visible items only, so the rows have to be on screen: 23 rows of 56
    // points are 1288, which leaves 152 of the 1440 for what stands around the list.
    seed({{"states", true}});
    // Tall enough for all 23 rows.
    show({1180, 1440});
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("shareQuotaLine"))), QStringLiteral("免登录下载流量：剩 10.0GB / 总 10.0GB"));
    QQuickItem *used = row(QStringLiteral("流量用完.docx"));
    ASSERT_TRUE(used);
    h().hover(used);
    h().settle();
    EXPECT_TRUE(shown(QStringLiteral("shareHoverBar")));
    EXPECT_TRUE(named(QStringLiteral("流量不足")));
    EXPECT_TRUE(named(QStringLiteral("审核未通过"))) << "state 13 shows the service's text";
    EXPECT_TRUE(named(QStringLiteral("0/1.00GB")) == nullptr) << "1 GB of 1 GB used";
    EXPECT_TRUE(named(QStringLiteral("1.00GB/1.00GB")));
    EXPECT_TRUE(named(QStringLiteral("10/10次")));
    h().writeVariants(QStringLiteral("ShareList-rows"), [&] {
        h().hover(row(QStringLiteral("流量用完.docx")));
        // The bar fades in; the picture shows it whole.
        EXPECT_TRUE(quorvel::test::waitUntil([&] {
            h().settle();
            QQuickItem *bar = h().item(QStringLiteral("shareHoverBar"));
            return bar && bar->parentItem() && bar->parentItem()->opacity() >= 1.0;
        }));
    });
    // A column title its fixed width cannot hold on one line takes more, whole, and the header
    // grows to hold it; in Chinese it keeps its 34 points.
    QQuickItem *firstRow = row(QStringLiteral("流量用完.docx"));
    // Taken before the language and text size change, and compared twice: the rows must start
    // lower under the taller header, then return to exactly this place.
    const qreal rowsTop = h().sceneRect(firstRow).top();
    h().setLanguage(QStringLiteral("en"));
    h().setFontLevel(4);
    h().settle();
    QQuickItem *longTitle = named(QStringLiteral("Download without login"));
    ASSERT_TRUE(longTitle);
    // Together these show the title whole: not elided, wrapped to more than one line, and its text
    // no taller than its item.
    EXPECT_FALSE(longTitle->property("truncated").toBool());
    EXPECT_GT(longTitle->property("lineCount").toInt(), 1);
    EXPECT_LE(longTitle->property("contentHeight").toReal(), longTitle->height());
    EXPECT_GT(h().sceneRect(row(QStringLiteral("流量用完.docx"))).top(), rowsTop) << "the rows start below the taller header";
    h().setFontLevel(1);
    h().setLanguage(QStringLiteral("zh-Hans"));
    h().settle();
    EXPECT_EQ(h().sceneRect(row(QStringLiteral("流量用完.docx"))).top(), rowsTop);

    // A click on the row selects it (above its hover bar); one on its title opens the share
    // dialog.
    QQuickItem *first = row(QStringLiteral("状态 1.pdf"));
    ASSERT_TRUE(first);
    // In a row 56 points high, y = 4 is near the top edge and off the title, so the click only
    // selects; y = 28 is the middle, where x = 120 meets the title.
    h().click(first, QPointF(first->width() - 300, 4));
    EXPECT_EQ(m_model->selection().size(), 1);
    h().click(first, QPointF(120, 28));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return sheetName() == QLatin1String("shareDialogView") || m_model->shareRequest(); }));
    ASSERT_TRUE(m_model->shareRequest());
    EXPECT_EQ(m_model->shareRequest()->existing->title, QStringLiteral("状态 1.pdf"));
}

TEST_F(ShareListViewTest, TheBatchBarSplitsItsOperationsByWidth)
{
    const QStringList codes = seed({{"states", true}});
    show();
    // The codes come in seeding order, so the indexes pick two particular seeded links; another
    // order would change the expected operations.
    m_model->setSelection({codes[1], codes[18]});
    h().settle();
    ShareListScreen &page = *h().root()->findChild<ShareListScreen *>();
    EXPECT_EQ(batchTitles(page.batchDanger()), QStringList({"取消分享"}));
    // The five ordinary operations come to 471 points; with the reserved 356 that is 827 of the
    // 1180.
    EXPECT_TRUE(batchTitles(page.batchMenu()).isEmpty()) << "1180 points hold them all";
    awaitBatchBar();
    h().writeVariants(QStringLiteral("ShareList-batch-wide"));
    // Over the bar's hover fill a title takes a shade that reads on it, in dark as in light.
    for (const quorvel::ColorScheme scheme : {quorvel::ColorScheme::dark, quorvel::ColorScheme::light}) {
        h().setScheme(scheme);
        for (const QString &title : {QStringLiteral("复制链接"), QStringLiteral("取消分享")}) {
            QQuickItem *button = named(title);
            ASSERT_TRUE(button) << qPrintable(title);
            h().hover(button);
            EXPECT_EQ(h().contrastFaults().filter(QStringLiteral("sharelist/")), QStringList()) << qPrintable(title);
        }
    }
    h().unhover();

    show({700, 640});
    m_model->setSelection({codes[1], codes[18]});
    h().settle();
    // Looked up again, as the first page went with the harness that show() replaced. Three buttons
    // need 356 + 280 = 636 points; 设为长期 would bring that to 725, over 700, so it and what follows
    // go to the menu.
    ShareListScreen &narrow = *h().root()->findChild<ShareListScreen *>();
    EXPECT_EQ(batchTitles(narrow.batchButtons()), QStringList({"复制链接", "变更访问码", "自动续期"}));
    EXPECT_EQ(batchTitles(narrow.batchMenu()), QStringList({"设为长期", "开启免登录"}));
    EXPECT_EQ(batchTitles(narrow.batchDanger()), QStringList({"取消分享"})) << "cancel stays";
    EXPECT_TRUE(named(QStringLiteral("取消选择")));
    h().click(h().require(QStringLiteral("batchMore")));
    h().settle();
    EXPECT_TRUE(h().object(QStringLiteral("batchMoreMenu"))->property("opened").toBool());
    h().setScheme(quorvel::ColorScheme::dark);
    EXPECT_EQ(h().contrastFaults().filter(QStringLiteral("batchMore")), QStringList()) << "hovered, in dark";
    h().setScheme(quorvel::ColorScheme::light);
    h().writeVariants(QStringLiteral("ShareList-batch-narrow"), [&] {
        // Clicks only when the menu is closed, so that the picture has it open whatever the last
        // variant left.
        if (!h().object(QStringLiteral("batchMoreMenu"))->property("opened").toBool())
            h().click(h().require(QStringLiteral("batchMore")));
    });
    // In English at the largest text size the menu widens to its longest entry. The name
    // column's title keeps the rows' 12 points before "分享状态" however narrow it gets: cut short
    // with its tooltip, it never runs into it.
    h().setLanguage(QStringLiteral("en"));
    h().setFontLevel(4);
    h().settle();
    QQuickItem *nameTitle = h().require(QStringLiteral("shareNameTitle"));
    QQuickItem *stateTitle = named(QStringLiteral("Status"));
    ASSERT_TRUE(stateTitle);
    // contentWidth is the width of the drawn text, not of the item, and the half point allows for
    // rounding: for a text ending at 188, the Status title may start no further left than 199.5.
    EXPECT_LE(h().sceneRect(nameTitle).left() + nameTitle->property("contentWidth").toReal() + 12, h().sceneRect(stateTitle).left() + 0.5);
    EXPECT_TRUE(nameTitle->property("truncated").toBool()) << "700 points leave the title no room for its word";
    EXPECT_EQ(h().layoutFaults().filter(QStringLiteral("runs into")), QStringList());
    if (!h().object(QStringLiteral("batchMoreMenu"))->property("opened").toBool())
        h().click(h().require(QStringLiteral("batchMore")));
    EXPECT_EQ(h().layoutFaults().filter(QStringLiteral("batchMenuEntry")), QStringList());
    // Size and language go back before the next lookups, which use Chinese titles, and Escape
    // closes the menu before the click on 取消分享.
    h().setFontLevel(1);
    h().setLanguage(QStringLiteral("zh-Hans"));
    h().key(Qt::Key_Escape);

    // The cancel's confirmation counts the selection.
    h().click(named(QStringLiteral("取消分享")));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return hasSheet(); }));
    h().settle();
    EXPECT_TRUE(named(QStringLiteral("取消后链接立即失效，确定取消选中的 2 项？")));
}

TEST_F(ShareListViewTest, TheMarqueeSelectsTheRowsItCovers)
{
    const QStringList codes = seed({{"count", 8}});
    show();
    ShareListScreen &page = *h().root()->findChild<ShareListScreen *>();
    QQuickItem *list = h().require(QStringLiteral("shareList"));
    // A row outside the marquee is selected first, to show that without Ctrl the covered rows
    // replace the selection.
    m_model->setSelection({codes[7]});
    // Rows start at 0, 56 and 112, so y from 30 to 130 touches rows 0, 1 and 2.
    page.changeMarquee({600, 30}, {640, 130}, false);
    h().settle();
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[0], codes[1], codes[2]}));
    EXPECT_TRUE(shown(QStringLiteral("shareMarquee")));
    awaitBatchBar();
    h().writeVariants(QStringLiteral("ShareList-marquee"));
    // The same drag shrinks: 30 to 60 touches rows 0 and 1. The selection is worked out anew at
    // each change, not added up, so row 2 drops out.
    page.changeMarquee({600, 30}, {640, 60}, false);
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[0], codes[1]})) << "back over fewer rows";
    page.endMarquee();

    // With Ctrl the covered rows join the selection.
    m_model->setSelection({codes[7]});
    // 120 to 180 touches row 2 (112 to 168) and row 3 (168 to 224). The codes come back in list
    // order, so codes[7], selected first, stands last.
    page.changeMarquee({600, 120}, {640, 180}, true);
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[2], codes[3], codes[7]}));
    page.endMarquee();

    // A real drag over the list.
    m_model->setSelection({});
    // The drag spans 10 to 120, which just reaches into row 2 at 112.
    h().press(list, {700, 10});
    h().moveTo(list, {700, 40});
    h().moveTo(list, {705, 120});
    h().release(list, {705, 120});
    EXPECT_EQ(m_model->selectedCodes(), (QStringList{codes[0], codes[1], codes[2]}));
    EXPECT_FALSE(page.marqueeActive());
}

TEST_F(ShareListViewTest, PagedAndScrollFooters)
{
    seed({{"count", 3}});
    show();
    // This selection must outlast the reload below, where the scroll footer still counts 1.
    m_model->setSelection({m_model->items().front().shareCode});
    h().settle();
    EXPECT_TRUE(named(QStringLiteral("共 3 个")));
    EXPECT_TRUE(named(QStringLiteral("（有效 3，已失效 0）")));
    h().writeVariants(QStringLiteral("ShareList-paged-footer"));

    // The paging mode is written straight to the stored preferences; the page is checked for it
    // after a reload.
    env().defaults().set(quorvel::FileListPreferences::kPagingModeKey, QStringLiteral("scroll"));
    m_model->reload();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading(); }));
    h().settle();
    EXPECT_TRUE(shown(QStringLiteral("shareScrollFooter")));
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("shareFooterCount"))), QStringLiteral("3 个（有效 3，已失效 0）"));
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("shareFooterSelected"))), QStringLiteral("已选 1 项"));
    h().writeVariants(QStringLiteral("ShareList-scroll-footer"));
}

TEST_F(ShareListViewTest, PromptsAlertAndToast)
{
    seed({{"count", 2}});
    show();
    script(QStringLiteral("/share/skip_login_down"), R"({"state":false,"code":4100031,"message":"免登录下载流量不足"})");
    run(m_model->setSkipLogin(m_model->items().front(), true));
    h().settle();
    h().takeWarnings();
    EXPECT_TRUE(shown(QStringLiteral("shareTrafficPrompt")));
    EXPECT_TRUE(named(QStringLiteral("免登录下载流量不足")));
    h().writeVariants(QStringLiteral("ShareList-traffic-prompt"));
    m_model->clearTrafficPrompt();

    m_model->setShowVIPCustomCode(true);
    ASSERT_TRUE(quorvel::test::waitUntil([&] {
        h().settle();
        return h().require(QStringLiteral("shareCustomCodePrompt"))->opacity() == 1;
    }));
    EXPECT_TRUE(named(QStringLiteral("自定义访问码为年费VIP及以上专属权益")));
    h().writeVariants(QStringLiteral("ShareList-custom-code-prompt"));
    m_model->setShowVIPCustomCode(false);
    h().settle();

    // The toast slides in for 0.2 s: its state is written once it stands.
    const auto toastStands = [&] {
        // At rest means opaque and at the same y before and after a settle; opacity alone could be
        // full while the capsule still slides.
        QQuickItem *capsule = h().require(QStringLiteral("shareToast"));
        const double y = capsule->y();
        h().settle();
        return capsule->opacity() == 1.0 && capsule->y() == y;
    };
    m_model->showToast(quorvel::UiText::key(QStringLiteral("分享链接已复制")), false);
    EXPECT_TRUE(h().settleUntil(toastStands));
    h().writeVariants(QStringLiteral("ShareList-toast"));
    m_model->showToast(quorvel::UiText::key(QStringLiteral("操作失败")), true);
    EXPECT_TRUE(h().settleUntil(toastStands));
    h().writeVariants(QStringLiteral("ShareList-toast-error"), {}, {QStringLiteral("zh-Hans")});

    // Unlike the toasts, this comes up as a sheet, and it works both ways: 好 must also clear
    // errorMessage() in the model, not only close the alert.
    m_model->setErrorMessage(QStringLiteral("数据解析失败"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return hasSheet(); }));
    h().settle();
    EXPECT_TRUE(named(QStringLiteral("提示")));
    h().writeVariants(QStringLiteral("ShareList-error-alert"), {}, {QStringLiteral("zh-Hans")});
    h().click(named(QStringLiteral("好")));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->errorMessage(); }));
}

TEST_F(ShareListViewTest, TheSkipLoginAndRenewalSheets)
{
    // Two links: codes[0] is in state 7 and can be renewed, codes[1] has no field given and serves
    // for the skip-login sheet.
    const QStringList codes = seed({{"links", {{{"share_state", 7}}, nlohmann::json::object()}}});
    show();
    ShareListScreen &page = *h().root()->findChild<ShareListScreen *>();

    page.runRowAction(codes[1], QStringLiteral("skipOn"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return sheetName() == QLatin1String("enableSkipLoginSheet"); }));
    h().settle();
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("skipLoginQuotaLine"))),
              QStringLiteral("免登录下载流量：剩10 GB/总10 GB"));
    h().writeVariants(QStringLiteral("ShareList-skip-login-sheet"));
    h().key(Qt::Key_Return);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return requestsTo(QStringLiteral("/share/skip_login_down")).size() == 1; }))
        << "Return confirms";

    // The switch's toast goes before the renewal sheet's picture.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_model->hasToast(); }));
    advance(3);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->hasToast(); }));
    page.runRowAction(codes[0], QStringLiteral("renew"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return sheetName() == QLatin1String("renewLinkSheet"); }));
    h().settle();
    QQuickItem *confirm = h().require(QStringLiteral("shareSheetConfirm"));
    EXPECT_FALSE(confirm->isEnabled());
    h().writeVariants(QStringLiteral("ShareList-renewal-sheet"));
    h().key(Qt::Key_Return);
    h().settle();
    EXPECT_EQ(sheetName(), QStringLiteral("renewLinkSheet")) << "Return does nothing here";
    // Text and box flip the same tick: text on, box off, box on again. After these three clicks it
    // is on, which the click on the confirm button needs.
    h().click(h().require(QStringLiteral("renewAgreeText")));
    EXPECT_TRUE(confirm->isEnabled());
    h().click(h().require(QStringLiteral("renewAgreeBox")));
    EXPECT_FALSE(confirm->isEnabled());
    h().click(h().require(QStringLiteral("renewAgreeBox")));
    h().click(h().require(QStringLiteral("renewSkipLoginBox")));
    h().click(confirm);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !requestsTo(QStringLiteral("/share/reshare")).empty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/share/reshare")).front().formItems().value(QStringLiteral("renewal_skip_login")),
              QStringLiteral("1"));
}

TEST_F(ShareListViewTest, TheListKeepsItsPlaceAcrossReloads)
{
    seed({{"count", 60}});
    show({1180, 500});
    QQuickItem *list = h().require(QStringLiteral("shareList"));
    // 60 rows of 56 points are 3360, far more than the window's 500, so the list can stand at 800.
    list->setProperty("contentY", 800);
    h().settle();
    ShareListScreen &page = *h().root()->findChild<ShareListScreen *>();
    run(m_model->load());
    // The end of load() is not enough: the offset may be put back in a later step, and
    // pendingRestore() tells when that is done.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !page.scroll()->pendingRestore(); }));
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 800);

    // Fewer rows now: the second pass keeps where the list could go.
    service().reset();
    // After reset() the hosts are routed and the login is made again before seeding can work on
    // the demo account.
    service().routeAllHosts();
    logIn();
    seed({{"count", 10}});
    run(m_model->load());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !page.scroll()->pendingRestore(); }));
    // The furthest the list can scroll; it is negative when the rows are shorter than the list,
    // hence the max with 0. Ten rows are 560 points, so 800 is out of reach and the remembered
    // offset itself must come down.
    const double room = list->property("contentHeight").toDouble() - list->height();
    EXPECT_DOUBLE_EQ(page.scroll()->offset(), std::max(0.0, room));
    EXPECT_LT(page.scroll()->offset(), 800);
}
