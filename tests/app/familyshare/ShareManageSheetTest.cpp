// The manage sheet over the screen's list model and the stand-in: who sees the member buttons,
// removal, activity and its states, the notice switch, the permission dialog over the sheet,
// the invitation channels and the WeChat card's code; the PNGs of each.
#include "tests/app/familyshare/FamilyShareScreenFixture.h"

#include "Quorvel/features/familyshare/ShareManageSheetModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace quorvel::test {
namespace {

using czk::FamilyShareKind;

// Opens the manage sheet straight from the list model, without entering the folder, and checks its
// rows, tabs and dialogs against the requests they cause. manage() is the usual way in: it shows
// the screen, opens the sheet and returns once the members are there, so a share's data has to be
// described before it. Clicks then go through the sheet to the model, and the tests read the
// result from the model, the items or the request log. The host's count of shown sheets tells a
// dialog lying over the sheet from one that replaces it.
class ShareManageSheetTest : public FamilyShareScreenTest {
protected:
    // The sheet of a folder, its members loaded.
    QQuickItem *manage(const czk::FamilyShareItem &item, ScreenOptions options = {.size = {960, 680}})
    {
        show(options);
        model().openManage(item);
        EXPECT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareManageSheet"); }));
        // Both conditions are needed: the loading flag is also clear before the request starts,
        // and the list is empty until the answer comes. A share without members would therefore
        // not get past this wait.
        settleUntil([&] { return !model().membersLoading() && !model().members().isEmpty(); });
        h().settle();
        return host().currentSheet();
    }
    czk::FamilyShareItem mine() { return shareItem(kMine, kMineTop, QStringLiteral("我的共享"), FamilyShareKind::mine); }
    czk::FamilyShareItem family() { return shareItem(kFamily, kFamilyTop, QStringLiteral("家庭相册"), FamilyShareKind::others); }
    // Describes the creator's own folder only, so it has no effect on tests that manage the other
    // one. The braces around the member matter: the outer pair makes an array with one object, and
    // without it "members" would be that object itself.
    void addChen() { describe({{"share_id", kMine.toStdString()}, {"members", {{{"user_id", 2000003}, {"user_name", "Chen"}, {"privi", "1,2"}}}}}); }
    // Gives null when the user has no row, which is how a test sees that a member has gone.
    QQuickItem *member(const QString &userId) { return h().item(QStringLiteral("member-") + userId); }
    // Passes a null item on as null, so it can be chained onto member() without a check in
    // between.
    QQuickItem *in(QQuickItem *item, const char *name) { return item ? item->findChild<QQuickItem *>(QLatin1String(name)) : nullptr; }
};

// The creator's own row has the badge and no edit button, while the other member's row has the
// buttons and no badge. The heading counts both, hence "(2)".
TEST_F(ShareManageSheetTest, TheCreatorManagesOtherMembersAndRemovesWithoutAQuestion)
{
    addChen();
    QQuickItem *sheet = manage(mine());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(h().require(QStringLiteral("manageTitle"))->property("text").toString(), QStringLiteral("共享文件夹：我的共享"));
    EXPECT_EQ(h().require(QStringLiteral("membersHeading"))->property("text").toString(), QStringLiteral("已加入共享成员 (2)"));
    QQuickItem *own = member(demoId());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(in(own, "creatorBadge")->isVisible());
    EXPECT_FALSE(in(own, "editPermission")->isVisible());
    QQuickItem *chen = member(kChen);
    ASSERT_NE(chen, nullptr);
    EXPECT_FALSE(in(chen, "creatorBadge")->isVisible());
    EXPECT_TRUE(in(chen, "editPermission")->isVisible());
    EXPECT_TRUE(in(chen, "removeMember")->isVisible());
    EXPECT_EQ(sheet->width(), 540);
    EXPECT_EQ(sheet->height(), 620);
    h().writeVariants(QStringLiteral("ShareManage-creator"), {}, {QStringLiteral("zh-Hans")});

    h().click(in(chen, "removeMember"));
    // The toast alone is not enough: the members are listed again after the removal, and the row
    // is looked for only when that has finished.
    settleUntil([&] { return model().toast().has_value() && !model().membersLoading(); });
    EXPECT_EQ(model().toastText(), QStringLiteral("已移除成员"));
    // The last request being a list shows that the rows come from a fresh answer and not just from
    // striking the member locally.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")).value("action"), "member_list");
    h().settle();
    EXPECT_EQ(member(kChen), nullptr);
    // The one thing shown is the sheet itself; a confirmation over it would make the count 2.
    EXPECT_EQ(host().shownCount(), 1) << "no question";
}

// Being a member without the creator's role hides the edit buttons in all rows but does not touch
// the invitation channels.
TEST_F(ShareManageSheetTest, AnOrdinaryMemberSeesNoButtonsButEveryChannel)
{
    manage(family());
    for (const auto &m : model().members())
        EXPECT_FALSE(in(member(m.userId), "editPermission")->isVisible()) << m.userName.toStdString();
    for (const char *channel : {"Zarn老乡", "微信", "微博", "QQ空间", "复制链接"})
        EXPECT_NE(named(QString::fromUtf8(channel)), nullptr) << channel;
    h().writeVariants(QStringLiteral("ShareManage-member"), {}, {QStringLiteral("zh-Hans")});

    // Copying the link: one request, then the address, "#", a line break and the sentence.
    h().click(named(QStringLiteral("复制链接")));
    settleUntil([&] { return model().toast().has_value(); });
    EXPECT_EQ(model().toastText(), QStringLiteral("邀请链接已复制到剪贴板"));
    ASSERT_TRUE(model().inviteInfo());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(model().inviteInfo()->inviteUrl + QStringLiteral("#\n")));
    // The second copy uses the invitation already held by the model, so the count of requests
    // below stays at 1.
    h().click(named(QStringLiteral("复制链接")));
    settle(10);
    EXPECT_EQ(count(QStringLiteral("/usershare/invite")), 1u);
}

