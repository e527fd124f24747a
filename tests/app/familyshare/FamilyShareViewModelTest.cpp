// The shared-folder list model over HTTP: the list with its tab, search and client pages, the
// five actions and their toasts, the manage sheet and the invitations, and the late answers
// that must not land in another folder's sheet.
#include "tests/app/familyshare/FamilyShareFixture.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/Contact.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

using namespace std::chrono_literals;

namespace quorvel::test {
namespace {

using czk::FamilyShareKind;
using czk::SharePrivilege;

// Each test gets a fresh model over the test service. scriptList() and script() decide what the
// service answers, run() carries one model call to its end, and count() and lastItems() read back
// the requests that were sent. The checks can therefore cover what went over the wire as well as
// what the model shows.
class FamilyShareListTest : public FamilyShareTest {
protected:
    void SetUp() override
    {
        // The base goes first because env() hands out the services the model is built from.
        FamilyShareTest::SetUp();
        m_model = std::make_unique<FamilyShareViewModel>(env().familyShareServices());
    }
    void TearDown() override
    {
        // The model goes before the base is torn down, so it never outlives the environment behind
        // its services.
        m_model.reset();
        FamilyShareTest::TearDown();
    }
    FamilyShareViewModel &model() { return *m_model; }
    // No toast reads as an empty string, so a comparison fails cleanly instead of dereferencing an
    // empty optional.
    QString toastText() { return model().toast() ? model().toast()->text() : QString(); }
    // A list answer of `count` shared folders: every third one the user's own, names
    // "Photo n" for even n and "Doc n" otherwise.
    void scriptList(int count)
    {
        // The odd capitals of "pHoTo" let a search for "Photo" prove that case is ignored. With 7
        // folders, 3 and 6 are the user's own and 1, 2, 4, 5 and 7 belong to others.
        nlohmann::json list = nlohmann::json::array();
        for (int n = 1; n <= count; ++n) {
            list.push_back({{"share_id", std::to_string(900000 + n)},
                            {"share_fid", std::to_string(910000 + n)},
                            {"file_name", (n % 2 ? "Doc " : "pHoTo ") + std::to_string(n)},
                            {"share_type", n % 3 == 0 ? "mine" : "others"}});
        }
        const nlohmann::json body{{"state", true}, {"data", {{"count", count}, {"list", list}}}};
        script(QStringLiteral("/usershare/list"), QByteArray::fromStdString(body.dump()));
    }
    QStringList names(const QList<czk::FamilyShareItem> &items)
    {
        QStringList out;
        for (const auto &item : items)
            out << item.fileName;
        return out;
    }
    czk::FamilyShareItem family() { return shareItem(kFamily, kFamilyTop, QStringLiteral("家庭相册"), FamilyShareKind::others); }
    czk::FamilyShareItem mine() { return shareItem(kMine, kMineTop, QStringLiteral("我的共享"), FamilyShareKind::mine); }
    // Opening a folder sends two requests to the same path, the user's standing and then the
    // member list. The count is taken before opening, so the wait also works for a second folder
    // in one test. Waiting for the loading flag alone could end before the second request was
    // made.
    void openAndSettle(const czk::FamilyShareItem &item)
    {
        const size_t lists = count(QStringLiteral("/usershare/member"));
        model().openManage(item);
        settleUntil([&] { return count(QStringLiteral("/usershare/member")) >= lists + 2 && !model().membersLoading(); });
    }
    std::unique_ptr<FamilyShareViewModel> m_model;
};

TEST_F(FamilyShareListTest, PagesFiltersAndClampsOnTheClient)
{
    scriptList(45);
    run(model().load());
    // The whole list is asked for in one request, so pages, tab and search work on what is already
    // held and send nothing.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/list")),
              (QMap<QString, QString>{{"offset", "0"}, {"limit", "1000"}, {"type", "all"}, {"format", "json"}}));
    // Pages hold 20 rows: 45 folders make pages of 20, 20 and 5, and page 3 starts at folder 41.
    EXPECT_EQ(model().totalPages(), 3);
    model().setCurrentPage(3);
    EXPECT_EQ(names(model().pageItems()), (QStringList{"Doc 41", "pHoTo 42", "Doc 43", "pHoTo 44", "Doc 45"}));

