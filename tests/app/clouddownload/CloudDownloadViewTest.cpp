// The cloud download screen offscreen over the stand-in's tasks: tabs with their counts, the
// quota, the clear popover and both confirmations, the loading and empty states, the error
// alert, and links handed over while it shows; PNGs of each in both schemes and text sizes.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/clouddownload/BtCheckChoiceFace.h"
#include "Quorvel/features/clouddownload/BtFileRowFace.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreen.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "tests/support/SignalLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSGRendererInterface>
#include <QSignalSpy>

using namespace quorvel;
using namespace quorvel::test;
using namespace std::chrono_literals;

namespace {

const QString kHost = QStringLiteral("clouddownload.zarn.example");

class CloudDownloadViewTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The order is fixed: the model takes its services from the environment, so the
        // environment is made and the demo user logged in before the model is constructed.
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
        m_model = std::make_unique<CloudDownloadViewModel>(CloudDownloadServices{env().screenServices(), env().uploadService()});
    }
    void TearDown() override
    {
        // The model goes first, while the environment whose services it was given still stands.
        // The test's own harness, a local of the test body, is already gone by now, so no view is
        // left holding the model's pointer.
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    void describe(const QByteArray &json)
    {
        service().testControl("POST", kHost, QStringLiteral("/__test/clouddownload/describe"), json);
    }
    QStringList serverNames()
    {
        QStringList names;
        const QJsonArray tasks = QJsonDocument::fromJson(service().testControl(
            "GET", kHost, QStringLiteral("/__test/clouddownload/state"))).object().value("tasks").toArray();
        for (const auto &task : tasks)
            names << task.toObject().value("name").toString();
        return names;
    }
    // Shows the view in a window of 960 by 600, the width the right-edge checks rely on. The model
    // is handed over as a plain QObject pointer and stays owned by the fixture. The root returned
    // is null if the QML fails, so callers assert on it before anything else.
    QQuickItem *load(ScreenHarness &h)
    {
        QQuickItem *root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            CloudDownloadView {})",
                                     {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(m_model.get()))}},
                                     {.size = QSize(960, 600)});
        return root;
    }
    // Waits for the running load to end, then lets the view catch up with it. False means the wait
    // ran out with the load still going. With no load running it returns at once, so it belongs
    // straight after the step that starts one, such as load() or a click on a tab.
    bool loaded(ScreenHarness &h)
    {
        const bool done = waitUntil([&] { return !m_model->isLoading(); });
        h.settle();
        return done;
    }
    // The flag of the last clearing or deleting request (a refresh may have come after it).
    QString lastFlag()
    {
        // The loop has no break, so a later match overwrites an earlier one. Requests without the
        // field, such as a refresh, leave the value alone, and an empty string means that no
        // clearing or deleting request was sent.
        QString flag;
        for (const auto &request : service().requestsTo(QStringLiteral("/web/")))
            if (request.formItems().contains(QStringLiteral("flag")))
                flag = request.formItems().value(QStringLiteral("flag"));
        return flag;
    }
    // Looks the state up from the current root on each call, so it always belongs to the harness
    // passed in. A property of another type would give a null pointer.
    CloudDownloadScreenState *state(ScreenHarness &h) const
    {
        return h.root()->property("state").value<CloudDownloadScreenState *>();
    }
    // The accessible name carries a tab's title and its count together, as in "正在下载 2", so one
    // comparison covers both as well as the order of the three tabs.
    QStringList tabTexts(ScreenHarness &h) const
    {
        QStringList list;
        for (int i = 0; i < 3; ++i)
            list << ScreenHarness::accessibleName(h.require(QStringLiteral("cloudTab%1").arg(i)));
        return list;
    }
    // The model's texts are made in the interface language; it announces them again itself.
    void writeVariants(ScreenHarness &h, const QString &name) { h.writeVariants(name); }
    // Made in SetUp and freed in TearDown, so it outlives each harness a test makes. That lets a
    // test hand it links before a screen exists, or look at it after the screen is gone.
    std::unique_ptr<CloudDownloadViewModel> m_model;
};

} // namespace

