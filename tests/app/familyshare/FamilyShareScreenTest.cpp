// The shared-folders screen offscreen over the stand-in's shared folders: the create menu
// behind the membership gate, the list's states, tabs and pages, the rows' and cells' actions
// with their dialogs and alerts, the folder opened and closed, the manage sheet's dismissal
// and the error alert; the PNGs of the list, the grid, the states and the sheets.
#include "tests/app/familyshare/FamilyShareScreenFixture.h"

#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"
#include "Quorvel/features/familyshare/ShareDetailContainer.h"

#include <QTest>

namespace quorvel::test {
namespace {

using czk::FamilyShareKind;

// Runs the same menu entry twice, first without and then with membership. The page stays open in
// between, so the second round also shows that a refreshed account is noticed without loading the
// screen again.
TEST_F(FamilyShareScreenTest, TheCreateMenuAsksNonMembersToUpgradeAndGivesMembersTheDialog)
{
    show();
    h().click(h().require(QStringLiteral("createMenu")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("createSharedFolder")); }));
    h().click(h().require(QStringLiteral("createSharedFolder")));
    EXPECT_TRUE(waitUntil([&] { return !shown(QStringLiteral("createSharedFolder")); })) << "the popover closes first";
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("共享文件为VIP专属权益"));
    // Events are run to the end before counting, so a dialog that opened late behind the guide
    // would still be caught.
    settle();
    EXPECT_EQ(host().shownCount(), 0) << "no dialog";
    // The guide is cleared here because the member's round checks that none was set; a leftover
    // one would fail that check.
    env().setMembershipGuide(std::nullopt);

    becomeVIP();
    h().click(h().require(QStringLiteral("createMenu")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("createSharedFolder")); }));
    h().click(h().require(QStringLiteral("createSharedFolder")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("newFolderDialog"); }));
    EXPECT_FALSE(env().membershipGuide());
    h().writeVariants(QStringLiteral("FamilyShare-newFolder"), {}, {QStringLiteral("zh-Hans")});
    // The spaces around the name are deliberate: the row and the toast below are expected with the
    // bare name, so the input has to be trimmed on its way.
    h().type(QStringLiteral("  假期  "));
    h().key(Qt::Key_Return);
    settleUntil([&] { return h().item(QStringLiteral("shareRow-假期")) != nullptr; });
    EXPECT_EQ(model().toastText(), QStringLiteral("已创建共享文件夹「假期」"));
    h().writePng(QStringLiteral("FamilyShare-toast"));

    // Sharing an existing folder opens the picker of folders.
    h().click(h().require(QStringLiteral("createMenu")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareExistingFolder")); }));
    h().click(h().require(QStringLiteral("shareExistingFolder")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareAddFilesPicker"); }));
    h().key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
}

TEST_F(FamilyShareScreenTest, EmptyListsSayWhatIsMissingAndOnlyAFirstLoadShowsItsProgress)
{
    // Scripted before the view loads, because the first load asks for the list by itself.
    scriptList(0);
    // Does not wait for the load, since the progress state exists just until the first answer
    // arrives. The two checks below must come before anything that lets the request finish.
    show({.size = {960, 620}}, false);
    EXPECT_EQ(screen().body(), QStringLiteral("loading"));
    EXPECT_TRUE(shown(QStringLiteral("shareLoading")));
    settleUntil([&] { return !model().isLoading(); });
    h().writeVariants(QStringLiteral("FamilyShare-empty"), {}, {QStringLiteral("zh-Hans")});
    struct Case {
        const char *tab;
        const char *description;
    };
    // "all" comes last on purpose: the search further down runs on the tab left selected here and
    // expects that tab's description.
    for (const Case &c : {Case{"others", "还没有人与你共享文件"}, Case{"mine", "你还没有共享任何文件给他人"},
                          Case{"all", "暂无任何共享文件"}}) {
        h().click(h().require(QStringLiteral("typeTab-") + QLatin1String(c.tab)));
        EXPECT_TRUE(shown(QStringLiteral("shareEmpty"))) << c.tab;
        EXPECT_NE(named(QString::fromUtf8(c.description)), nullptr) << c.tab;
        EXPECT_NE(named(QStringLiteral("暂无共享文件")), nullptr) << c.tab;
    }
    // A search that finds nothing says the same.
    scriptList(3);
    // Loads through the model, so that three rows are there before the search hides them; the
    // empty state then comes from the filter and not from an empty answer.
    run(model().load());
    model().setSearch(QStringLiteral("没有这个"));
    h().settle();
    EXPECT_NE(named(QStringLiteral("暂无任何共享文件")), nullptr);
    model().setSearch(QString());

    // A reload over rows keeps them.
    ScriptedAnswer slow;
    slow.method = "*";
    slow.path = QStringLiteral("/usershare/list");
    slow.json = R"({"state": true, "data": {"count": 0, "list": []}})";
    // The gate holds the answer back until openGate(), which keeps the reload in progress for as
    // long as the checks need. Without it the answer could arrive before the loading state is
    // looked at.
    slow.gate = QStringLiteral("reload");
    service().script(slow);
    h().click(h().require(QStringLiteral("refreshShares")));
    EXPECT_TRUE(waitUntil([&] { return model().isLoading(); }));
    // The body stays on the list although a load is running, because rows are already there; in
    // the empty first load above the same flag gave "loading".
    EXPECT_EQ(screen().body(), QStringLiteral("list"));
    EXPECT_FALSE(shown(QStringLiteral("shareLoading")));
    service().openGate(slow.gate);
    // The reload is allowed to finish before the test ends, so that no request is left waiting at
    // the gate during teardown.
    settleUntil([&] { return !model().isLoading(); });
}

TEST_F(FamilyShareScreenTest, PagesTabsAndPageSizes)
{
    // 45 shares are enough for a third page at the starting page size, for five pages of 10 and
    // for a single page of 50, the three cases used below.
    scriptList(45);
    show();
    h().click(h().require(QStringLiteral("pageButton3")));
    EXPECT_EQ(model().currentPage(), 3);
    // A search leaving one page keeps page 3: the area is blank, not the empty state.
    model().setSearch(QStringLiteral("共享 1"));
    h().settle();
    EXPECT_EQ(model().currentPage(), 3);
    EXPECT_EQ(screen().rows()->rowCount(), 0);
    EXPECT_FALSE(shown(QStringLiteral("shareEmpty")));
    EXPECT_EQ(h().require(QStringLiteral("sharePager"))->property("totalPages").toInt(), 1);
    // Pages beyond the count are ignored; a tab goes to page 1.
    screen().choosePage(2);
    EXPECT_EQ(model().currentPage(), 3);
    h().click(h().require(QStringLiteral("typeTab-others")));
    EXPECT_EQ(model().currentPage(), 1);
    EXPECT_EQ(model().typeFilterRaw(), QStringLiteral("others"));

    // Search and tab are both reset so that all 45 rows count again; otherwise page 3 would not
    // exist and the next call would be ignored.
    model().setSearch(QString());
    h().click(h().require(QStringLiteral("typeTab-all")));
    screen().choosePage(3);
    // With 10 rows to a page there are five pages, which makes page 4 a valid choice. The larger
    // size chosen next has to bring the page back from 4 to 1, where all 45 rows fit.
    model().setPageSize(10);
    screen().choosePage(4);
    ASSERT_EQ(model().currentPage(), 4);
    h().click(h().require(QStringLiteral("pageSizeMenu")));
    h().click(h().require(QStringLiteral("pageSizeOption50")));
    EXPECT_EQ(model().pageSize(), 50);
    EXPECT_EQ(model().currentPage(), 1);
    EXPECT_EQ(screen().rows()->rowCount(), 45);
}

TEST_F(FamilyShareScreenTest, RowsOfferLeavingOrCancellingAndOpenOnADoubleClickOnly)
{
    show();
    QQuickItem *joined = h().require(QStringLiteral("shareRow-家庭相册"));
    QQuickItem *own = h().require(QStringLiteral("shareRow-我的共享"));
    EXPECT_FALSE(childOf(joined, "rowActions")->isVisible());
    h().hover(joined);
    ASSERT_TRUE(waitUntil([&] { return childOf(joined, "rowActions")->isVisible(); }));
    // The button is absent from the row, not just hidden, because childOf() would find a hidden
    // one. The own share's row is checked the same way for the leave button.
    EXPECT_EQ(childOf(joined, "cancelShareAction"), nullptr);
    QQuickItem *quit = childOf(joined, "quitShareAction");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(childOf(quit, "actionTitle")->property("color").value<QColor>(), ReadableColors::warningText.resolve(ColorScheme::light)) << "the leave colour's shade for small text";
    h().writeVariants(QStringLiteral("FamilyShare-list"), {}, {QStringLiteral("zh-Hans")});
    h().hover(own);
    ASSERT_TRUE(waitUntil([&] { return childOf(own, "rowActions")->isVisible(); }));
    EXPECT_FALSE(childOf(joined, "rowActions")->isVisible()) << "the bar leaves with the pointer";
    EXPECT_EQ(childOf(own, "quitShareAction"), nullptr);
    QQuickItem *cancel = childOf(own, "cancelShareAction");
    EXPECT_EQ(childOf(cancel, "actionTitle")->property("color").value<QColor>(), ReadableColors::dangerText.resolve(ColorScheme::light));

    // The keyboard reaches the bar: a focused row shows it, Tab goes on to its buttons.
    h().unhover();
    joined->forceActiveFocus();
    h().settle();
    EXPECT_TRUE(childOf(joined, "rowActions")->isVisible());

    // One click opens nothing; a double click on empty space, or Return, opens.
    h().click(joined, QPointF(joined->width() * 0.45, 8));
    // Gives a wrongly opened folder time to appear before its absence is checked.
    settle();
    EXPECT_FALSE(model().openedShare());
    QTest::mouseDClick(h().window(), Qt::LeftButton, {}, h().sceneRect(joined).topLeft().toPoint() + QPoint(int(joined->width() * 0.45), 8));
    // Asserted rather than expected, since the next line dereferences the optional. There is no
    // wait: the double click has to open the folder while its events are being handled.
    ASSERT_TRUE(model().openedShare());
    EXPECT_EQ(model().openedShare()->shareId, kFamily);
}

TEST_F(FamilyShareScreenTest, ARowsMenuOffersItsActionsByTheSecondaryClickOrTheMenuKey)
{
    run(model().createSharedFolder(QStringLiteral("假期")));
    show();
    const auto shownMenuItem = [&](const QString &name) {
        // Looks for a visible item by name, so entries of a closed menu do not count; null covers
        // both a missing and a hidden entry.
        return ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            return item->objectName() == name && item->isVisible();
        });
    };
    // The secondary click on an own share's row: its menu ends in cancelling, never leaving.
    QQuickItem *own = h().require(QStringLiteral("shareRow-假期"));
    const QPointF centre = h().sceneRect(own).center();
    // Sent through QTest straight to the window, which is why the row's centre is first converted
    // to scene coordinates.
    QTest::mouseClick(h().window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return shownMenuItem(QStringLiteral("cancelShareMenu")) != nullptr; }));
    EXPECT_EQ(shownMenuItem(QStringLiteral("quitShareMenu")), nullptr);
    h().writeVariants(QStringLiteral("FamilyShare-rowMenu"), {}, {QStringLiteral("zh-Hans")});
    h().click(shownMenuItem(QStringLiteral("cancelShareMenu")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("取消共享后，成员将无法查看「假期」")) != nullptr; }));
    // Declining closes the alert and leaves the share in place; waiting for the host to be empty
    // keeps the alert from taking the key press that follows.
    h().click(named(QStringLiteral("取消")));
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));

    // The Menu key on a joined share's row: its menu leaves; "打开" opens the folder.
    QQuickItem *joined = h().require(QStringLiteral("shareRow-家庭相册"));
    // Key events go to the focused item, so the row needs focus before the Menu key can open its
    // menu.
    joined->forceActiveFocus();
    h().key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return shownMenuItem(QStringLiteral("quitShareMenu")) != nullptr; }));
    EXPECT_EQ(shownMenuItem(QStringLiteral("cancelShareMenu")), nullptr);
    // No arrow key comes first: Return right after the menu appears has to be enough to open the
    // folder.
    h().key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model().openedShare().has_value(); }));
    EXPECT_EQ(model().openedShare()->shareId, kFamily);
}