    // A later load that leaves fewer pages moves the page back; one within them stays.
    model().setCurrentPage(5);
    scriptList(30);
    run(model().load());
    EXPECT_EQ(model().currentPage(), 2);
    scriptList(100);
    run(model().load());
    // With 100 folders there are five pages again, yet the page stays at 2. The earlier move back
    // was stored, so the 5 once asked for does not return.
    EXPECT_EQ(model().currentPage(), 2);

    scriptList(7);
    run(model().load());
    model().setTypeFilter(ShareTypeTab::mine);
    // Tab and search apply together. The user's own folders are 3 and 6, and the trimmed,
    // case-blind "Photo" leaves only 6.
    model().setSearch(QStringLiteral("  Photo "));
    EXPECT_EQ(names(model().filteredItems()), (QStringList{"pHoTo 6"}));
    // A search of blanks alone counts as no search, so both own folders come back.
    model().setSearch(QStringLiteral(" \t "));
    EXPECT_EQ(names(model().filteredItems()), (QStringList{"Doc 3", "pHoTo 6"}));
    model().setTypeFilter(ShareTypeTab::others);
    EXPECT_EQ(model().filteredItems().size(), 5);

    // An empty list still has one page, so the current page stays at 1 and never drops to 0.
    scriptList(0);
    run(model().load());
    EXPECT_EQ(model().totalPages(), 1);
    EXPECT_TRUE(model().pageItems().isEmpty());
    EXPECT_EQ(model().currentPage(), 1);
}

TEST_F(FamilyShareListTest, OnlyTheLatestLoadApplies)
{
    // The first load's answer (45 folders) comes after the second's (the stand-in's two).
    const nlohmann::json list{{"state", true}, {"data", {{"count", 1}, {"list", {{{"share_id", "1"}}}}}}};
    ScriptedAnswer late;
    late.method = "*";
    late.path = QStringLiteral("/usershare/list");
    late.json = QByteArray::fromStdString(list.dump());
    // The gate holds this answer until openGate(), which fixes the order of the two answers
    // without relying on timing.
    late.gate = QStringLiteral("first");
    service().script(late);
    auto first = model().load();
    // The first request must have reached the service before the second load starts; otherwise the
    // second could take the gated answer and the order would be reversed.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("/usershare/list")) == 1; }));
    run(model().load());
    // The gated answer carries a single folder, so a size of 2 shows that the second load's answer
    // is the one in place.
    EXPECT_EQ(model().items().size(), 2);
    // Loading is already over although the first request is still held: the flag follows the
    // newest load. The late answer must neither change the items nor touch the flag.
    EXPECT_FALSE(model().isLoading());
    service().openGate(QStringLiteral("first"));
    run(std::move(first));
    EXPECT_EQ(model().items().size(), 2);
    EXPECT_FALSE(model().isLoading());
}

TEST_F(FamilyShareListTest, CreatesASharedFolderWithATrimmedName)
{
    // A blank name is refused before anything is sent, so no share request is counted.
    run(model().createSharedFolder(QStringLiteral(" \t")));
    EXPECT_EQ(toastText(), QStringLiteral("请输入文件夹名称"));
    EXPECT_TRUE(model().toast()->isError);
    EXPECT_EQ(count(QStringLiteral("/usershare/share")), 0u);
    advance(2.5);
    EXPECT_TRUE(model().toast()); // an error stays 3 s
    // 2.5 s and 0.6 s add up to 3.1 s, just past an error's time. The success toast below is gone
    // after 2.1 s.
    advance(0.6);
    EXPECT_FALSE(model().toast());

    run(model().createSharedFolder(QStringLiteral("  Holiday")));
    const auto share = lastItems(QStringLiteral("/usershare/share"));
    EXPECT_EQ(share.value("share_opt"), "1");
    EXPECT_EQ(share.value("ignore_warn"), "1");
    // The share request names the folder by id and not by its typed name, so an id has to be known
    // before it is sent.
    EXPECT_FALSE(share.value("file_id").isEmpty());
    EXPECT_EQ(toastText(), QStringLiteral("已创建共享文件夹「Holiday」"));
    EXPECT_FALSE(model().toast()->isError);
    EXPECT_EQ(count(QStringLiteral("/usershare/list")), 1u); // reloaded
    EXPECT_TRUE(std::any_of(model().items().begin(), model().items().end(),
                            [](const auto &item) { return item.fileName == QStringLiteral("Holiday"); }));
    advance(2.1);
    EXPECT_FALSE(model().toast());
}

TEST_F(FamilyShareListTest, ANewerToastGetsItsOwnTime)
{
    model().showToast(quorvel::UiText::key(QStringLiteral("一")), false);
    // The first toast would end at 2 s and the second, shown at 1 s, ends at 3 s. At 2.5 s the
    // second must still stand, which fails if the first one's timer clears whatever is showing. At
    // 3.1 s it is gone.
    advance(1);
    model().showToast(quorvel::UiText::key(QStringLiteral("二")), false);
    advance(1.5);
    EXPECT_EQ(toastText(), QStringLiteral("二"));
    advance(0.6);
    EXPECT_FALSE(model().toast());
}

TEST_F(FamilyShareListTest, ActionsToastAndReloadOrReportTheirFailure)
{
    describe({{"share_id", kFamily.toStdString()}, {"privileges", {{demoId().toStdString(), "1,8"}}}});
    run(model().transferToDrive(family(), QStringLiteral("0")));
    EXPECT_EQ(toastText(), QStringLiteral("已转存到我的网盘"));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("copy_type"), "0");
    // The copy names the shared folder's top folder, which has an id of its own apart from the
    // share's id.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")).value("file_ids"), kFamilyTop);
    EXPECT_EQ(count(QStringLiteral("/usershare/list")), 0u); // saving does not reload