TEST_F(CloudDownloadViewTest, TabsQuotaAndTheClearPopoverWithItsConfirmations)
{
    // Six generated tasks fall two to each tab, and the later counts follow from that: clearing
    // the two finished ones leaves 4, deleting one more leaves 3. The quota label pairs "surplus"
    // with "count", giving 30/100; the 70 used does not appear in it.
    describe(R"({"generate": 6, "quota": {"count": 100, "surplus": 30, "used": 70}})");
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    EXPECT_TRUE(waitUntil([&] { return m_model->isRefreshTimerRunning(); })) << "the 30 s refresh runs while the screen shows";
    EXPECT_EQ(tabTexts(h), QStringList({"正在下载 2", "下载失败 2", "完成记录 2"}));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("quotaText"))), QStringLiteral("本月配额：30/100个"));
    EXPECT_EQ(h.require(QStringLiteral("cloudTab0"))->property("isActive"), QVariant(true));
    writeVariants(h, QStringLiteral("CloudDownloadView-downloading"));
    // The pager's texts follow a change of language.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("selectionMenu"))), QStringLiteral("Select"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("quotaText"))), QStringLiteral("This month's quota: 30/100 items"))
        << "a unit written as a word stands apart from the number";
    h.setLanguage(QStringLiteral("zh-Hans"));
    {
        // The longest texts at the largest size still leave the toolbar's last button, the
        // table and a row's last action inside the 960-point window.
        h.setLanguage(QStringLiteral("en"));
        h.setFontLevel(4);
        // Emitted by hand so that whatever listens reads the tasks again under the new language
        // and text size before anything is measured. settle() then lets the layout finish;
        // measuring earlier could see the old widths.
        emit m_model->tasksChanged();
        h.settle();
        // An item's own x counts from its parent, so the right end is mapped to the scene, where
        // 960 is the window's edge.
        const auto rightEdge = [&](const QQuickItem *item) { return item->mapToScene({item->width(), 0}).x(); };
        EXPECT_LE(rightEdge(h.require(QStringLiteral("moreTasks"))), 960);
        EXPECT_LE(rightEdge(h.require(QStringLiteral("cloudTaskTable"))), 960);
        EXPECT_LE(rightEdge(h.require(QStringLiteral("action_delete"))), 960);
        // Language and size go back before the next steps, which compare Chinese texts and take
        // pictures at the normal size.
        h.setLanguage(QStringLiteral("zh-Hans"));
        h.setFontLevel(1);
        emit m_model->tasksChanged();
        h.settle();
    }

    // The quota detail and buy buttons; the buy button opens the purchase centre's quota tab.
    SignalLog purchases(&env().events(), &AppEvents::vipPurchaseRequested);
    // The log was started just before this click and is compared as a whole list, so the check
    // also fails if one click asks for the purchase centre twice.
    h.click(h.require(QStringLiteral("buyQuota")));
    EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{QStringLiteral("odq")}));
    h.click(h.require(QStringLiteral("quotaDetail")));
    EXPECT_TRUE(state(h)->showQuotaDetail());
    // The sheet is closed through the state so that the following click on a tab meets the screen
    // and not the sheet over it.
    state(h)->setShowQuotaDetail(false);

    h.click(h.require(QStringLiteral("cloudTab2")));
    // Changing the tab starts a load, and the popover's steps have to wait until that has ended.
    ASSERT_TRUE(loaded(h));
    EXPECT_EQ(m_model->tab(), CloudTab::completed);
    EXPECT_EQ(h.require(QStringLiteral("cloudTab2"))->property("isActive"), QVariant(true));

    // The popover closes before the confirmation opens; finished records may take their files.
    h.click(h.require(QStringLiteral("moreTasks")));
    ASSERT_TRUE(h.object(QStringLiteral("cloudMorePanel"))->property("opened").toBool());
    writeVariants(h, QStringLiteral("CloudDownloadView-popover"));
    EXPECT_EQ(faultsInLargestEnglish(h, QStringLiteral("past")), QStringList());
    h.click(h.require(QStringLiteral("clearFinished")));
    EXPECT_FALSE(h.object(QStringLiteral("cloudMorePanel"))->property("visible").toBool());
    ASSERT_TRUE(state(h)->showClearConfirm());
    EXPECT_EQ(h.require(QStringLiteral("confirmTitle"))->property("text").toString(), QStringLiteral("确定要清空所有已完成记录?"));
    // Asserted with item() before the name is read: the second action is what sets this
    // confirmation apart, and the running records' one below must lack it.
    ASSERT_NE(h.item(QStringLiteral("confirmAction1")), nullptr);
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("confirmAction1"))), QStringLiteral("清空并删除网盘文件"));
    writeVariants(h, QStringLiteral("CloudDownloadView-clearConfirm"));
    h.click(h.require(QStringLiteral("confirmAction1")));
    EXPECT_FALSE(state(h)->showClearConfirm());
    // Six tasks less the two finished ones. The click returns before the request is answered,
    // hence the wait; the flag is read only afterwards, when the request is sure to be recorded.
    ASSERT_TRUE(waitUntil([&] { return serverNames().size() == 4; }));
    EXPECT_EQ(lastFlag(), QStringLiteral("4")) << "finished records and their files";

    // Running records: no choice of files; "取消" clears nothing.
    h.click(h.require(QStringLiteral("moreTasks")));
    h.click(h.require(QStringLiteral("clearRunning")));
    EXPECT_EQ(h.require(QStringLiteral("confirmTitle"))->property("text").toString(), QStringLiteral("确定要清空所有进行中记录?"));
    // item() answers null for a name that is not there, which makes it the right call for proving
    // an absence; elsewhere require() is used for items that must exist.
    EXPECT_EQ(h.item(QStringLiteral("confirmAction1")), nullptr);
    h.click(h.require(QStringLiteral("confirmCancel")));
    EXPECT_FALSE(state(h)->showClearConfirm());
    h.settle();
    // Nothing can be waited for when nothing should happen, so the screen is settled first and the
    // count compared with the 4 left by the earlier clearing.
    EXPECT_EQ(serverNames().size(), 4);

    // A row's delete asks about its one task; "仅删除记录" keeps the drive files.
    h.click(h.require(QStringLiteral("cloudTab0")));
    ASSERT_TRUE(loaded(h));
    h.click(h.require(QStringLiteral("action_delete")));
    ASSERT_TRUE(state(h)->showDeleteConfirm());
    EXPECT_EQ(h.require(QStringLiteral("confirmTitle"))->property("text").toString(), QStringLiteral("确定要删除该云下载记录吗？"));
    writeVariants(h, QStringLiteral("CloudDownloadView-deleteConfirm"));
    h.click(h.require(QStringLiteral("confirmAction0")));
    ASSERT_TRUE(waitUntil([&] { return serverNames().size() == 3; }));
    // The earlier clearing sent "4", so finding "0" here also shows that the value comes from the
    // new request and not from the old one.
    EXPECT_EQ(lastFlag(), QStringLiteral("0"));
}