TEST_F(FamilyShareScreenTest, TheCancelAlertAsksBeforeStoppingTheShare)
{
    run(model().createSharedFolder(QStringLiteral("假期")));
    show();
    // Looks the row up by name on each call instead of keeping a pointer, so it does not depend on
    // the row item surviving the first alert.
    const auto cancelOnRow = [&] {
        QQuickItem *own = h().require(QStringLiteral("shareRow-假期"));
        h().hover(own);
        EXPECT_TRUE(waitUntil([&] { return childOf(own, "rowActions")->isVisible(); }));
        h().click(childOf(own, "cancelShareAction"));
    };
    cancelOnRow();
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("取消共享后，成员将无法查看「假期」")) != nullptr; }));
    h().writeVariants(QStringLiteral("FamilyShare-cancelAlert"), {}, {QStringLiteral("zh-Hans")});
    // A starting count and not zero, because creating the share beforehand may already have used
    // this path. Declining must leave the number unchanged.
    const size_t shares = count(QStringLiteral("/usershare/share"));
    h().click(named(QStringLiteral("取消")));
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
    // A request sent by mistake could start after the alert has closed, so events are run out
    // before the count is compared.
    settle();
    EXPECT_EQ(count(QStringLiteral("/usershare/share")), shares);

    cancelOnRow();
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("确定")) != nullptr; }));
    h().click(named(QStringLiteral("确定")));
    // The row's disappearance is the signal to wait for: by then the request has been answered and
    // the list has been updated, so the form and the toast can be read.
    settleUntil([&] { return h().item(QStringLiteral("shareRow-假期")) == nullptr; });
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/share")).value("share_opt"), "2");
    EXPECT_EQ(model().toastText(), QStringLiteral("已取消共享"));
}