    run(model().load());
    // This copy is compared after the refused quit. The list count of 1 below also shows that a
    // failed action does not reload.
    const auto before = model().items();
    // The creator cannot leave: the service's message, the list untouched, no toast.
    model().showToast(quorvel::UiText(), false);
    run(model().quitShare(mine(), false));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("创建者不能退出"));
    EXPECT_EQ(model().items(), before);
    EXPECT_EQ(count(QStringLiteral("/usershare/list")), 1u);

    // A quit that succeeds reloads, and the two folders become one.
    run(model().quitShare(family(), true));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")).value("action"), "quit");
    EXPECT_EQ(toastText(), QStringLiteral("已退出共享"));
    EXPECT_EQ(model().items().size(), 1);

    // The new folder comes second in the reloaded list, so index 1 is the one cancelled below.
    // Creating sends share_opt 1 and cancelling sends 2, both to the same path.
    run(model().createSharedFolder(QStringLiteral("Trip")));
    ASSERT_EQ(model().items().size(), 2);
    run(model().cancelShare(model().items()[1]));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/share")).value("share_opt"), "2");
    EXPECT_EQ(toastText(), QStringLiteral("已取消共享"));
    EXPECT_EQ(names(model().items()), (QStringList{"我的共享"}));
}

TEST_F(FamilyShareListTest, AnExpiredLoginSignsOutAndACancelledLoadIsSilent)
{
    scriptFailure(QStringLiteral("/usershare/list"), 990009, QStringLiteral("请重新登录"));
    run(model().load());
    // The sign-out has work that outlasts the load, so it is given time to finish before the
    // session is checked.
    settleKeychain();
    EXPECT_FALSE(env().hasSession());
    EXPECT_FALSE(model().errorMessage());
    EXPECT_FALSE(model().isLoading());

    // The cancelled error is handed straight to the handler, which must leave the message empty: a
    // load that was replaced or dropped is nothing to report.
    model().handleError(std::make_exception_ptr(czk::APIError::cancelled()));
    EXPECT_FALSE(model().errorMessage());
}

// ---- manage sheet