TEST_F(CloudDownloadViewTest, LoadingEmptyErrorAndHandedOverLinks)
{
    // A slow first answer: the placeholder, then the tab's empty state.
    describe(R"({"quota": {"count": 0, "surplus": 0, "used": 0}})");
    // The gate has to be in place before load(), or the first answer could arrive before the
    // loading state is looked at. Until openGate() is called with the same name the held answers
    // do not come, so the checks in between do not race with the service.
    service().holdAnswersAt(QStringLiteral("/web/"), QStringLiteral("cloudFirstLoad"), 2);
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    h.settle();
    ASSERT_TRUE(m_model->isLoading());
    EXPECT_TRUE(h.require(QStringLiteral("cloudLoading"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("taskList"))->isVisible());
    // The button is tied to the running load, which keeps a second refresh from being started by a
    // click while the first is still unanswered.
    EXPECT_FALSE(h.require(QStringLiteral("refreshTasks"))->isEnabled()) << "busy while a load runs";
    h.writePng(QStringLiteral("CloudDownloadView-loading-light-1"));
    service().openGate(QStringLiteral("cloudFirstLoad"));
    ASSERT_TRUE(loaded(h));
    EXPECT_TRUE(h.require(QStringLiteral("cloudEmpty"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("emptyTitle"))->property("text").toString(), QStringLiteral("没有正在下载的任务"));
    EXPECT_FALSE(h.require(QStringLiteral("quotaText"))->isVisible()) << "a quota of 0 shows no text";
    // The buy button does not go away with the quota text: someone with no quota at all is the one
    // who needs it.
    EXPECT_TRUE(h.require(QStringLiteral("buyQuota"))->isVisible());
    EXPECT_EQ(tabTexts(h), QStringList({"正在下载 0", "下载失败 0", "完成记录 0"}));
    writeVariants(h, QStringLiteral("CloudDownloadView-empty"));

    // Links handed over while the screen shows open the add sheet with exactly them, then grow
    // the open sheet's text on a new line; the model keeps nothing waiting.
    state(h)->setAddText(QStringLiteral("left over"));
    // "left over" was put into the text while the sheet was closed. A hand-over to a closed sheet
    // must replace such a text; appending to it would leave "left over" as the first line in the
    // comparison below.
    m_model->enqueueAutoAdd(QStringLiteral("magnet:?xt=urn:btih:a"));
    h.settle();
    EXPECT_TRUE(state(h)->isAddSheetOpen());
    EXPECT_NE(h.item(QStringLiteral("linkEditor")), nullptr);
    EXPECT_EQ(state(h)->addText(), QStringLiteral("magnet:?xt=urn:btih:a"));
    // This time the sheet is open, so the same call takes the other branch: the first link is kept
    // and the second follows after a line break.
    m_model->enqueueAutoAdd(QStringLiteral("ed2k://|file|b|1|c|/"));
    EXPECT_EQ(state(h)->addText(), QStringLiteral("magnet:?xt=urn:btih:a\ned2k://|file|b|1|c|/"));
    // An empty prefill shows that the screen took the links over. Links still waiting in the model
    // could be added again the next time a screen looks.
    EXPECT_FALSE(m_model->autoAddPrefill().has_value());
    // The add button always starts from an empty field.
    state(h)->closeAddSheet();
    h.settle();
    h.click(h.require(QStringLiteral("addCloudTask")));
    EXPECT_TRUE(state(h)->isAddSheetOpen());
    // The text held two links when the sheet was closed just before, so an empty field here means
    // the button cleared it and not that it had been empty already.
    EXPECT_TRUE(state(h)->addText().isEmpty());
    state(h)->closeAddSheet();
    h.settle();

    // A refusal's text shows verbatim; "好" clears it, and a later one shows again.
    const QByteArray refusal = R"({"state": false, "errcode": 10012, "error_msg": "<b>参数</b> %1 错误"})";
    service().scriptJson(QStringLiteral("/web/"), refusal, 2);
    h.click(h.require(QStringLiteral("refreshTasks")));
    ASSERT_TRUE(waitUntil([&] { return m_model->errorMessage().has_value(); }));
    h.settle();
    ASSERT_TRUE(h.object(QStringLiteral("cloudError"))->property("visible").toBool());
    // The text carries a tag and a "%1" on purpose. Showing it as rich text would swallow the tag,
    // and passing it through a further arg() would replace the placeholder; either would break
    // this comparison.
    EXPECT_EQ(h.require(QStringLiteral("cloudErrorMessage"))->property("text").toString(), QStringLiteral("<b>参数</b> %1 错误"));
    writeVariants(h, QStringLiteral("CloudDownloadView-error"));
    // Esc has to clear the model's message and not merely hide the alert, so both are checked
    // afterwards. A message left in the model would keep the error alive behind a closed alert.
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(m_model->errorMessage().has_value());
    EXPECT_FALSE(h.object(QStringLiteral("cloudError"))->property("visible").toBool());
}

TEST_F(CloudDownloadViewTest, LinksWaitingBeforeTheScreenShowsOpenTheAddSheetAndTheRefreshStopsWithIt)
{
    // No screen exists yet, so the link stays with the model until a view is loaded over it; the
    // view must then fetch it, as it was not there to hear the announcement.
    m_model->enqueueAutoAdd(QStringLiteral("magnet:?xt=urn:btih:waiting"));
    {
        // The harness lives in an inner block so that the screen is destroyed while the model
        // stays. The check after the block needs exactly that: a living model without a screen.
        ScreenHarness h;
        ASSERT_NE(load(h), nullptr);
        ASSERT_TRUE(loaded(h));
        EXPECT_TRUE(state(h)->isAddSheetOpen());
        EXPECT_EQ(state(h)->addText(), QStringLiteral("magnet:?xt=urn:btih:waiting"));
        EXPECT_TRUE(waitUntil([&] { return m_model->isRefreshTimerRunning(); }));
    }
    // Read without waiting: the timer must already be stopped when the screen's destruction has
    // returned, not at some later tick.
    EXPECT_FALSE(m_model->isRefreshTimerRunning()) << "no refresh while another destination shows";
}

TEST_F(CloudDownloadViewTest, TheQuotaSheetShowsTheListsNumbersUntilItsDetailArrives)
{
    describe(R"({"quota": {"count": 5, "surplus": 3, "used": 2}})");
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    // Set after the first load has ended, so that the gate catches the request for the detail and
    // not the list's own.
    service().holdAnswersAt(QStringLiteral("/web/"), QStringLiteral("quotaDetail"));
    h.click(h.require(QStringLiteral("quotaDetail")));
    h.settle();
    // Reads the text property itself, not the accessible name, so the checks see the exact string
    // the item was given.
    auto text = [&](const char *name) { return h.require(QString::fromLatin1(name))->property("text").toString(); };
    EXPECT_EQ(text("sheetTitle"), QStringLiteral("配额详情"));
    EXPECT_EQ(text("quotaRemainingCount"), QStringLiteral("3"));
    EXPECT_EQ(text("quotaMonthTotal"), QStringLiteral("本月总配额：5"));
    // Two sources meet in this sheet. The list's answer already knows the 3 left and the total of
    // 5, so those show at once; the used count waits for the detail, reading 0 now and 2 after the
    // gate opens.
    EXPECT_EQ(text("quotaUsed"), QStringLiteral("已使用配额：0"));
    EXPECT_TRUE(h.require(QStringLiteral("quotaLoading"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("quotaPackages"))->isVisible());
    h.writePng(QStringLiteral("QuotaDetailSheet-loading-light-1"));
    service().openGate(QStringLiteral("quotaDetail"));

    // The detail reaches the model first and the sheet follows, so the wait is on the model and
    // the settle after it is for the view.
    ASSERT_TRUE(waitUntil([&] { return m_model->quotaDetail().has_value(); }));
    h.settle();
    EXPECT_EQ(text("quotaUsed"), QStringLiteral("已使用配额：2"));
    EXPECT_EQ(text("quotaSizeLimit"), QStringLiteral("单文件大小限制：115 GB"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("quotaPackage1"))), QStringLiteral("年费VIP 50 30 80"));
    // Every second package row on grey.
    EXPECT_EQ(h.require(QStringLiteral("quotaPackage0"))->property("color").value<QColor>().alpha(), 0);
    // Only the alpha is compared: row 0 has no fill of its own and row 1 has one. The shade may
    // change without touching this test.
    EXPECT_GT(h.require(QStringLiteral("quotaPackage1"))->property("color").value<QColor>().alpha(), 0);
    writeVariants(h, QStringLiteral("QuotaDetailSheet"));

    // The help article opens each time it is asked for; buying leaves the sheet open.
    SignalLog pages(&env().events(), &AppEvents::webPageRequested);
    SignalLog purchases(&env().events(), &AppEvents::vipPurchaseRequested);
    h.click(h.require(QStringLiteral("quotaHelp")));
    h.click(h.require(QStringLiteral("quotaHelp")));
    ASSERT_EQ(pages.size(), 2u);
    // args<1>() takes the signal's second argument, the address, and [1] the second click's entry.
    // The size is asserted before, since this index would run past the end with fewer than two
    // entries.
    EXPECT_EQ(pages.args<1>()[1].path(), QStringLiteral("/zarnzarn/T416290.html"));
    h.click(h.require(QStringLiteral("buyQuotaPackage")));
    EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{QStringLiteral("odq")}));
    EXPECT_TRUE(h.require(QStringLiteral("quotaCard"))->isVisible());

    h.click(h.require(QStringLiteral("sheetClose")));
    h.settle();
    // The sheet's content must be gone, not just hidden, and the state's flag must have followed;
    // a flag left set would disagree with the closed sheet.
    EXPECT_EQ(h.item(QStringLiteral("quotaCard")), nullptr);
    EXPECT_FALSE(state(h)->showQuotaDetail());
}