TEST_F(FamilyShareScreenTest, TheGridCellsMenuAndTheQuitDialog)
{
    show();
    h().click(h().require(QStringLiteral("gridMode")));
    EXPECT_TRUE(model().gridMode());
    // The column header belongs to the list layout; its return at the end shows that switching
    // back restores it.
    EXPECT_FALSE(shown(QStringLiteral("shareColumns")));
    QQuickItem *cell = h().require(QStringLiteral("shareCell-家庭相册"));
    h().hover(cell);
    ASSERT_TRUE(waitUntil([&] { return childOf(cell, "cellActions")->isVisible(); }));
    h().writeVariants(QStringLiteral("FamilyShare-grid"), {}, {QStringLiteral("zh-Hans")});
    // The Menu key opens the cell's menu: open, save, manage, and leaving for a joined share.
    cell->forceActiveFocus();
    h().key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("quitShareMenu")); }));
    EXPECT_EQ(h().item(QStringLiteral("cancelShareMenu")), nullptr);
    h().writePng(QStringLiteral("FamilyShare-cellMenu"));
    h().click(h().require(QStringLiteral("quitShareMenu")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("quitShareDialog"); }));
    // Ticking this option is what the delete_file value of "1" in the request below stands for, so
    // it must happen before the confirmation.
    h().click(h().require(QStringLiteral("deleteMyFiles")));
    h().click(h().require(QStringLiteral("quitConfirm")));
    // The request is counted when sent; the toast follows its answer.
    settleUntil([&] {
        return count(QStringLiteral("/usershare/member")) >= 1 && !model().isLoading() &&
               model().toastText() == QStringLiteral("已退出共享");
    });
    const auto quit = lastItems(QStringLiteral("/usershare/member"));
    EXPECT_EQ(quit.value("action"), "quit");
    EXPECT_EQ(quit.value("delete_file"), "1");
    EXPECT_EQ(model().toastText(), QStringLiteral("已退出共享"));
    h().click(h().require(QStringLiteral("listMode")));
    EXPECT_TRUE(shown(QStringLiteral("shareColumns")));
}