TEST_F(FamilyShareListTest, StandingMembersAndNotices)
{
    openAndSettle(family());
    EXPECT_FALSE(model().isCreator());
    EXPECT_TRUE(model().noticeOn());
    EXPECT_EQ(model().members().size(), 3);

    // The switch turns at once, before the request is answered, so the next line checks it without
    // waiting. The request itself is then waited for, and off goes out as "0".
    model().toggleNotice();
    EXPECT_FALSE(model().noticeOn());
    settleUntil([&] { return lastItems(QStringLiteral("/usershare/member")).value("action") == "noticeset"; });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")).value("notice_set"), "0");

    // A refused change flips the switch back and shows the message.
    scriptFailure(QStringLiteral("/usershare/member"), 990102, QStringLiteral("操作失败"));
    model().toggleNotice();
    // The switch is on only until the refusal arrives. The wait is for the message, and by then
    // the old value must be back.
    EXPECT_TRUE(model().noticeOn());
    settleUntil([&] { return model().errorMessage().has_value(); });
    EXPECT_FALSE(model().noticeOn());
    EXPECT_EQ(model().errorMessage(), QStringLiteral("操作失败"));

    // Opening from the contents screen by ids: the user's own, before any answer.
    model().openManage(kMine, QStringLiteral("我的共享"), kMineTop);
    // Nothing is awaited here, so the creator's role has to come from the call itself. The three
    // members of the folder opened before must be gone already, or they would show under this
    // folder's name.
    EXPECT_TRUE(model().isCreator());
    EXPECT_TRUE(model().members().isEmpty());
}

TEST_F(FamilyShareListTest, AFailedStandingLeavesTheSheetQuiet)
{
    model().setErrorMessageText(QString());
    scriptFailure(QStringLiteral("/usershare/member"), 990102, QStringLiteral("失败"));
    // A refused standing does not stop the member list from being asked for, so the two requests
    // this helper waits for still come and the three members are shown. Without a standing the
    // user counts as no creator with notices off.
    openAndSettle(family());
    EXPECT_FALSE(model().isCreator());
    EXPECT_FALSE(model().noticeOn());
    EXPECT_FALSE(model().errorMessage());
    EXPECT_EQ(model().members().size(), 3);
}

TEST_F(FamilyShareListTest, PrivilegesAreEditedWithoutTheBaseAndSavedWithIt)
{
    // The base privilege, 1, is left out while editing: 9 opens as 8 and 7 as 6. The stored set
    // cannot simply be masked, though, because a lone 8 without the base opens as 12.
    const struct {
        qint64 stored;
        qint64 editing;
    } cases[] = {{8, 4 | 8}, {9, 8}, {7, 2 | 4}, {1 | 4 | 8, 4 | 8}, {0, 0}};
    for (const auto &c : cases) {
        czk::ShareMember member;
        member.privileges = SharePrivilege(c.stored);
        model().beginEditPrivileges(member);
        EXPECT_EQ(model().editingPrivileges().rawValue(), c.editing) << c.stored;
    }
    // The last case left the set empty, so switching upload on and off again has to end at 0.
    model().togglePrivilege(SharePrivilege::upload);
    model().togglePrivilege(SharePrivilege::upload);
    EXPECT_EQ(model().editingPrivileges().rawValue(), 0);

    describe({{"share_id", kMine.toStdString()}, {"members", {{{"user_id", 7}, {"user_name", "Qi"}, {"privi", "1,8"}}}}});
    openAndSettle(mine());
    ASSERT_EQ(model().members().size(), 2);
    // A copy is kept because the member list is filled anew while the test goes on. Index 0 is the
    // creator.
    const czk::ShareMember qi = model().members()[1];
    model().beginEditPrivileges(qi);
    EXPECT_EQ(model().editingPrivileges().rawValue(), 8);
    // Stored "1,8" opens as 8, upload adds 2 to make 10, and saving puts the base back to make 11,
    // sent as "1,2,8".
    model().togglePrivilege(SharePrivilege::upload);
    model().savePrivileges();
    settleUntil([&] { return !model().permissionTarget() && !model().membersLoading(); });
    // All requests are searched because the member list is asked for on the same path, so the save
    // need not be the last one.
    const auto sent = requestsTo(QStringLiteral("/usershare/member"));
    const auto save = std::find_if(sent.begin(), sent.end(),
                                   [](const auto &r) { return r.formItems().value("action") == "priviset"; });
    ASSERT_NE(save, sent.end());
    EXPECT_EQ(save->formItems().value("privi_set[7]"), "1,2,8");
    EXPECT_EQ(model().toast()->text(), QStringLiteral("权限设置成功"));
    EXPECT_EQ(model().members()[1].privileges, SharePrivilege(11));
}