TEST_F(CloudDownloadViewTest, TheUpsellSheetClearsFinishedTasksOrOpensThePurchaseCentre)
{
    describe(R"({"generate": 6})");
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    // The upsell is raised straight through the model, without a refused request. True means that
    // the code is one the model has an upsell for, and the sheet opens from the value it then
    // holds.
    ASSERT_TRUE(m_model->applyUpsell(10003));
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("upsellTitle"))->property("text").toString(), QStringLiteral("升级VIP，可存储更多链接任务"));
    EXPECT_TRUE(h.require(QStringLiteral("upsellSecondary"))->isVisible());
    writeVariants(h, QStringLiteral("UpsellSheet"));
    h.click(h.require(QStringLiteral("upsellSecondary")));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("upsellTitle")), nullptr);
    EXPECT_FALSE(m_model->upsell().has_value());
    // Again two of six tasks are finished, so 4 remain. No confirmation stands between this button
    // and the clearing.
    ASSERT_TRUE(waitUntil([&] { return serverNames().size() == 4; })) << "the finished tasks are cleared";

    // The primary button: the purchase centre's default tab; "取消" only closes.
    SignalLog purchases(&env().events(), &AppEvents::vipPurchaseRequested);
    // The previous button emptied the model's upsell, so it is raised anew for the next one; the
    // same happens once more before the cancel.
    ASSERT_TRUE(m_model->applyUpsell(10003));
    h.settle();
    h.click(h.require(QStringLiteral("upsellPrimary")));
    // No tab is named here, while the quota's buy button names "odq". The optional keeps "no tab"
    // apart from an empty name.
    EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{std::nullopt}));
    EXPECT_FALSE(m_model->upsell().has_value());
    ASSERT_TRUE(m_model->applyUpsell(10003));
    h.settle();
    h.click(h.require(QStringLiteral("upsellCancel")));
    h.settle();
    // Still the one request from the primary button, and 4 tasks below: the cancel neither opened
    // the purchase centre nor cleared anything.
    EXPECT_EQ(purchases.size(), 1u);
    EXPECT_FALSE(m_model->upsell().has_value());
    EXPECT_EQ(serverNames().size(), 4);
}

TEST_F(CloudDownloadViewTest, TheAddSheetSendsTheLinksShowsARefusalAndChoosesTheSaveFolder)
{
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    // The save folders arrive separately from the task list, so the end of the load does not
    // promise them. The menu step further down needs the second folder to exist.
    ASSERT_TRUE(waitUntil([&] { return m_model->savePaths().size() == 2; }));
    h.click(h.require(QStringLiteral("addCloudTask")));
    // This pointer is kept across language, size and scheme changes and two sends. That holds
    // because the sheet stays open throughout; once the second send has closed it, the button must
    // not be touched through this pointer.
    QQuickItem *start = h.require(QStringLiteral("startDownload"));
    EXPECT_TRUE(h.require(QStringLiteral("linkPlaceholder"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("addQuota"))->property("text").toString(), QStringLiteral("本月配额：剩70/总100个"));
    writeVariants(h, QStringLiteral("AddCloudTaskSheet"));
    // The button grows with its label: English at the largest text size stays inside it.
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    bool sawLabel = false;
    // The label is found by its text among the button's descendants, as it is looked up by no name
    // of its own. Its natural width plus 20 points must fit, so a button of fixed width would fail
    // in English at the largest size.
    for (QQuickItem *child : start->findChildren<QQuickItem *>()) {
        if (child->property("text").toString() == QStringLiteral("Start download")) {
            sawLabel = true;
            EXPECT_LE(child->implicitWidth() + 20, start->width());
        }
    }
    // Without this the loop would pass silently if no child carried the text, for instance after
    // the label is reworded.
    EXPECT_TRUE(sawLabel);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        h.settle();
        // The toolbar's quota label gives way in a narrow window; the save folder is the
        // service's folder, named in Chinese.
        const QStringList faults = h.layoutFaults({QStringLiteral("quotaLabel")}, {QStringLiteral("云下载")});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    h.writePng(QStringLiteral("AddCloudTaskSheet-sweep-en-4-dark"));
    // Back to the light scheme, the normal size and Chinese, which the remaining texts and
    // pictures are compared in.
    h.setScheme(ColorScheme::light);
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));

    // Only blanks: nothing to send.
    h.click(h.require(QStringLiteral("linkEditor")));
    // Return goes into the editor as a line break and does not send, so the text is now three
    // spaces and an empty line. The button must judge the trimmed lines, not whether the field has
    // characters.
    h.type(QStringLiteral("   "));
    h.key(Qt::Key_Return);
    EXPECT_FALSE(start->isEnabled());

    // The save folder menu lists the service's folders.
    h.click(h.require(QStringLiteral("savePathMenu")));
    // The names count from 0, so this is the second folder. The choice made here is checked again
    // at the end, in the folder id the request carries.
    h.click(h.require(QStringLiteral("savePath1")));
    EXPECT_EQ(h.require(QStringLiteral("savePathName"))->property("text").toString(), QStringLiteral("电影"));

    // A refusal of the service stays in the sheet with the text.
    h.click(h.require(QStringLiteral("linkEditor")));
    // The click puts the cursor wherever the pointer landed. Ctrl+End moves it behind the blanks
    // typed earlier, so the link is not dropped into the middle of existing text.
    h.key(Qt::Key_End, Qt::ControlModifier);
    h.type(QStringLiteral("https://a.example/one.iso"));
    ASSERT_TRUE(start->isEnabled());
    service().scriptJson(QStringLiteral("/web/"), R"({"state": false, "errcode": 10012, "error_msg": "<i>链接</i>无效"})");
    h.click(start);
    // The error item may not exist yet on the first polls, so it is tested for null before its
    // visibility is asked.
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("inlineError")) && h.item(QStringLiteral("inlineError"))->isVisible(); }));
    EXPECT_EQ(h.require(QStringLiteral("inlineErrorText"))->property("text").toString(), QStringLiteral("<i>链接</i>无效"));
    // The same text can be sent again after a refusal; a button left disabled would force the user
    // to close the sheet and lose the links.
    EXPECT_TRUE(start->isEnabled());
    writeVariants(h, QStringLiteral("AddCloudTaskSheet-refused"));

    // Two links: the sheet closes, the model reports, the tasks go to the chosen folder.
    h.click(h.require(QStringLiteral("linkEditor")));
    h.key(Qt::Key_End, Qt::ControlModifier);
    h.key(Qt::Key_Return);
    // A magnet link's hash is written with 40 hexadecimal digits, so the link is well formed. With
    // the address typed before it the field holds two links, and the blank first line must not
    // count as a third.
    h.type(QStringLiteral("magnet:?xt=urn:btih:") + QString(40, QLatin1Char('2')));
    // Every toast shown (one may have gone again by the time a loaded machine looks).
    QStringList toasts;
    auto *screen = qobject_cast<CloudDownloadScreen *>(h.root()->property("screen").value<QObject *>());
    ASSERT_TRUE(screen);
    QObject watching; // ends the connection with this scope
    // Connected before the click, or the toast could come and go unseen. The signal also fires
    // when a toast ends, with an empty text, which is skipped. The context object is declared
    // after the list it writes to, so the connection is cut before the list is destroyed.
    QObject::connect(screen, &CloudDownloadScreen::toastChanged, &watching, [&] {
        if (!screen->toastText().isEmpty())
            toasts << screen->toastText();
    });
    h.click(start);
    ASSERT_TRUE(waitUntil([&] { return !state(h)->isAddSheetOpen(); }));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("linkEditor")), nullptr);
    EXPECT_TRUE(waitUntil([&] { return toasts.contains(QStringLiteral("成功添加 2 个下载任务")); }))
        << toasts.join(QLatin1Char('|')).toStdString();
    const auto adds = service().requestsTo(QStringLiteral("/web/"));
    // Searched from the back because the refused attempt went out earlier; the newest request is
    // the one that created the tasks. The list is kept in a variable since both iterators point
    // into it.
    const auto add = std::find_if(adds.rbegin(), adds.rend(), [](const auto &r) { return r.query.contains("add_task_urls"); });
    ASSERT_NE(add, adds.rend());
    EXPECT_EQ(add->formItems().value("wp_path_id"), QStringLiteral("8100000002"));
    // Two tasks and not three: the refused send left nothing behind on the service.
    EXPECT_EQ(serverNames().size(), 2);
}