TEST_F(ShareManageSheetTest, TheActivityTabItsStatesAndTheNoticeSwitch)
{
    describe({{"share_id", kMine.toStdString()}, {"actions", 250}});
    manage(mine());
    h().click(h().require(QStringLiteral("manageTab-activity")));
    settleUntil([&] { return !model().actionsLoading(); });
    h().settle();
    // The tab holds the first 100 entries, while the footer states the total reported by the
    // service, 250. The two numbers come from different sources and must not be swapped.
    EXPECT_EQ(model().actions().size(), 100);
    EXPECT_EQ(h().require(QStringLiteral("activityFooter"))->property("text").toString(), QStringLiteral("共 250 条"));
    h().writeVariants(QStringLiteral("ShareManage-activity"), {}, {QStringLiteral("zh-Hans")});

    // The switch follows the model at once.
    const bool before = model().noticeOn();
    h().click(h().require(QStringLiteral("noticeToggle")));
    // Read directly after the click, with no wait: the model changes first and does not hold back
    // for the answer.
    EXPECT_EQ(model().noticeOn(), !before);
    EXPECT_EQ(h().require(QStringLiteral("noticeText"))->property("text").toString(),
              before ? QStringLiteral("通知已关闭") : QStringLiteral("通知已开启"));
    // This endpoint serves several actions, so the total includes the requests sent when the sheet
    // was opened.
    settleUntil([&] { return count(QStringLiteral("/usershare/member")) >= 3; });
    h().click(h().require(QStringLiteral("noticeToggle")));
    EXPECT_EQ(model().noticeOn(), before);
    settle(10);

    // Back to the members and again: no second request.
    h().click(h().require(QStringLiteral("manageTab-members")));
    // The switch belongs to the activity tab and is hidden, not removed, on the other one.
    EXPECT_FALSE(h().require(QStringLiteral("noticeToggle"))->isVisible());
    h().click(h().require(QStringLiteral("manageTab-activity")));
    settle();
    // The entries loaded on the first visit are kept while the sheet is open, so changing tabs
    // costs no request.
    EXPECT_EQ(count(QStringLiteral("/usershare/action")), 1u);
}