TEST_F(FamilyShareListTest, RemovingAMember)
{
    describe({{"share_id", kMine.toStdString()}, {"members", {{{"user_id", 7}, {"user_name", "Qi"}}}}});
    openAndSettle(mine());
    ASSERT_EQ(model().members().size(), 2);
    model().removeMember(model().members()[1], true);
    // The last request being member_list shows that the member disappears through a fresh list
    // from the service and not just by dropping the row.
    settleUntil([&] { return model().members().size() == 1; });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")).value("action"), "member_list");
    EXPECT_EQ(model().toast()->text(), QStringLiteral("已移除成员"));

    // A member may not remove anyone: the message, the list kept.
    openAndSettle(family());
    model().removeMember(model().members()[2], false);
    // The refusal arrives later, so the message is waited for before the list is found unchanged.
    settleUntil([&] { return model().errorMessage().has_value(); });
    EXPECT_EQ(model().errorMessage(), QStringLiteral("只有创建者可以管理成员"));
    EXPECT_EQ(model().members().size(), 3);
}

TEST_F(FamilyShareListTest, ActivityLoadsOnceWithItsFirstHundred)
{
    describe({{"share_id", kFamily.toStdString()}, {"actions", 249}});
    openAndSettle(family());
    model().selectManageTab(ShareManageTab::activity);
    settleUntil([&] { return !model().actions().isEmpty(); });
    // Leaving the tab and coming back must not ask again. The settle gives a second request time
    // to show up before they are counted.
    model().selectManageTab(ShareManageTab::members);
    model().selectManageTab(ShareManageTab::activity);
    settle();
    EXPECT_EQ(count(QStringLiteral("/usershare/action")), 1u);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/action")).value("limit"), "100");
    EXPECT_EQ(model().actions().size(), 100);
    // The total is the service's figure and not the number of rows held, so 100 loaded actions
    // still report 250.
    EXPECT_EQ(model().actionsTotal(), 250);
}

TEST_F(FamilyShareListTest, LateManageAnswersStayWithTheirFolder)
{
    // Folder A's standing arrives after the sheet moved on to folder B; A's members are then
    // not asked for, and A's standing does not land in B's sheet.
    service().holdAnswers(QStringLiteral("/usershare/member"), 400ms, 1);
    model().openManage(family());
    // Only the first member answer is held, so folder A's request has to arrive before folder B is
    // opened, or the delay would fall on B.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("/usershare/member")) == 1; }));
    model().openManage(mine());
    settleUntil([&] { return model().members().size() == 1; });
    // The first request in the log is A's held standing. Once it is completed, the settle lets the
    // model handle it, and only then do the checks mean anything.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/usershare/member")).front().completed; }));
    settle(20);
    // Three requests are A's standing, then B's standing and member list. A fourth would be A's
    // member list, asked for after the sheet had moved on.
    EXPECT_EQ(count(QStringLiteral("/usershare/member")), 3u);
    EXPECT_EQ(model().members().size(), 1);
    EXPECT_EQ(model().selfInfo()->role, czk::ShareMemberRole::creator);
    EXPECT_FALSE(model().membersLoading());

    // A notice refused after the sheet moved on leaves the new sheet's switch alone.
    model().toggleNotice(); // the user's own folder: notices off
    // This folder's notices are turned off on purpose. The refusal below would set the other
    // folder's switch back to on, so if it landed in this sheet the change would show.
    settleUntil([&] { return lastItems(QStringLiteral("/usershare/member")).value("action") == "noticeset"; });
    openAndSettle(family());
    ASSERT_TRUE(model().noticeOn());
    ScriptedAnswer refused;
    refused.method = "POST";
    refused.path = QStringLiteral("/usershare/member");
    refused.json = R"({"state": false, "code": 990102, "message": "失败"})";
    refused.delay = 300ms;
    service().script(refused);
    model().toggleNotice();
    // The refused request has to be on its way before the sheet moves. Opening the family folder
    // made a list request the last one, so this cannot be met by the earlier notice change.
    ASSERT_TRUE(waitUntil([&] { return lastItems(QStringLiteral("/usershare/member")).value("action") == "noticeset"; }));
    model().openManage(mine());
    settleUntil([&] { return model().members().size() == 1 && model().selfInfo(); });
    EXPECT_FALSE(model().noticeOn());
    // The sleep outlasts the 300 ms delay, and the settle then handles the answer that has arrived
    // in the meantime.
    QThread::msleep(350);
    settle(20);
    EXPECT_FALSE(model().noticeOn());
    EXPECT_FALSE(model().errorMessage());
}