// "选择其他文件夹…" of both sheets: the picker opens over the sheet (never queued behind it),
// a confirmed folder is the save folder of both sheets and a recent folder of moves and copies;
// a cancel changes nothing, and the root is chosen but never remembered.
TEST_F(CloudDownloadViewTest, BothSheetsChooseAnotherSaveFolderInThePickerOverThem)
{
    // One more than 2 to the power of 53. If the id passed through a double anywhere on its way it
    // would come back as 9007199254740992, and the comparisons with it would fail.
    const QString docs = QStringLiteral("9007199254740993");
    describe(R"({"torrents": [{"sha1": "ABCDEF0123", "info_hash": "bt1", "name": "Holiday", "pickcode": "pcbt",
                               "files": [["Holiday/Movie.MKV", 1000]]}]})");
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    ASSERT_TRUE(waitUntil([&] { return m_model->savePaths().size() == 2; }));
    // The count of open sheets is how the test tells stacking from queuing: 1 for a sheet alone, 2
    // with the picker over it. A picker queued behind the sheet would leave it at 1.
    SheetHost *host = SheetHost::of(h.window());
    // Looked up anew at each use, because every opening makes a picker of its own and closing
    // removes it. Null means that no picker is open, and the waits test for that before reading a
    // property.
    auto pickerModel = [&]() -> QObject * {
        QObject *body = h.object(QStringLiteral("folderPickerBody"));
        return body ? body->property("picker").value<QObject *>() : nullptr;
    };
    // Takes the way a user does, through the folder menu to its last entry. It returns only when
    // the picker exists and has finished loading, so rows can be looked for and clicked straight
    // away.
    auto openPicker = [&](const char *menu, const char *other) {
        h.click(h.require(QString::fromLatin1(menu)));
        h.click(h.require(QString::fromLatin1(other)));
        EXPECT_TRUE(waitUntil([&] { return pickerModel() && !pickerModel()->property("loading").toBool(); }));
        h.settle();
    };
    // The folders set as the save folder (the list of them is read at the same address).
    auto downpaths = [&] {
        QStringList ids;
        for (const auto &request : service().requestsTo(QStringLiteral("/offine/downpath"))) {
            if (request.formItems().contains(QStringLiteral("file_id")))
                ids << request.formItems().value(QStringLiteral("file_id"));
        }
        return ids;
    };
    // Read from the stored settings of the demo user under the scope of moves and copies, not from
    // a live object, so it shows what was really saved.
    auto recent = [&] {
        QStringList ids;
        for (const auto &entry : RecentTargetFolders::load(env().defaults(), RecentTargetFolders::Scope::moveCopy,
                                                           StandInService::kDemoUserId))
            ids << entry.id;
        return ids;
    };

    // The add sheet: the picker stacks over it in select mode; "文档" confirmed becomes the folder.
    h.click(h.require(QStringLiteral("addCloudTask")));
    openPicker("savePathMenu", "savePathOther");
    EXPECT_EQ(host->shownCount(), 2);
    EXPECT_EQ(pickerModel()->property("sheet").value<QObject *>()->property("confirmTitle").toString(), QStringLiteral("保存到此"));
    h.writeVariants(QStringLiteral("AddCloudTaskSheet-folderPicker"));
    // The rows share one object name, so the wanted one is told apart by its accessible name as
    // well.
    QQuickItem *docsRow = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->objectName() == u"folderPickerRow" && ScreenHarness::accessibleName(item) == u"文档";
    });
    ASSERT_NE(docsRow, nullptr);
    h.click(docsRow);
    // The click enters the folder, which starts another load. Confirming takes the folder the
    // picker is in, so it has to wait until the picker has arrived there.
    ASSERT_TRUE(waitUntil([&] { return !pickerModel()->property("loading").toBool(); }));
    h.click(h.require(QStringLiteral("folderPickerConfirm")));
    // Two things finish independently, the request for the new folder and the closing of the
    // picker, so both are awaited before the count of sheets is read.
    ASSERT_TRUE(waitUntil([&] { return downpaths().contains(docs) && !h.object(QStringLiteral("folderPickerBody")); }));
    h.settle();
    EXPECT_EQ(host->shownCount(), 1) << "the add sheet stays";
    EXPECT_EQ(m_model->selectedPathId(), docs);
    EXPECT_EQ(h.require(QStringLiteral("savePathName"))->property("text").toString(), QStringLiteral("文档"));
    EXPECT_EQ(recent(), QStringList{docs});
    h.key(Qt::Key_Escape);
    h.settle();
    // Asserted so that the counts for the BT sheet start from nothing; a sheet left open would
    // shift each of them by one.
    ASSERT_EQ(host->shownCount(), 0);

    // The BT sheet shows that folder; a cancelled picker leaves it, the root is taken unremembered.
    czk::FileItem torrent;
    torrent.id = QStringLiteral("91");
    torrent.name = QStringLiteral("holiday.torrent");
    torrent.sha1 = QStringLiteral("ABCDEF0123");
    torrent.pickCode = QStringLiteral("pcbt");
    m_model->prepareTorrentTask(torrent);
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("btSavePathName")) != nullptr; }));
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("btSavePathName"))->property("text").toString(), QStringLiteral("文档"));
    // The number of folder requests so far. The cancel must leave it unchanged and the
    // confirmation must raise it by exactly one, whatever came before.
    const qsizetype sent = downpaths().size();
    openPicker("btSavePathMenu", "btSavePathOther");
    EXPECT_EQ(host->shownCount(), 2);
    h.click(h.require(QStringLiteral("folderPickerCancel")));
    h.settle();
    EXPECT_EQ(host->shownCount(), 1);
    EXPECT_EQ(downpaths().size(), sent);
    EXPECT_EQ(m_model->selectedPathId(), docs);

    openPicker("btSavePathMenu", "btSavePathOther");
    // Confirmed without entering a row, so the picker is still at the top, whose id is "0". The
    // sheet names that folder "全部文件".
    h.click(h.require(QStringLiteral("folderPickerConfirm")));
    ASSERT_TRUE(waitUntil([&] { return downpaths().size() == sent + 1; }));
    h.settle();
    EXPECT_EQ(downpaths().last(), QStringLiteral("0"));
    EXPECT_EQ(h.require(QStringLiteral("btSavePathName"))->property("text").toString(), QStringLiteral("全部文件"));
    // The list still holds the one folder from the add sheet. The root was accepted as the save
    // folder, so what is tested is the remembering alone.
    EXPECT_EQ(recent(), QStringList{docs});
    EXPECT_TRUE(m_model->btSelect().has_value()) << "the BT sheet stays open";
}