TEST_F(ShareManageSheetTest, ActivityWithoutEntriesOrTimes)
{
    // The entry has no time field at all, which the sheet must show as "-". Its detail mixes tags,
    // a placeholder and a very long run of text; how that is drawn is recorded in the picture, not
    // checked by an expectation.
    const nlohmann::json body{{"state", true},
                              {"data", {{"count", 1}, {"list", {{{"id", "1"}, {"user_name", "Chen"}, {"detail", "<b>上传了</b> %@ 一个很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长的说明"}}}}}}};
    script(QStringLiteral("/usershare/action"), QByteArray::fromStdString(body.dump()));
    manage(family());
    h().click(h().require(QStringLiteral("manageTab-activity")));
    settleUntil([&] { return !model().actionsLoading(); });
    h().settle();
    EXPECT_EQ(h().require(QStringLiteral("activityTime"))->property("text").toString(), QStringLiteral("-"));
    h().writePng(QStringLiteral("ShareManage-activity-untimed"));

    model().closeManage();
    // The first sheet has to be gone before the second is opened; otherwise the wait for a sheet
    // of the same name could be met by the old one.
    settleUntil([&] { return host().shownCount() == 0; });
    const nlohmann::json none{{"state", true}, {"data", {{"count", 0}, {"list", nlohmann::json::array()}}}};
    script(QStringLiteral("/usershare/action"), QByteArray::fromStdString(none.dump()));
    model().openManage(mine());
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareManageSheet"); }));
    h().click(h().require(QStringLiteral("manageTab-activity")));
    settleUntil([&] { return !model().actionsLoading(); });
    h().settle();
    EXPECT_TRUE(h().require(QStringLiteral("activityEmpty"))->isVisible());
}

// At font level 4 the texts and the close glyph are larger, but the sheet keeps the 540 by 620 it
// has in the creator's test.
TEST_F(ShareManageSheetTest, TextsGrowWithTheLevelAndTheFrameStays)
{
    QQuickItem *sheet = manage(mine(), {.fontLevel = 4, .size = {960, 680}});
    h().click(h().require(QStringLiteral("manageTab-activity")));
    h().settle();
    EXPECT_DOUBLE_EQ(ScreenHarness::fontPixels(h().require(QStringLiteral("manageTitle"))), 20);
    // The font is measured on the button's content item, because that is the item which draws the
    // text.
    const auto tabText = h().require(QStringLiteral("manageTab-activity"))->property("contentItem").value<QQuickItem *>();
    EXPECT_DOUBLE_EQ(ScreenHarness::fontPixels(tabText), 17.5);
    EXPECT_DOUBLE_EQ(ScreenHarness::fontPixels(h().require(QStringLiteral("noticeText"))), 15.5);
    EXPECT_DOUBLE_EQ(h().require(QStringLiteral("manageCloseGlyph"))->property("size").toDouble(), 16);
    EXPECT_EQ(sheet->width(), 540);
    EXPECT_EQ(sheet->height(), 620);
}

TEST_F(ShareManageSheetTest, ThePermissionDialogOpensOverTheSheetBeforeTheFellowPicker)
{
    addChen();
    manage(mine());
    // Both asked for at once: the dialog shows; its closing clears both.
    model().setShowFellowPicker(true);
    for (const auto &m : model().members())
        if (m.userId == kChen)
            model().beginEditPrivileges(m);
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("permissionDialog"); }));
    EXPECT_EQ(host().shownCount(), 2) << "over the sheet, not after it";
    // As prepared: Chen may upload (2) only.
    EXPECT_EQ(model().editingPrivileges().rawValue(), 2);
    EXPECT_EQ(h().pixel(h().require(QStringLiteral("privilege-2")), QPointF(150, 4)), Palette::accentTint.resolve(ColorScheme::light));
    h().writeVariants(QStringLiteral("ShareManage-permission"), {}, {QStringLiteral("zh-Hans")});
    // The point lies well inside the row, away from its edge. Exactly one flip must result, giving
    // 2 | 8 = 10; a click handled by both the row and its box would cancel itself out.
    h().click(h().require(QStringLiteral("privilege-8")), QPointF(150, 20));
    EXPECT_EQ(model().editingPrivileges().rawValue(), 2 | 8) << "one flip, anywhere in the row";
    h().click(h().require(QStringLiteral("dialogClose")));
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 1; }));
    EXPECT_FALSE(model().permissionTarget());
    // Had the flag survived the closing, the picker could still open after the dialog.
    EXPECT_FALSE(model().showFellowPicker());
    // Gives a request sent by mistake time to reach the log before its absence is checked.
    settle();
    const auto sent = requestsTo(QStringLiteral("/usershare/member"));
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(),
                             [](const LoggedRequest &r) { return r.formItems().value("action") == "priviset"; }));

    // Unchanged, "确定" still saves, with the base privilege.
    h().click(in(member(kChen), "editPermission"));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("permissionDialog"); }));
    h().click(h().require(QStringLiteral("permissionConfirm")));
    settleUntil([&] { return model().toast().has_value(); });
    EXPECT_EQ(model().toastText(), QStringLiteral("权限设置成功"));
    const auto saves = requestsTo(QStringLiteral("/usershare/member"));
    // Searched by action, not taken from the end of the log, since other requests go to the same
    // endpoint and may follow the save.
    const auto save = std::find_if(saves.begin(), saves.end(),
                                   [](const LoggedRequest &r) { return r.formItems().value("action") == "priviset"; });
    ASSERT_NE(save, saves.end());
    EXPECT_EQ(save->formItems().value(QStringLiteral("privi_set[") + kChen + "]"), "1,2");
}