TEST_F(FamilyShareScreenTest, AFolderOpensFreshEachTimeAndTheListToastShowsOverIt)
{
    show();
    screen().open(kFamily);
    h().settle();
    ShareDetailContainer *first = screen().detail();
    ASSERT_NE(first, nullptr);
    // Kept for the first visit only; after the folder is closed the test asks the screen for its
    // detail again.
    FamilyShareDetailViewModel *contents = first->model();
    // Files must be present as well as loading finished, because the flag alone could be read
    // before the first load begins.
    settleUntil([&] { return !contents->isLoading() && !contents->files().isEmpty(); });
    // Deeper and on another page, then back to the list and in again.
    first->enter(kYear);
    settleUntil([&] { return !contents->isLoading(); });
    EXPECT_EQ(contents->pathStack().size(), 2);
    EXPECT_TRUE(shown(QStringLiteral("detailEntries")));
    // Raised on the list's model while the folder covers the list, so the toast has to be drawn
    // above the contents.
    model().showToast(quorvel::UiText::key(QStringLiteral("已转存到我的网盘")), false);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareToast")); }));
    h().writeVariants(QStringLiteral("FamilyShare-contents-toast"), {}, {QStringLiteral("zh-Hans")});

    // Taken before leaving, so that the exact number of reloads caused by closing can be checked:
    // one more or one fewer than two fails the wait.
    const size_t lists = count(QStringLiteral("/usershare/list"));
    h().click(h().require(QStringLiteral("detailBack")));
    EXPECT_EQ(contents->pathStack().size(), 1) << "one level up first";
    h().click(h().require(QStringLiteral("detailBack")));
    EXPECT_FALSE(model().openedShare());
    // Two loads on every return (the close and the list's appearance), the rows once each.
    settleUntil([&] { return count(QStringLiteral("/usershare/list")) == lists + 2 && !model().isLoading(); });
    h().settle();
    EXPECT_EQ(screen().rows()->rowCount(), 2);
    int rows = 0;
    // The search serves as a walk over the window: returning false each time keeps it going past a
    // match, so that a duplicate row would be counted too.
    ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
        rows += item->objectName() == QStringLiteral("shareRow-家庭相册") && item->isVisible();
        return false;
    });
    EXPECT_EQ(rows, 1);

    screen().open(kFamily);
    h().settle();
    ASSERT_NE(screen().detail(), nullptr);
    // The first visit went down to a path of two levels; a path of one here shows that nothing of
    // it was carried over.
    EXPECT_EQ(screen().detail()->model()->pathStack().size(), 1);
    EXPECT_EQ(screen().detail()->model()->currentPage(), 1);
}