TEST_F(CloudDownloadViewTest, TheAgreementLinkOpensTheProgramsWebWindowEachTime)
{
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    QStringList opened;
    QObject receiver;
    // The receiver serves as the connection's context and is declared after the list the lambda
    // writes to, so it goes first and ends the connection while the list still exists.
    QObject::connect(&env().events(), &AppEvents::webPageRequested, &receiver,
                     [&](const QString &title, const QUrl &url) { opened << title + " " + url.path(); });
    h.click(h.require(QStringLiteral("addCloudTask")));
    h.click(h.require(QStringLiteral("agreementLink")));
    h.click(h.require(QStringLiteral("agreementLink")));
    // Two clicks, two equal entries: a request that was dropped because the page is unchanged
    // would leave a single one.
    EXPECT_EQ(opened, QStringList({"Quorvel用户服务协议 /agreement.html", "Quorvel用户服务协议 /agreement.html"}));
    // Esc closes the sheet; its text waits for the next opening by a hand-over only.
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(state(h)->isAddSheetOpen());
}

TEST_F(CloudDownloadViewTest, TheBtSheetChoosesFilesByCategoryAndAddsTheTaskWithThem)
{
    // One file for each category, in a telling form. "MKV" and "Flac" need the extension compared
    // without regard to case. "docs.old/README" has its only dot in the folder, so the extension
    // must come from the file's name and not from the whole path, which leaves the file under
    // "其他".
    describe(R"({"torrents": [{"sha1": "ABCDEF0123", "info_hash": "bt1", "name": "Holiday", "pickcode": "pcbt",
                               "files": [["Holiday/Movie.MKV", 1000], ["Holiday/song.Flac", 200],
                                         ["Holiday/cover.jpg", 30], ["Holiday/docs.old/README", 4]]}]})");
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    czk::FileItem torrent;
    torrent.id = QStringLiteral("91");
    torrent.name = QStringLiteral("holiday.torrent");
    torrent.sha1 = QStringLiteral("ABCDEF0123");
    torrent.pickCode = QStringLiteral("pcbt");
    m_model->prepareTorrentTask(torrent);
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("btFileList")) != nullptr; }));
    h.settle();
    auto text = [&](const char *name) { return h.require(QString::fromLatin1(name))->property("text").toString(); };
    // Writes the row of categories as one string, with "+" for chosen and "-" for not, so "视频+
    // 音乐-" compares names, order and state together. The loop ends at the first number that has no
    // item, so an extra category would show up in the comparison too.
    auto categories = [&] {
        QStringList list;
        for (int i = 0; QQuickItem *item = h.item(QStringLiteral("btCategory%1").arg(i)); ++i)
            list << ScreenHarness::accessibleName(item) + (item->property("isOn").toBool() ? "+" : "-");
        return list.join(' ');
    };
    EXPECT_EQ(text("sheetTitle"), QStringLiteral("新建BT种子任务"));
    EXPECT_EQ(text("btFolderName"), QStringLiteral("Holiday"));
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐+ 图片+ 其他+"));
    EXPECT_TRUE(h.require(QStringLiteral("btSelectAll"))->property("isOn").toBool());
    // The list's scroll bar is made when the pointer first comes over the list.
    const auto scrollBar = [&] {
        // The bar has no object name to ask for, so it is found by its class across the window;
        // null means that none has been made.
        return ScreenHarness::findItem(h.window(), [](QQuickItem *item) { return item->inherits("QQuickScrollBar"); });
    };
    EXPECT_EQ(scrollBar(), nullptr);
    h.hover(h.require(QStringLiteral("btFileList")));
    ASSERT_NE(scrollBar(), nullptr);
    EXPECT_EQ(scrollBar()->parentItem(), h.require(QStringLiteral("btFileList")));
    // The pointer leaves the list again so that the pictures that follow do not show its hover.
    h.unhover();
    writeVariants(h, QStringLiteral("BtFileSelectSheet"));
    // The footer's texts follow the language while the sheet is open.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(text("btTotal").startsWith(QStringLiteral("Total: "))) << text("btTotal").toStdString();
    EXPECT_TRUE(text("btSummary").startsWith(QStringLiteral("4/4 selected"))) << text("btSummary").toStdString();
    // At the largest text size the check column widens to hold its title whole, and the rows'
    // check boxes keep to the column.
    h.setFontLevel(4);
    // The same title item is watched through the changes of size below, so its width can be
    // compared at the largest size and again after the return to 40.
    QQuickItem *checkTitle = h.require(QStringLiteral("btSelectColumnTitle"));
    EXPECT_FALSE(checkTitle->property("truncated").toBool());
    EXPECT_GE(checkTitle->width(), checkTitle->implicitWidth());
    EXPECT_GT(checkTitle->width(), 40) << "40 points hold \"Select\" only at the smaller sizes";
    const QQuickItem *firstRow = ScreenHarness::findItem(h.window(), [](QQuickItem *item) { return item->objectName() == u"btFileRow"; });
    ASSERT_NE(firstRow, nullptr);
    // The rows take their column from the title's width. If they kept a fixed 40, the check boxes
    // would drift away from the widened heading.
    EXPECT_EQ(firstRow->property("checkColumn").toReal(), checkTitle->width());
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(checkTitle->width(), 40);

    // "反选" clears every file; a category takes its own files only.
    h.click(h.require(QStringLiteral("btInvert")));
    // All four files were chosen, so inverting leaves none, and a task without files cannot be
    // started.
    EXPECT_FALSE(h.require(QStringLiteral("btStartDownload"))->isEnabled());
    h.click(h.require(QStringLiteral("btCategory0")));
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐- 图片- 其他-"));
    // From one chosen category of four, the select-all box chooses the rest; it must not read the
    // partial choice as "on" and clear it.
    h.click(h.require(QStringLiteral("btSelectAll")));
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐+ 图片+ 其他+"));
    // One file unticked by its row; its category shows half chosen as not chosen.
    QQuickItem *coverRow = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        // The row is found by the end of its path, as the rows share one object name.
        return item->objectName() == u"btFileRow" && item->property("path").toString().endsWith(u"cover.jpg");
    });
    ASSERT_NE(coverRow, nullptr);
    h.click(coverRow);
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐+ 图片- 其他+"));
    // Space toggles the row that has the focus.
    coverRow->forceActiveFocus();
    h.key(Qt::Key_Space);
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐+ 图片+ 其他+"));
    // A second press takes the file out again. The steps below count on this state: three of four
    // files, all but the cover.
    h.key(Qt::Key_Space);
    EXPECT_EQ(categories(), QStringLiteral("视频+ 音乐+ 图片- 其他+"));
    EXPECT_TRUE(text("btSummary").startsWith(QStringLiteral("已选择3/4个"))) << text("btSummary").toStdString();
    writeVariants(h, QStringLiteral("BtFileSelectSheet-partial"));

    h.click(h.require(QStringLiteral("btStartDownload")));
    ASSERT_TRUE(waitUntil([&] { return !m_model->btSelect().has_value(); }));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("btFileList")), nullptr);
    const QJsonArray tasks = QJsonDocument::fromJson(service().testControl(
        "GET", kHost, QStringLiteral("/__test/clouddownload/state"))).object().value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 1);
    // The service receives the positions of the chosen files in the torrent, counted from 0. Movie
    // is 0, song 1, cover 2 and README 3, so leaving out the cover gives "0,1,3".
    EXPECT_EQ(tasks[0].toObject().value("wanted").toString(), QStringLiteral("0,1,3"));

    // "取消" drops the torrent and sends nothing.
    m_model->prepareTorrentTask(torrent);
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("btCancel")) != nullptr; }));
    h.click(h.require(QStringLiteral("btCancel")));
    h.settle();
    EXPECT_FALSE(m_model->btSelect().has_value());
    EXPECT_EQ(h.item(QStringLiteral("btFileList")), nullptr);
    // Still the one task from before, which proves that the cancelled torrent was not sent.
    EXPECT_EQ(serverNames().size(), 1);
}