TEST_F(ShareManageSheetTest, WithoutAMemberThePermissionDialogHasNoHeaderAndSavesNothing)
{
    // Declared before the harness, so it is destroyed after it: the dialog's bindings keep a
    // living model until the QML is gone. No member has been chosen for editing, which is the
    // state under test.
    ShareManageSheetModel sheet(model());
    ScreenHarness dialog;
    ASSERT_NE(dialog.load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/PermissionDialog.qml")),
                          {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}),
              nullptr);
    EXPECT_FALSE(dialog.require(QStringLiteral("permissionMember"))->isVisible());
    for (const int bits : {2, 4, 8})
        EXPECT_NE(dialog.item(QStringLiteral("privilege-%1").arg(bits)), nullptr) << bits;
    // The base privilege has no row because it cannot be switched off; saving adds it back by
    // itself.
    EXPECT_EQ(dialog.item(QStringLiteral("privilege-1")), nullptr);
    dialog.click(dialog.require(QStringLiteral("permissionConfirm")));
    settle(10);
    EXPECT_EQ(count(QStringLiteral("/usershare/member")), 0u);
}

TEST_F(ShareManageSheetTest, TheWechatCardShowsTheInvitationsCode)
{
    manage(family());
    h().click(named(QStringLiteral("微信")));
    settleUntil([&] { return model().showWechatQR(); });
    h().settle();
    ASSERT_TRUE(h().require(QStringLiteral("wechatCode"))->isVisible());
    // Under the card the sheet takes no keys: Tab has the card's close alone.
    EXPECT_FALSE(h().require(QStringLiteral("channel-weibo"))->isEnabled());
    EXPECT_TRUE(h().require(QStringLiteral("wechatClose"))->isEnabled());
    h().writeVariants(QStringLiteral("ShareManage-wechat"), {}, {QStringLiteral("zh-Hans")});
    // Reading the code back needs an external tool. Where it is not installed this part is skipped
    // and the rest of the test still runs.
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        const QRectF frame = h().sceneRect(h().require(QStringLiteral("wechatCodeFrame")));
        const QString path = h().writePng(QStringLiteral("ShareManage-wechat-code"));
        // The item's scene coordinates serve directly as pixels of the picture, one to one.
        // Rounding goes outwards, so a frame from 10.4 to 30.6 is cut from 10 to 31 and loses no
        // edge of the code.
        QImage code = QImage(path).copy(frame.toAlignedRect());
        const QString codePath = path + QStringLiteral(".code.png");
        ASSERT_TRUE(code.save(codePath));
        QProcess zbar;
        // The raw option leaves out the symbol type before the content, so the output can be
        // compared with the address once its line end is trimmed.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), codePath});
        // Fails as well if the tool cannot be started, not only when it runs longer than ten
        // seconds.
        ASSERT_TRUE(zbar.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), model().inviteInfo()->inviteUrl);
    }
    // The dimmed layer closes it; without an invitation the placeholder shows.
    h().click(h().require(QStringLiteral("wechatDim")), QPointF(10, 10));
    EXPECT_FALSE(model().showWechatQR());
    h().settle();
    EXPECT_TRUE(h().require(QStringLiteral("channel-weibo"))->isEnabled());
    model().setShowWechatQR(true);
    model().openManage(family());
    // The card is opened by its flag right after the folder is opened anew, without the channel's
    // button, so the placeholder stands where the code would be.
    model().setShowWechatQR(true);
    h().settle();
    EXPECT_TRUE(h().require(QStringLiteral("wechatPlaceholder"))->isVisible());
}

} // namespace
} // namespace quorvel::test