// ---- invitations

TEST_F(FamilyShareListTest, CopyingFetchesTheInvitationOnce)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // With no folder open there is nothing to invite to, so the copy ends in an error and leaves
    // the clipboard as it was.
    run(model().copyInviteLink());
    EXPECT_EQ(model().errorMessage(), czk::APIError::decoding(QStringLiteral("无共享上下文")).userMessage());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    openAndSettle(family());
    // The invitation is kept while the folder stays open, so three copies cost one request.
    for (int n = 0; n < 3; ++n)
        run(model().copyInviteLink());
    EXPECT_EQ(count(QStringLiteral("/usershare/invite")), 1u);
    // Without user information the inviter is "我".
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://zarn.example/s/invite?code=famcode1#\n"
                             "我邀请你加入共享文件夹「家庭相册」，加入后可共同管理文件夹。"));
    EXPECT_EQ(model().toast()->text(), QStringLiteral("邀请链接已复制到剪贴板"));
    advance(2.1);
    EXPECT_FALSE(model().toast());
}

TEST_F(FamilyShareListTest, AnInvitationOfAFolderNoLongerManagedGoesNowhere)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    openAndSettle(family());
    service().holdAnswers(QStringLiteral("/usershare/invite"), 300ms);
    auto copy = model().copyInviteLink();
    // The family folder's request must be out before the sheet changes; otherwise the copy could
    // ask for the new folder's invitation.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("/usershare/invite")) == 1; }));
    model().openManage(mine());
    run(std::move(copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(model().toast());
    // The late invitation is not kept either. If it were, the next use would offer the family
    // folder's code under the user's own folder.
    EXPECT_FALSE(model().inviteInfo());
    run(model().openWechatQR()); // fetches the managed folder's own
    EXPECT_EQ(model().inviteInfo()->inviteCode, QStringLiteral("minecode"));
}

TEST_F(FamilyShareListTest, InvitationsToContactsCountTheDelivered)
{
    openAndSettle(family());
    // Sending to nobody returns before the invitation is fetched, so neither request is made.
    model().sendInvites(QStringList{});
    settle();
    EXPECT_FALSE(model().showFellowPicker());
    EXPECT_EQ(count(QStringLiteral("/usershare/invite")), 0u);

    // The message host's path names the client; one delivery shows it.
    czk::Contact contact;
    contact.id = QStringLiteral("10");
    model().setShowFellowPicker(true);
    model().sendInvites(QList<czk::Contact>{contact});
    // The picker closes at once, before any message is delivered; the toast tells the outcome
    // later.
    EXPECT_FALSE(model().showFellowPicker());
    settleUntil([&] { return model().toast().has_value(); });
    ASSERT_EQ(count(QStringLiteral("message/send")), 1u);
    const QString sendPath = requestsTo(QStringLiteral("message/send")).back().path;
    EXPECT_EQ(requestsTo(QStringLiteral("message/send")).back().formItems().value("contact_id"), "10");

    // One scripted failure hits one of the three sends. The others still go out, so with the first
    // delivery 4 are counted, and the toast names 2 and is no error.
    scriptFailure(sendPath, 990102, QStringLiteral("发送失败"));
    run(model().deliverInvites({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(count(QStringLiteral("message/send")), 4u);
    EXPECT_EQ(model().toast()->text(), QStringLiteral("邀请已发送给 2 位 Zarn 老乡，待对方同意加入"));
    EXPECT_FALSE(model().toast()->isError);

    // Only when all three fail does the toast become an error, and even then the error message
    // stays empty.
    scriptFailure(sendPath, 990102, QStringLiteral("发送失败"), 3);
    run(model().deliverInvites({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(model().toast()->text(), QStringLiteral("邀请发送失败，请重试"));
    EXPECT_TRUE(model().toast()->isError);
    EXPECT_FALSE(model().errorMessage());
    EXPECT_EQ(count(QStringLiteral("/usershare/invite")), 1u); // fetched once for all three
}

TEST_F(FamilyShareListTest, AFailedFetchKeepsThePickerClosed)
{
    openAndSettle(family());
    scriptFailure(QStringLiteral("/usershare/invite"), 990100, QStringLiteral("你不是该共享文件夹的成员"));
    run(model().openFellowPicker());
    EXPECT_FALSE(model().showFellowPicker());
    EXPECT_EQ(model().errorMessage(), QStringLiteral("你不是该共享文件夹的成员"));
    // The failure was scripted for one request. The second try succeeds, so a failed fetch is not
    // remembered and the picker can still be opened.
    run(model().openFellowPicker());
    EXPECT_TRUE(model().showFellowPicker());
}

TEST_F(FamilyShareListTest, SharePagesCarryUrlAndTitleAsPlainValues)
{
    // The signs &, =, + and # mean something in an address. Left unescaped, "&b=" would split off
    // a third item and "#e" would become the share page's fragment.
    const QString url = QStringLiteral("https://zarn.example/s/invite?code=a&b=c+d#e");
    const QString title = QStringLiteral("A & B=1 + 2 #家");
    czk::ServiceHosts hosts;
    hosts.weiboShareHost = QStringLiteral("weibo.deployment.example");
    const auto weibo = FamilyShareViewModel::socialShareURL(QStringLiteral("weibo"), url, title, hosts);
    ASSERT_TRUE(weibo);
    EXPECT_EQ(weibo->scheme(), "https");
    EXPECT_EQ(weibo->host(), hosts.weiboShareHost);
    EXPECT_EQ(weibo->path(), "/share/share.php");
    const QUrlQuery query(*weibo);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<std::pair<QString, QString>>{{"url", url}, {"title", title}}));
    EXPECT_FALSE(weibo->hasFragment());
    EXPECT_EQ(FamilyShareViewModel::socialShareURL(QStringLiteral("qzone"), url, title, hosts)->path(),
              "/cgi-bin/qzshare/cgi_qzshare_onekey");
    // There is no web page for wechat, so no address comes back. That is why the two shares below
    // open only one.
    EXPECT_FALSE(FamilyShareViewModel::socialShareURL(QStringLiteral("wechat"), url, title, hosts));

    QList<QUrl> opened;
    AppWebWindowController::setBrowserOpener([&](const QUrl &address) { opened << address; });
    openAndSettle(family());
    run(model().shareInviteToSocial(QStringLiteral("wechat")));
    run(model().shareInviteToSocial(QStringLiteral("qzone")));
    // The opener holds a reference to the local list, so it is taken out before the list goes out
    // of scope.
    AppWebWindowController::setBrowserOpener({});
    ASSERT_EQ(opened.size(), 1);
    // On the hosts the model was handed.
    EXPECT_EQ(opened[0].host(), model().services().screen.hosts.qzoneShareHost);
    // The title is the invitation text followed by the plain link, without the "#" and line break
    // of the clipboard text.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("title", QUrl::FullyDecoded),
              model().inviteText() + QStringLiteral("https://zarn.example/s/invite?code=famcode1"));
}

} // namespace
} // namespace quorvel::test