TEST_F(CloudDownloadViewTest, TheResultSheetPagesRefusedThenCreatedLinksAndRetriesOverItself)
{
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    ASSERT_TRUE(loaded(h));
    QStringList links;
    // 70 refused and 50 created links make 120 rows on pages of 50. Page 1 is all refused; page 2
    // has the last 20 refused and the first 30 created; page 3 has the remaining 20 created. The
    // numbers are picked so that one page mixes both sections.
    for (int i = 0; i < 70; ++i)
        links << QStringLiteral("bad://refused/%1").arg(i);
    for (int i = 0; i < 50; ++i)
        links << QStringLiteral("https://a.example/made%1.iso").arg(i);
    // No message comes back although 70 links were refused: single refusals go into the results
    // the sheet shows, and do not fail the call as a whole.
    EXPECT_EQ(run(m_model->addTasks(links.join('\n'))), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("resultPager")) != nullptr; }));
    h.settle();
    auto text = [&](const char *name) { return h.require(QString::fromLatin1(name))->property("text").toString(); };
    EXPECT_EQ(text("failedCount"), QStringLiteral("有70个任务创建失败"));
    EXPECT_EQ(text("succeededCount"), QStringLiteral("50个任务创建成功"));
    EXPECT_EQ(text("resultRangeText"), QStringLiteral("第 1-50 条，共 120 条"));
    EXPECT_FALSE(h.require(QStringLiteral("resultPrevious"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("succeededSection"))->isVisible());
    writeVariants(h, QStringLiteral("AddTaskResultSheet"));

    h.click(h.require(QStringLiteral("resultNext")));
    // Rows 51 to 100 cross the border at 70, so this is the page on which both sections must show.
    EXPECT_TRUE(h.require(QStringLiteral("failedSection"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("succeededSection"))->isVisible());
    h.click(h.require(QStringLiteral("resultNext")));
    EXPECT_EQ(text("resultRangeText"), QStringLiteral("第 101-120 条，共 120 条"));
    EXPECT_EQ(text("resultPageText"), QStringLiteral("3 / 3"));
    EXPECT_FALSE(h.require(QStringLiteral("resultNext"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("failedSection"))->isVisible());
    // With the refused section hidden there is nothing above to keep a distance from, so the gap
    // over the created ones must vanish.
    EXPECT_EQ(h.require(QStringLiteral("succeededSection"))->property("topPadding").toDouble(), 0);

    // "全部重试": the add sheet over this one with every refused link, one a line; Esc closes
    // only that one.
    h.click(h.require(QStringLiteral("retryAll")));
    h.settle();
    QQuickItem *editor = h.require(QStringLiteral("linkEditor"));
    // 70 lines, although a page shows at most 50 rows: the retry gathers the refused links from
    // the whole result, not from the page in view.
    EXPECT_EQ(editor->property("text").toString().split('\n').size(), 70);
    EXPECT_TRUE(editor->property("text").toString().startsWith(QStringLiteral("bad://refused/0\nbad://refused/1\n")));
    EXPECT_FALSE(state(h)->isAddSheetOpen()) << "the screen's own add text stays untouched";
    h.writePng(QStringLiteral("AddTaskResultSheet-retry-light-1"));
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("linkEditor")), nullptr);
    // Esc must reach the upper sheet alone; the results stay, still open to another try, until
    // their own cancel is pressed.
    ASSERT_NE(h.item(QStringLiteral("resultPager")), nullptr);
    h.click(h.require(QStringLiteral("resultCancel")));
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("resultPager")), nullptr);
    EXPECT_FALSE(m_model->addResults().has_value());
}

// The BT sheet's painted file row: its path cut in the middle only when the column is too
// narrow for it, and its fill (the surface, under the accent at 7 % while chosen) in both schemes.
TEST(BtFileRowFace, CutsOnlyALongPathInItsMiddleAndFillsAChosenRowWithTheAccent)
{
    const QByteArray rows = R"(
        import QtQuick
        import Quorvel
        Rectangle {
            color: Colors.surface
            Column {
                BtFileRowFace {
                    objectName: "chosen"; width: 400; height: 30; selected: true
                    path: "Big.Collection/Disc 12/a rather long folder name of the release/the file itself.mkv"
                    sizeText: "1.2GB"
                }
                BtFileRowFace {
                    objectName: "left"; width: 400; height: 30; selected: false
                    path: "Disc 1/short.srt"
                    sizeText: "20KB"
                }
            }
        })";
    // Each channel within one step of the other's.
    const auto near = [](const QColor &a, const QColor &b) {
        // Blending in floating point and storing in 8 bits may round differently in the painter
        // and in the test, so a difference of 1 in a channel passes.
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
    };
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        // A new harness for each scheme, so neither the window nor a drawn row is carried over
        // from the other one.
        ScreenHarness h;
        ScreenOptions options;
        options.size = QSize(400, 60);
        options.scheme = scheme;
        ASSERT_NE(h.loadQml(rows, {}, options), nullptr);
        auto *chosen = qobject_cast<BtFileRowFace *>(h.require(QStringLiteral("chosen")));
        auto *left = qobject_cast<BtFileRowFace *>(h.require(QStringLiteral("left")));
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(left, nullptr);

        // The path as it was actually painted. Its first folder and the end of the file's name,
        // with the extension, must survive; the ellipsis (U+2026) stands for what was taken out
        // between them.
        const QString cut = chosen->drawnPath();
        EXPECT_TRUE(cut.startsWith(QStringLiteral("Big.Collection/"))) << cut.toStdString();
        EXPECT_TRUE(cut.endsWith(QStringLiteral("itself.mkv"))) << cut.toStdString();
        EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
        EXPECT_EQ(left->drawnPath(), left->path()) << "a path that fits stays whole";

        // Between the path's end and the size column: nothing but the fill.
        const QColor surface = Palette::surface.resolve(scheme);
        const QColor accent = Palette::accent.resolve(scheme);
        // The accent laid over the surface at 7 %, channel by channel. A surface channel of 255
        // under an accent channel of 0, for example, comes to 255 × 0.93, about 237.
        const QColor tinted = QColor::fromRgbF(surface.redF() * 0.93f + accent.redF() * 0.07f,
                                               surface.greenF() * 0.93f + accent.greenF() * 0.07f,
                                               surface.blueF() * 0.93f + accent.blueF() * 0.07f);
        // This comes to x = 294 and y = 3 in the row's own coordinates, close to the top edge and
        // short of the size column, so no glyph touches the pixel.
        const QPointF spot(400 - 12 - 90 - 4, 3);
        EXPECT_TRUE(near(h.pixel(chosen, spot), tinted)) << h.pixel(chosen, spot).name().toStdString() << " not "
                                                         << tinted.name().toStdString();
        EXPECT_TRUE(near(h.pixel(left, spot), surface)) << h.pixel(left, spot).name().toStdString();
    }
}