TEST_F(FamilyShareScreenTest, ClosingTheManageSheetAnyWayEndsTheManagement)
{
    show();
    QQuickItem *joined = h().require(QStringLiteral("shareRow-家庭相册"));
    h().hover(joined);
    ASSERT_TRUE(waitUntil([&] { return childOf(joined, "rowActions")->isVisible(); }));
    h().click(named(QStringLiteral("设置共享")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareManageSheet"); }));
    EXPECT_TRUE(model().isManaging());
    settleUntil([&] { return !model().membersLoading(); });
    // Switched on by hand so that closing the sheet has something to reset; left false, the last
    // check of this part would prove nothing.
    model().setShowWechatQR(true);
    h().key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
    EXPECT_FALSE(model().isManaging());
    EXPECT_FALSE(model().showWechatQR());

    // The close glyph, and a folder opened in its place.
    model().openManage(shareItem(kMine, kMineTop, QStringLiteral("我的共享"), FamilyShareKind::mine));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareManageSheet"); }));
    h().click(h().require(QStringLiteral("manageClose")));
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
    EXPECT_FALSE(model().isManaging());

    // Opened from the contents, over them.
    screen().open(kFamily);
    h().settle();
    h().click(h().require(QStringLiteral("detailManage")));
    ASSERT_TRUE(waitUntil([&] { return sheetName() == QStringLiteral("shareManageSheet"); }));
    // The sheet was opened from the folder's contents, so the share being managed must be the
    // opened one, not the own share managed just before.
    EXPECT_EQ(model().managing()->shareId, kFamily);
    h().key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !model().isManaging(); }));
}

TEST_F(FamilyShareScreenTest, EveryErrorShowsItsAlertAndAnyDismissalClearsIt)
{
    show();
    // Markup and a placeholder in the text must come through unchanged: named() compares the whole
    // string, so rendering the tags or filling in the %@ would leave nothing to find.
    model().setErrorMessageText(QStringLiteral("<b>网络错误</b> %@"));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("<b>网络错误</b> %@")) != nullptr; }));
    EXPECT_NE(named(QStringLiteral("提示")), nullptr);
    h().click(named(QStringLiteral("好")));
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
    EXPECT_FALSE(model().errorMessage());
    // The same text again is a second alert; Esc clears it too.
    model().setErrorMessageText(QStringLiteral("<b>网络错误</b> %@"));
    ASSERT_TRUE(waitUntil([&] { return host().shownCount() == 1; }));
    h().key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return host().shownCount() == 0; }));
    EXPECT_FALSE(model().errorMessage());

    // A failed load leaves the list and says why.
    scriptFailure(QStringLiteral("/usershare/list"), 50001, QStringLiteral("服务繁忙"));
    h().click(h().require(QStringLiteral("refreshShares")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("服务繁忙")) != nullptr; }));
    EXPECT_NE(h().item(QStringLiteral("shareRow-家庭相册")), nullptr);
    h().takeWarnings(); // the service's refusal, logged
}

} // namespace
} // namespace quorvel::test