// Rows drawn by the renderer's own painter: a row the list scrolled half out of view shows only
// inside the list, and a row chosen after it was first drawn is drawn again.
TEST(BtFileRowFace, ShowsOnlyInsideItsClippingListAndIsDrawnAgainWhenChosen)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(400, 120);
    // Red is the background because neither the surface nor the tint could be mistaken for it. The
    // list covers y = 30 to 75, and its rows of 30 in a height of 45 cannot all fit whole, so
    // scrolling leaves one cut.
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            color: "#FF0000"
            ListView {
                objectName: "list"
                y: 30
                width: 400
                height: 45
                clip: true
                model: 10
                delegate: BtFileRowFace {
                    required property int index
                    objectName: "row" + index
                    width: 400
                    height: 30
                    path: "Disc 1/file " + index + ".mkv"
                    sizeText: "20KB"
                }
            }
        })", {}, options),
              nullptr);
    QQuickItem *list = h.require(QStringLiteral("list"));
    const QColor surface = Palette::surface.resolve(ColorScheme::light);
    // Scrolled by half a row: row 0 now spans y = 15 to 45 and is cut at the list's top edge of
    // 30, row 1 fills 45 to 75, and row 2 would begin at 75. The pixel at 29 would show row 0, and
    // the one at 76 row 2, if the painter ignored the clip.
    list->setProperty("contentY", 15);
    h.settle();
    const QImage shot = h.grab();
    EXPECT_EQ(shot.pixelColor(200, 29), QColor(Qt::red)) << "above the list";
    EXPECT_EQ(shot.pixelColor(390, 31), surface) << "the half-shown row, inside the list";
    EXPECT_EQ(shot.pixelColor(390, 76), QColor(Qt::red)) << "below the list";

    // Row 1 is the one that lies wholly inside the list after the scrolling, so its pixel near the
    // right edge can be read without the clip having a say.
    auto *row = qobject_cast<BtFileRowFace *>(h.require(QStringLiteral("row1")));
    ASSERT_NE(row, nullptr);
    const QPointF spot(390, 3);
    EXPECT_EQ(h.pixel(row, spot), surface);
    // The row has been painted already, so the new state shows only if the setter asks for a
    // repaint. The way back is tested as well, since a stale picture could hide in either
    // direction.
    row->setSelected(true);
    h.settle();
    EXPECT_NE(h.pixel(row, spot), surface) << "chosen: under the accent";
    row->setSelected(false);
    h.settle();
    EXPECT_EQ(h.pixel(row, spot), surface);
}

// The BT sheet's painted bulk choice beside the Text it stands for (its title padded by the check
// box and the gap): the same size, so the bulk row places its neighbours as before, and the same
// pixels of the title, at both text sizes; the check box in the accent only while on; Space on it
// presses it.
TEST(BtCheckChoiceFace, SizesAndDrawsItsTitleAsATextAndShowsItsStateInTheCheckBox)
{
    for (int level : {1, 4}) {
        SCOPED_TRACE(level);
        ScreenHarness h;
        ScreenOptions options;
        options.size = QSize(200, 80);
        options.fontLevel = level;
        // The Text's left padding of 18 stands for the check box and the gap after it. It sits 40
        // lower, so both fit one window and can be compared in one picture.
        ASSERT_NE(h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                color: Colors.surface
                BtCheckChoiceFace { objectName: "choice"; title: "全选 Videos"; isOn: true }
                Text { objectName: "text"; y: 40; leftPadding: 18; text: "全选 Videos"; color: Colors.textPrimary; FontScaled.size: 12 }
            })", {}, options),
                  nullptr);
        auto *choice = qobject_cast<BtCheckChoiceFace *>(h.require(QStringLiteral("choice")));
        QQuickItem *text = h.require(QStringLiteral("text"));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->implicitWidth(), text->implicitWidth());
        EXPECT_EQ(choice->implicitHeight(), text->implicitHeight());

        // Cuts the title alone out of the picture, from x = 18 on, so the check box that the plain
        // Text lacks does not enter the comparison.
        const auto titlePixels = [](const QImage &shot, int top, int width, int height) { return shot.copy(18, top, width - 18, height); };
        // Text sizes may be fractional while a picture is cut in whole pixels; rounding up keeps
        // the last column and row of the glyphs.
        const int width = qCeil(text->width());
        const int height = qCeil(text->height());
        QImage shot = h.grab();
        // Only the software renderer draws a Text as the painter does.
        if (h.window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            EXPECT_EQ(titlePixels(shot, 0, width, height), titlePixels(shot, 40, width, height)) << "the title drawn as the Text draws it";
        const QColor accent = Palette::accent.resolve(ColorScheme::light);
        // Counts exact matches within the first 14 columns, inside the 18 kept for box and gap.
        // Blended pixels at the edges and around the tick do not count, which is why the check
        // below asks for more than 20 and not for the full area.
        const auto accentPixels = [&](const QImage &picture) {
            int count = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < 14; ++x)
                    count += picture.pixelColor(x, y) == accent ? 1 : 0;
            return count;
        };
        EXPECT_GT(accentPixels(shot), 20) << "on: the filled check box in the accent";
        choice->setIsOn(false);
        h.settle();
        EXPECT_EQ(accentPixels(h.grab()), 0) << "off: the empty square";

        // The spy starts only now, so the setIsOn() call before it cannot be counted. Keys go to
        // the item with the focus, hence the forced focus before Space, and one press must give
        // exactly one click.
        QSignalSpy pressed(choice, &BtCheckChoiceFace::clicked);
        choice->forceActiveFocus();
        h.key(Qt::Key_Space);
        EXPECT_EQ(pressed.count(), 1);
    }
}
