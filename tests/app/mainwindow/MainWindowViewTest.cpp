/*
 * Loads the shell's real QML pages, and a few small inline scenes, and checks them through object
 * names, pixel colours, accessible states and the models behind them. Most tests get a
 * MainWindowModel from the fixture, hand it to a ScreenHarness as the page's model, then act
 * through clicks, keys or model calls and let the scene settle before they look at it. Server
 * answers are scripted per path and have to be in place before the refresh that reads them. The
 * avatar cache is static and outlives a test, so the tests that count its entries or requests
 * clear it first.
 */
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/components/CachedAvatarImage.h"
#include "Quorvel/foundation/components/VipBadgeImages.h"
#include "Quorvel/shell/mainwindow/AccountViewModel.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QQmlProperty>
#include <QSignalSpy>

#include <functional>
#include <string_view>
#include <vector>

namespace quorvel::test {
namespace {

// The two paths for which the tests script answers: AccountViewModel::refreshSpace() reads the
// first, refresh() reads both.
const QString kSpacePath = QStringLiteral("/files/index_info");
const QString kProfilePath = QStringLiteral("/app/1.0/os_mac/2.3.1/user/base_info");
// Goes into the profile answer as the face address; the account test then waits until the picture
// behind it has loaded.
const QString kAvatar = QStringLiteral("https://www.zarn.example/avatars/demo.png");

// Builds the answer for the space path. The remaining bytes are derived, so used must not exceed
// total: spaceJson(91, 100, "91B", "100B") gives a total of 100, a use of 91 and a remainder of 9.
QByteArray spaceJson(qint64 used, qint64 total, const char *usedText, const char *totalText)
{
    // Each chained arg() fills the lowest marker number still left, so the order of the calls, not
    // the place of the markers, decides what goes where: total to %1, used to %2, the total's text
    // to %3, the remainder to %4, the used text to %5. Swapping two calls would silently swap the
    // values, and a text holding a marker such as %4 would be filled in by a later call.
    return QStringLiteral(R"({"state": true, "code": 0, "message": "", "data": {"space_info": {)"
                          R"("all_total": {"size": %1, "size_format": "%3"}, "all_remain": {"size": %4, "size_format": ""},)"
                          R"("all_use": {"size": %2, "size_format": "%5"}}}})")
        .arg(total)
        .arg(used)
        .arg(QString::fromUtf8(totalText))
        .arg(total - used)
        .arg(QString::fromUtf8(usedText))
        .toUtf8();
}

// Builds the answer for the profile path. Both arguments are pasted into the JSON as they are, so
// they must hold no quote or backslash.
QByteArray profileJson(const char *vip, const QString &avatar)
{
    // %1 stands twice, so one address serves as both the small and the medium face. The
    // two-argument arg() replaces in a single pass, which keeps percent signs in the address from
    // being taken for markers. The user_id is the number the account menu is later expected to
    // show.
    return QStringLiteral(R"({"state": true, "code": 0, "message": "", "data": {"user_id": 305419896,)"
                          R"("user_name": "演示用户", "face": {"face_s": "%1", "face_m": "%1"}, "vip": "%2", "mark3": 3}})")
        .arg(avatar, QString::fromUtf8(vip))
        .toUtf8();
}


// A player model that can be put into the window without reporting play history.
class TestAudioPlayerModel : public AudioPlayerModel {
public:
    // The co_return makes this a coroutine, so the caller gets a task that completes with nothing
    // done.
    QCoro::Task<void> reportPlayHistory() override { co_return; }
};

// Follows the sidebar through its states in one scene: capacity loading, normal and nearly full,
// badges, then mouse, keys and accessibility. The steps build on each other, as the chosen route
// and the focused row carry over from one block to the next.
TEST_F(MainWindowTest, SidebarShowsTheRoutesTheCapacityAndTheBadges)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainSidebar.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(220, 640)}));
    // The model is new and no space has been fetched yet, so the footer shows its loading state
    // until the first refreshSpace() below succeeds.
    EXPECT_TRUE(h.require(QStringLiteral("capacityLoading"))->isVisible());
    // item() answers null for a name that is not in the scene, which is the expected result here;
    // require() is for items that must exist.
    EXPECT_EQ(h.item(QStringLiteral("sidebarRow-uploadTest")), nullptr);
    h.writeVariants(QStringLiteral("MainSidebar-loading"));
    // Started downloads fly to the transfers entry: its rectangle in the window.
    EXPECT_EQ(w.transferFly()->targetRect, h.sceneRect(h.require(QStringLiteral("sidebarRow-transfer"))));

    // 1319413953331 of 6597069766656 bytes is a ratio of 0.2, well below the alarm limit, so the
    // bar is expected in the normal blue.
    script(kSpacePath, spaceJson(1319413953331, 6597069766656, "1.2TB", "6TB"));
    platform::runSync(w.screens().accountModel()->refreshSpace());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("capacityLoading"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("capacityText"))->property("text").toString(), QStringLiteral("1.2TB / 6TB"));
    // The point is in the fill's own coordinates. Two pixels from its corner lies within the fill
    // even when it covers just a fifth of the bar.
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("spaceBarFill")), QPointF(2, 2)).name(), QStringLiteral("#2777f8"));
    h.writeVariants(QStringLiteral("MainSidebar-normal"));

    // 91 of 100 is a ratio of 0.91. A ratio of exactly 0.9 does not alarm yet, so this is just
    // past the limit and the fill turns red.
    script(kSpacePath, spaceJson(91, 100, "91B", "100B"));
    platform::runSync(w.screens().accountModel()->refreshSpace());
    h.settle();
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("spaceBarFill")), QPointF(2, 2)).name(), QStringLiteral("#ff3b30"));
    h.writeVariants(QStringLiteral("MainSidebar-full"));

    // Badges: unfinished uploads plus downloads; running offline downloads only; none at 0.
    const auto badgeOf = [&](const QString &route) {
        // All badges carry the same object name, so the badge of a route is recognised by its
        // ancestors: from each badge the walk goes up the visual parents until it meets the row
        // named after the route.
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->objectName() != QStringLiteral("sidebarBadge"))
                return false;
            for (QQuickItem *p = item; p; p = p->parentItem()) {
                if (p->objectName() == QStringLiteral("sidebarRow-") + route)
                    return true;
            }
            return false;
        });
    };
    // A badge with nothing to count is hidden, not removed: the lookup still has to find it, since
    // the result is used without a null check.
    EXPECT_FALSE(badgeOf(QStringLiteral("transfer"))->isVisible());
    // 2 uploads and 1 download make the "3" expected on the transfer row.
    w.screens().transferModel()->setUnfinishedCounts(2, 1);
    // The four counts all differ (3 failed + 4 finished + 2 downloading = 9), so a badge bound to
    // the wrong one would show another number than the expected "2".
    w.screens().cloudModel()->setCounts({.total = 9, .failed = 3, .finished = 4, .downloading = 2});
    h.settle();
    ASSERT_TRUE(badgeOf(QStringLiteral("transfer"))->isVisible());
    // The number is read from the badge's first child, so the text has to stay first if the badge
    // gets more items.
    EXPECT_EQ(badgeOf(QStringLiteral("transfer"))->childItems().first()->property("text").toString(), QStringLiteral("3"));
    EXPECT_EQ(badgeOf(QStringLiteral("cloudDownload"))->childItems().first()->property("text").toString(),
              QStringLiteral("2"));
    h.writeVariants(QStringLiteral("MainSidebar-badges"));
    // White on the badges reads at 4.5 : 1 or better in both schemes.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        h.settle();
        // The contrast check covers the whole scene; the filter keeps the findings that name a
        // badge.
        EXPECT_EQ(h.contrastFaults().filter(QStringLiteral("sidebarBadge")), QStringList());
    }
    // The pixel colours compared further down are those of the light scheme.
    h.setScheme(ColorScheme::light);

    // Rows select their route; "扩容" opens the purchase centre on its space tab.
    h.click(h.require(QStringLiteral("sidebarRow-starred")));
    EXPECT_EQ(w.route(), SidebarRoute::starred);
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("sidebarRow-starred"))), QStringLiteral("星标文件"));

    // The sidebar is one Tab stop, the chosen row's (before, every row was one); Up and Down
    // move the keys between the rows and stop at the ends, Home and End go to them, and the row
    // the keys were left on is Tab's. Each row stays named and says whether it is chosen.
    const auto row = [&](const char *route) { return h.require(QStringLiteral("sidebarRow-") + QString::fromUtf8(route)); };
    // Uses findItem() as a plain walk: the predicate notes the rows that take Tab and answers
    // false each time, so the search never stops early and visits the whole tree. More than one
    // name in the result means more than one Tab stop.
    const auto tabStops = [&] {
        QStringList stops;
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->objectName().startsWith(QStringLiteral("sidebarRow-")) && item->activeFocusOnTab())
                stops << item->objectName();
            return false;
        });
        return stops;
    };
    EXPECT_EQ(tabStops(), QStringList{QStringLiteral("sidebarRow-starred")});
    QQuickItem *starred = row("starred");
    // The Tab reason makes this keyboard focus, the kind that shows a focus mark; the ring is then
    // checked on the row that Down reaches.
    starred->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Down);
    EXPECT_TRUE(row("tags")->hasActiveFocus());
    EXPECT_EQ(tabStops(), QStringList{QStringLiteral("sidebarRow-tags")}) << "the row the keys were left on";
    // The row the keys are on wears a ring in the accent; the chosen one its fill, without a ring:
    // the two read apart.
    const auto edge = [&](const char *route, qreal x) {
        // Reads the colour at half the row's height. A negative x counts from the right edge, so
        // -4 is four pixels inside it, and 1 is at the left edge where a ring would be drawn.
        QQuickItem *r = row(route);
        return h.pixel(r, QPointF(x < 0 ? r->width() + x : x, r->height() / 2)).name();
    };
    EXPECT_EQ(edge("tags", 1), QStringLiteral("#2777f8"));
    EXPECT_NE(edge("tags", -4), QStringLiteral("#eaf2ff")) << "the row the keys are on is not filled as chosen";
    EXPECT_EQ(edge("starred", 1), QStringLiteral("#eaf2ff")) << "the chosen row has no ring";
    h.key(Qt::Key_Up);
    EXPECT_TRUE(starred->hasActiveFocus());
    h.key(Qt::Key_End);
    QQuickItem *last = row("settings");
    EXPECT_TRUE(last->hasActiveFocus());
    h.key(Qt::Key_Down);
    EXPECT_TRUE(last->hasActiveFocus()) << "the footer's button is Tab's, not Down's";
    EXPECT_EQ(w.route(), SidebarRoute::starred) << "the keys move, Space or Return chooses";
    // Both rectangles are in window coordinates, so they can be compared although the row lies in
    // a scrolling list and the footer does not.
    EXPECT_GE(h.sceneRect(last).top(), 0);
    EXPECT_LE(h.sceneRect(last).bottom(), h.sceneRect(h.require(QStringLiteral("capacityFooter"))).top())
        << "the row the keys reached is scrolled into sight above the footer";
    h.key(Qt::Key_Home);
    EXPECT_TRUE(row("allFiles")->hasActiveFocus());
    h.key(Qt::Key_Up);
    EXPECT_TRUE(row("allFiles")->hasActiveFocus());
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Space);
    // Down went from the first row, allFiles, to the second, and Space chose it. This also fixes
    // the order of these two rows.
    EXPECT_EQ(w.route(), SidebarRoute::recentUpload);
    h.key(Qt::Key_End);
    h.key(Qt::Key_Return);
    EXPECT_EQ(w.route(), SidebarRoute::settings);
    // Choosing a row makes it the Tab stop as well, in place of the one the keys were left on
    // before.
    EXPECT_EQ(tabStops(), QStringList{QStringLiteral("sidebarRow-settings")});
    for (const char *route : {"allFiles", "tags", "settings"}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row(route));
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << route;
        EXPECT_TRUE(accessible->state().selectable) << route;
        // The state flags are bit-fields of a wider type, hence the cast to bool before the
        // comparison. Comparing with a string_view compares the characters; two char pointers
        // would be compared by address.
        EXPECT_EQ(bool(accessible->state().selected), route == std::string_view("settings")) << route;
    }
    h.click(starred);
    EXPECT_EQ(w.route(), SidebarRoute::starred);
    // At the largest text size the rows do not fit: the scroll bar says the list goes on.
    QQuickItem *bar = h.require(QStringLiteral("sidebarScrollBar"));
    EXPECT_FALSE(bar->isVisible()) << "none while every row fits";
    // The window keeps its 640 pixels of height while the larger text makes the rows taller, so
    // the list overflows.
    h.setFontLevel(4);
    h.settle();
    EXPECT_TRUE(bar->isVisible());
    h.setFontLevel(1);
    h.settle();
    h.click(h.require(QStringLiteral("capacityExpandButton")));
    // The fixture notes each tab asked for. Comparing the whole vector also proves that the click
    // asked once and that nothing earlier in the test did.
    EXPECT_EQ(purchaseTabs, std::vector{czk::PurchaseTab::space});
}

// Shows the toolbar button and the menu over one AccountViewModel and takes them through three
// states: no user yet, a member with a number, and the same user without an account number.
TEST_F(MainWindowTest, AccountButtonAndMenuWithAndWithoutUserAndSession)
{
    MainWindowModel &w = makeWindow();
    AccountViewModel *account = w.screens().accountModel();
    ScreenHarness h;
    // The menu takes the account number as a property of its own beside the model, so the scene
    // passes it on from the root, where the test can change it without touching the user. The
    // model property is required, so it has to be given when the scene is created.
    const QByteArray qml = R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: root
            required property AccountViewModel model
            property string accountNumber: ""
            color: Colors.windowBackground
            implicitWidth: 300
            implicitHeight: column.implicitHeight + 24
            Column {
                id: column
                x: 12; y: 12
                spacing: 12
                AccountToolbarView { model: root.model }
                Rectangle {
                    width: menu.width; height: menu.implicitHeight
                    radius: 12
                    color: Colors.surface
                    border.width: 1
                    border.color: Colors.outline
                    AccountMenuView { id: menu; objectName: "menu"; model: root.model; accountNumber: root.accountNumber }
                }
            }
        })";
    ASSERT_TRUE(h.loadQml(qml, {{"model", QVariant::fromValue(account)}}));
    // Without a profile the menu shows its loading text and the button falls back to a generic
    // accessible name; once the user is known the button is named after them.
    EXPECT_EQ(h.require(QStringLiteral("accountMenuName"))->property("text").toString(), QStringLiteral("加载中…"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("accountButton"))), QStringLiteral("账户"));
    EXPECT_TRUE(h.require(QStringLiteral("vipBadgePlain"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("accountMenuSpace"))->isVisible());
    h.writeVariants(QStringLiteral("AccountMenu-nouser"));

    // Both answers are scripted first, because refresh() asks for the profile and the space in one
    // go.
    script(kProfilePath, profileJson("年费VIP", kAvatar));
    script(kSpacePath, spaceJson(1319413953331, 6597069766656, "1.2TB", "6TB"));
    platform::runSync(account->refresh());
    h.root()->setProperty("accountNumber", QString::number(kDemoUserId));
    // refresh() ends before the picture is there, since the avatar is fetched from its own address
    // afterwards. The image item is looked up anew each round and may not exist yet, hence the
    // null check.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        auto *avatar = ScreenHarness::findItem(h.window(), [](QQuickItem *i) { return i->objectName() == "avatarImage"; });
        return avatar && avatar->property("hasImage").toBool();
    }));
    EXPECT_EQ(h.require(QStringLiteral("accountMenuNumber"))->property("text").toString(),
              QStringLiteral("Zarn账号_305419896"));
    EXPECT_TRUE(h.require(QStringLiteral("accountMenuSpace"))->isVisible());
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("accountButton"))), QStringLiteral("演示用户"));
    h.writeVariants(QStringLiteral("AccountMenu-member"));

    // The model still has its user here; an empty number alone has to hide the line.
    h.root()->setProperty("accountNumber", QString());
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("accountMenuNumber"))->isVisible());
    h.writeVariants(QStringLiteral("AccountMenu-nosession"));

    // The commands answer through the menu's signals.
    QObject *menu = h.object(QStringLiteral("menu"));
    // The menu is known here just as a QObject whose signals are declared in QML, so the spies are
    // connected by signature text, which must match the signal's parameters exactly. They have to
    // exist before the clicks, as a spy records nothing from earlier.
    QSignalSpy buy(menu, SIGNAL(buyVIP(QString)));
    QSignalSpy settings(menu, SIGNAL(openSettings()));
    QSignalSpy logout(menu, SIGNAL(logout()));
    h.click(h.require(QStringLiteral("accountMenuExpand")));
    h.click(h.require(QStringLiteral("accountMenuBuyVIP")));
    h.click(h.require(QStringLiteral("accountMenuSettings")));
    h.click(h.require(QStringLiteral("accountMenuLogout")));
    // Stops the test on a wrong size, as the next lines index both entries.
    ASSERT_EQ(buy.size(), 2);
    // Two buttons share the buyVIP signal and differ in its argument: expanding the space sends
    // "space", buying a membership sends an empty string.
    EXPECT_EQ(buy[0][0].toString(), QStringLiteral("space"));
    EXPECT_EQ(buy[1][0].toString(), QString());
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(logout.size(), 1);
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("accountMenuLogout"))), QStringLiteral("退出登录"));
    EXPECT_EQ(ScreenHarness::accessibleRole(h.require(QStringLiteral("accountMenuLogout"))), QAccessible::MenuItem);
}

// Checks the mapping from a label to a picture name as plain functions first, then draws a column
// of badges, one without a label and one without a matching keyword.
TEST(VipBadge, KeywordsPickThePictureOrTheCapsule)
{
    // The keywords overlap, so their order matters. "超级年费VIP" holds both 超级 and 年费 and must give
    // the combined picture; testing for either word alone first would give the picture of "超级VIP"
    // or "年费VIP". Some words share a picture: 尝鲜 with 试用, and 原石 with 宝石. A null image means that
    // no keyword matches.
    const struct {
        const char *label;
        const char *image;
    } cases[] = {
        {"长期VIP", "vip_longterm_vip_small"},      {"超级年费VIP", "vip_annual_vip_super_small"},
        {"超级VIP", "vip_super_vip_small"},        {"年费VIP", "vip_annual_vip_small"},
        {"尝鲜VIP", "vip_trial_vip_small"},        {"试用会员", "vip_trial_vip_small"},
        {"原石会员", "vip_gemstone_member_small"}, {"宝石会员", "vip_gemstone_member_small"},
        {"Gold member", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VipBadgeImages::imageName(QString::fromUtf8(c.label)),
                  c.image ? std::optional(QString::fromLatin1(c.image)) : std::nullopt)
            << c.label;
    }
    // A 60 × 20 picture at 14 points is 42 wide; a missing one has no width.
    EXPECT_DOUBLE_EQ(VipBadgeImages::imageWidth(QStringLiteral("vip_annual_vip_small"), 14), 42);
    // Zero instead of a failure, so a layout that reserves this width leaves no gap for a picture
    // that is not there.
    EXPECT_EQ(VipBadgeImages::imageWidth(QStringLiteral("vip_not_there"), 14), 0);

    ScreenHarness h;
    const QByteArray qml = R"(
        import QtQuick
        import Quorvel
        Rectangle {
            color: Colors.windowBackground
            implicitWidth: 160
            implicitHeight: column.implicitHeight + 16
            Column {
                id: column
                x: 8; y: 8
                spacing: 6
                VipBadge { objectName: "none" }
                VipBadge { vipName: "长期VIP" }
                VipBadge { vipName: "超级年费VIP" }
                VipBadge { vipName: "月费VIP" }
                VipBadge { vipName: "尝鲜VIP" }
                VipBadge { objectName: "capsule"; vipName: "Gold member" }
            }
        })";
    ASSERT_TRUE(h.loadQml(qml));
    // A badge without any label still takes up room, as it shows its plain form.
    EXPECT_EQ(h.require(QStringLiteral("none"))->property("implicitWidth").toDouble() > 0, true);
    EXPECT_TRUE(h.require(QStringLiteral("vipBadgeCapsule"))->isVisible() ||
                h.item(QStringLiteral("capsule"))->property("imageName").toString().isEmpty());
    h.writeVariants(QStringLiteral("VipBadge"));
}

// Counts the requests that reach the server for two addresses, one that answers with a picture and
// one that does not, to tell a cached answer from a new fetch.
TEST_F(MainWindowTest, CachedAvatarLoadsOncePerAddressAndNeverCachesAnErrorPage)
{
    makeEnvironment();
    // A picture left by an earlier test would be shown without a request and make the counts below
    // wrong.
    CachedAvatarImage::clearCache();
    const QUrl good(QStringLiteral("https://www.zarn.example/avatars/cache-test.png"));
    const QUrl missing(QStringLiteral("https://www.zarn.example/avatars/missing.png"));
    const auto count = [&](const QString &name) { return requestsTo(QStringLiteral("/avatars/") + name).size(); };

    CachedAvatarImage first;
    first.setUrl(good);
    ASSERT_TRUE(waitUntil([&] { return first.hasImage(); }));
    EXPECT_EQ(count(QStringLiteral("cache-test.png")), 1u);
    // A second view of the same address shows the picture at once and asks nothing.
    CachedAvatarImage second;
    second.setUrl(good);
    // Checked before the event loop runs again: a cached picture has to be set within setUrl()
    // itself. Settling afterwards gives an unwanted request time to show up in the count.
    EXPECT_TRUE(second.hasImage());
    settle();
    EXPECT_EQ(count(QStringLiteral("cache-test.png")), 1u);

    // An HTML error page: no picture, nothing cached, the next view asks again.
    CachedAvatarImage broken;
    broken.setUrl(missing);
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("missing.png")) == 1u; }));
    // The wait above ends when the request has been counted, which may be before its answer is
    // handled. Without this the checks below could pass just because nothing had arrived yet.
    settle();
    EXPECT_FALSE(broken.hasImage());
    EXPECT_FALSE(CachedAvatarImage::cache().contains(missing));
    CachedAvatarImage again;
    again.setUrl(missing);
    // A second request proves that the failure was not remembered either.
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("missing.png")) == 2u; }));

    // No address: the placeholder.
    first.setUrl(QUrl());
    EXPECT_FALSE(first.hasImage());

    // A sign-out empties the cache: the next account's views fetch their own pictures.
    ASSERT_TRUE(CachedAvatarImage::cache().contains(good));
    // The picture was just seen in the cache, so finding it empty afterwards is the work of the
    // sign-out.
    env().logout(false);
    settle();
    EXPECT_TRUE(CachedAvatarImage::cache().isEmpty());
    // The byte count is checked beside the entries: one that stayed high would make later pictures
    // be dropped too early.
    EXPECT_EQ(CachedAvatarImage::cacheBytes(), 0);
}

// The cache keeps at most its bound of decoded pictures, the newest ones: a run that meets
// many faces (contact lists, shares) does not keep every one.
TEST(CachedAvatarCache, KeepsTheNewestPicturesWithinItsBound)
{
    // The numbers below hold just for a cache that starts empty.
    CachedAvatarImage::clearCache();
    QImage picture(1024, 1024, QImage::Format_ARGB32_Premultiplied); // 4 MiB decoded
    picture.fill(Qt::red);
    const auto address = [](int i) { return QUrl(QStringLiteral("https://avatars.zarn.example/%1.png").arg(i)); };
    // The whole number of these pictures that fits; the division rounds down, so fit pictures
    // never exceed the bound.
    const qint64 fit = CachedAvatarImage::kCacheBytes / picture.sizeInBytes();
    // Three more than fit, with the addresses 0 to fit + 2. Storing the last three drops 0, 1 and
    // 2, so 3 is the oldest one left. With room for 16, say, 0 to 18 are stored and 3 to 18 stay.
    for (int i = 0; i < fit + 3; ++i)
        CachedAvatarImage::store(address(i), picture);
    EXPECT_LE(CachedAvatarImage::cacheBytes(), CachedAvatarImage::kCacheBytes);
    EXPECT_EQ(CachedAvatarImage::cache().size(), fit);
    EXPECT_FALSE(CachedAvatarImage::cache().contains(address(2))) << "the oldest go first";
    EXPECT_TRUE(CachedAvatarImage::cache().contains(address(3)));
    EXPECT_TRUE(CachedAvatarImage::cache().contains(address(int(fit) + 2)));
    // Stored again, a picture counts once, as the newest.
    CachedAvatarImage::store(address(3), picture);
    // Storing 3 again made 4 the oldest. This new address needs room for one picture, so 4 goes
    // and 3 stays.
    CachedAvatarImage::store(address(1000), picture);
    EXPECT_TRUE(CachedAvatarImage::cache().contains(address(3)));
    EXPECT_FALSE(CachedAvatarImage::cache().contains(address(4)));
    // Had the repeated picture been charged twice, the byte count would be one picture above the
    // number of entries times their size.
    EXPECT_EQ(CachedAvatarImage::cacheBytes(), CachedAvatarImage::cache().size() * picture.sizeInBytes());
    // One picture larger than the bound is kept alone, as the one just shown.
    QImage huge(4200, 4200, QImage::Format_ARGB32_Premultiplied);
    // 4200 × 4200 pixels at 4 bytes are 70,560,000 bytes. The pixels are never set, as just the
    // size counts here.
    CachedAvatarImage::store(address(2000), huge);
    EXPECT_EQ(CachedAvatarImage::cache().size(), 1);
    // Leaves no pictures behind for tests that run later in the same process.
    CachedAvatarImage::clearCache();
}

// Walks through what can lie over the split view: the account menu, the full audio player and the
// forced-logout card. For each it checks what is shown, what is kept from input, and that the
// window is back as it was afterwards.
TEST_F(MainWindowTest, TheWindowsLayersMenuAndPlayerFrame)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    // Takes the window's close click, so that handleCloseClick() below can play the part of the ×
    // while the player is open.
    auto *interceptor = new WindowCloseInterceptor(h.window());
    // The test calls no refresh itself: the loaded window fetches the profile and the space on its
    // own, and the pictures need both.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return w.screens().accountModel()->hasSpace() && w.screens().accountModel()->hasUser();
    }));
    h.writeVariants(QStringLiteral("MainWindow"));

    // The account button toggles the menu; a click outside hides it and reaches nothing below.
    h.click(h.require(QStringLiteral("accountButton")));
    EXPECT_TRUE(w.showAccountMenu());
    EXPECT_TRUE(h.require(QStringLiteral("accountMenuCard"))->isVisible());
    h.writeVariants(QStringLiteral("MainWindow-accountMenu"));
    h.click(h.require(QStringLiteral("sidebarRow-tags")));
    EXPECT_FALSE(w.showAccountMenu());
    // The click landed on the tags row but just closed the menu; the route has not moved.
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    // Something else that takes the keys (a dialog opening over the window) closes it too.
    h.click(h.require(QStringLiteral("accountButton")));
    ASSERT_TRUE(w.showAccountMenu());
    h.require(QStringLiteral("sidebarRow-starred"))->forceActiveFocus();
    h.settle();
    EXPECT_FALSE(w.showAccountMenu());
    EXPECT_FALSE(h.require(QStringLiteral("accountMenuCard"))->isVisible());

    // Ctrl+\ toggles the sidebar; with Shift or Alt it is another key.
    h.key(Qt::Key_Backslash, Qt::ControlModifier | Qt::ShiftModifier);
    h.key(Qt::Key_Backslash, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(w.sidebarVisible());
    h.key(Qt::Key_Backslash, Qt::ControlModifier);
    EXPECT_FALSE(w.sidebarVisible());
    h.click(h.require(QStringLiteral("sidebarToggleButton")));
    EXPECT_TRUE(w.sidebarVisible());

    // The full audio player: dark frame, no toolbar, no input below, the close button closes it.
    TestAudioPlayerModel player;
    // The coordinator is handed a pointer to a local object. The close click below takes the model
    // out again before the object goes out of scope.
    w.audioPlayer()->present(&player);
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("mainToolbar"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("mainSplitView"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("mainSplitView"))->isVisible())
        << "under the player's opaque view: screen readers find no file list there";
    EXPECT_TRUE(h.root()->property("playerChromeApplied").toBool());
    // While the player is up, the close click is overridden: it ends the player and leaves the
    // window open. The override has to go with the player, or the next × would not close the
    // window.
    EXPECT_TRUE(interceptor->hasCloseOverride());
    interceptor->handleCloseClick();
    h.settle();
    EXPECT_FALSE(w.audioPlayer()->hasModel());
    EXPECT_FALSE(interceptor->hasCloseOverride());
    EXPECT_TRUE(h.require(QStringLiteral("mainToolbar"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("mainSplitView"))->isVisible());
    EXPECT_FALSE(h.root()->property("playerChromeApplied").toBool());

    // The forced-logout card lies over the split view.
    env().setSessionKicked(true);
    // The card fades in with its parent, so being visible is not enough: the picture is taken once
    // the opacity has reached 1.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return h.require(QStringLiteral("forceLogoutOverlay"))->isVisible() &&
               h.require(QStringLiteral("forceLogoutOverlay"))->parentItem()->opacity() == 1;
    }));
    h.writeVariants(QStringLiteral("MainWindow-forcedLogout"));
    h.click(h.require(QStringLiteral("forceLogoutCancel")));
    // Cancel takes the card away and clears the flag, but does not sign the user out.
    EXPECT_FALSE(env().sessionKicked());
    EXPECT_TRUE(env().hasSession());
}

// A web page's download link with the download folder on a full disk: Return on "开始下载" closes
// the sheet and the window tells why, in the interface's language, while the transfers list the
// failed task.
TEST_F(MainWindowTest, AWebDownloadTheDiskCannotTakeIsToldInTheWindow)
{
    // The delegate holds the queue of web downloads that the window empties when the event tells
    // it to.
    AppDelegate &links = makeDelegate();
    MainWindowModel &w = makeWindow();
    // A disk with 0 bytes free, set before any download starts, so that the engine refuses the
    // task whatever the size of the file.
    env().downloadEngine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    QQuickItem *refusal = h.require(QStringLiteral("windowToast"));
    ASSERT_NE(refusal, nullptr);
    // Searched for below windowToast, so that a toast of the same name elsewhere in the window is
    // not taken for this one.
    QQuickItem *toast = refusal->findChild<QQuickItem *>(QStringLiteral("shareToast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isVisible());

    // The link asks for file2.txt; Return on "开始下载" once its sheet shows.
    const auto startFromTheLink = [&] {
        // The request is queued before the event is sent, because the event carries no data and
        // its receiver looks into the queue.
        links.pendingWebDownloads << czk::WebDownloadScheme::Request{kDemoUserId, {{QStringLiteral("pc54741002"), QStringLiteral("file2.txt")}}, {}};
        emit env().events().webDownloadRequested();
        // The sheet opens some time after the event. The result is returned instead of asserted,
        // as ASSERT_* can be used just in functions that return void; the callers assert it.
        const bool shown = h.settleUntil([&] {
            QQuickItem *start = h.item(QStringLiteral("webDownloadStart"));
            return start && start->isVisible();
        });
        // Pressed with no sheet up, Return would go to whatever has the keys in the window.
        if (shown)
            h.key(Qt::Key_Return);
        return shown;
    };
    ASSERT_TRUE(startFromTheLink());
    // Waits for the name as well as for the visibility, since the name is what a screen reader is
    // given.
    ASSERT_TRUE(h.settleUntil([&] { return toast->isVisible() && h.accessibleName(toast) == QStringLiteral("磁盘空间不足"); }));
    EXPECT_EQ(h.item(QStringLiteral("webDownloadStart")), nullptr) << "the sheet has closed";
    // The engine files the task under the pick code from the link.
    const std::optional<czk::DownloadTaskState> task = env().downloadEngine().task(QStringLiteral("pc54741002"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->status, czk::DownloadTaskState::Status::failed);
    h.settleAnimations();
    h.writePng(QStringLiteral("MainWindow-webDownloadRefused"));
    // The language changes while the toast is still up, so its text has to follow rather than stay
    // as it was when shown.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.accessibleName(toast), czk::AppLanguageBundle::localized(QStringLiteral("磁盘空间不足")));
    // Rules out a missing translation: if the lookup gave the key back, the comparison above would
    // pass with the Chinese text still showing.
    EXPECT_NE(h.accessibleName(toast), QStringLiteral("磁盘空间不足"));
    // It leaves by itself.
    advance(ToastMessage::kErrorDuration + 0.1);
    EXPECT_TRUE(h.settleUntil([&] { return !toast->isVisible(); }));

    // Gone, it keeps no name: the same refusal shown again is a new name on the bus, which a screen
    // reader announces (the bus tells a toast by its name's change).
    EXPECT_EQ(h.accessibleName(toast), QString());
    // The same link and the same full disk again. The interface is still in English, so the
    // translated text is expected this time.
    ASSERT_TRUE(startFromTheLink());
    EXPECT_TRUE(h.settleUntil([&] {
        return toast->isVisible() && h.accessibleName(toast) == czk::AppLanguageBundle::localized(QStringLiteral("磁盘空间不足"));
    }));
}

// The keys go back to what had them in the window when the full audio player leaves, closed by
// the window's × or by Esc, with its focus mark when it showed one (before, nothing had them).
TEST_F(MainWindowTest, TheKeysGoBackWhenTheAudioPlayerCloses)
{
    // Opens and closes the player once for each way of closing it, starting from the same focused
    // sidebar row.
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    auto *interceptor = new WindowCloseInterceptor(h.window());
    h.settle();
    QQuickItem *opener = h.require(QStringLiteral("sidebarRow-starred"));
    // Each entry pairs a name for the failure messages with the action. The lambdas hold
    // references to the harness and the interceptor, which live until the end of the test.
    const std::vector<std::pair<const char *, std::function<void()>>> closes = {
        {"the window's ×", [&] { interceptor->handleCloseClick(); }},
        {"Esc", [&] { h.key(Qt::Key_Escape); }},
    };
    for (const auto &[how, close] : closes) {
        // Focus given for the Tab reason shows a mark, and that mark has to come back with the
        // keys; the visualFocus check below depends on it.
        opener->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(opener->hasActiveFocus());
        // A new model for each round. It must be out of the coordinator before the round ends and
        // destroys it, which the assertion on hasModel() makes sure of.
        TestAudioPlayerModel player;
        w.audioPlayer()->present(&player);
        h.settle();
        ASSERT_TRUE(w.isAudioPlayerExpanded());
        EXPECT_FALSE(opener->hasActiveFocus()) << "the player has the keys";
        // Calls the action from the table, bound to this name by the loop.
        close();
        h.settle();
        ASSERT_FALSE(w.audioPlayer()->hasModel()) << how;
        EXPECT_TRUE(opener->hasActiveFocus()) << how << ": the keys are on "
            << (h.window()->activeFocusItem() ? h.window()->activeFocusItem()->metaObject()->className() : "nothing");
        EXPECT_TRUE(opener->property("visualFocus").toBool()) << how;
        // Focus inside the scene and the focus told to assistive tools are two things, so the
        // second is checked by itself.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(opener);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().focused) << how << ": screen readers are told where the keys are";
    }
}

// Each route shows the page it names and no other; the placeholder shows for none of today's
// routes, which all name a page.
TEST_F(MainWindowTest, EachRouteShowsThePageItNamesAlone)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    // A set, so that a page named by several routes is looked at once per round.
    QSet<QString> pages{kPlaceholderPage};
    for (SidebarRoute route : kAllSidebarRoutes)
        pages.insert(pageName(route));
    // A page loader is shown with its item; the placeholder page by its visibility.
    const auto shown = [&](const QString &page) {
        // A page loader has an "item" property, null until its page exists, and counts as shown
        // when that is filled. On a plain item the property is missing and the variant invalid, so
        // visibility alone decides.
        QQuickItem *item = h.require(page);
        const QVariant loaded = item->property("item");
        return item->isVisible() && (!loaded.isValid() || loaded.value<QQuickItem *>() != nullptr);
    };
    for (SidebarRoute route : kAllSidebarRoutes) {
        w.setRoute(route);
        h.settle();
        EXPECT_EQ(w.routePage(), pageName(route));
        EXPECT_NE(pageName(route), kPlaceholderPage) << toRaw(route).toStdString();
        // Goes over all pages, not just the wanted one, so a page left showing from the route
        // before is found too.
        for (const QString &page : pages)
            EXPECT_EQ(shown(page), page == pageName(route)) << toRaw(route).toStdString() << " " << page.toStdString();
    }
}

// Loads the card by itself, without properties, to see the default text, and then gives it a
// message from outside.
TEST(ForceLogoutOverlay, ShowsTheServersTextOrTheDefault)
{
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/login/ForceLogoutOverlay.qml")), {}, {.size = QSize(760, 460)}));
    EXPECT_TRUE(h.require(QStringLiteral("forceLogoutMessage"))->property("text").toString().startsWith(
        QStringLiteral("当前设备已下线。")));
    EXPECT_EQ(h.require(QStringLiteral("forceLogoutCard"))->width(), 520);
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("forceLogoutRelogin")), QPointF(8, 8)).name(), QStringLiteral("#0863f7"));
    h.writeVariants(QStringLiteral("ForceLogoutOverlay"));
    // The card acts on nothing itself; its two buttons are told to the owner as signals of the
    // root item.
    QSignalSpy relogin(h.root(), SIGNAL(relogin()));
    QSignalSpy cancel(h.root(), SIGNAL(cancel()));
    h.click(h.require(QStringLiteral("forceLogoutRelogin")));
    h.click(h.require(QStringLiteral("forceLogoutCancel")));
    EXPECT_EQ(relogin.size(), 1);
    EXPECT_EQ(cancel.size(), 1);
    h.root()->setProperty("message", QStringLiteral("你的账号在另一台设备登录"));
    // Compared in full, where the default was checked by its beginning: the given message replaces
    // the default and is not added to it.
    EXPECT_EQ(h.require(QStringLiteral("forceLogoutMessage"))->property("text").toString(),
              QStringLiteral("你的账号在另一台设备登录"));
}

// Every popup the files page opens from its toolbar and path bar works by the keys, opened by
// the keys or by a click.
TEST_F(MainWindowTest, EveryPopupOfTheFilesPageWorksByTheKeys)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    h.settle();
    // Faults are gathered over the whole sweep and compared at the end, so one broken popup does
    // not hide the others.
    QStringList seen, faults;
    for (QQuickItem *trigger : h.popupTriggers()) {
        seen << ScreenHarness::accessibleName(trigger);
        // Every trigger is tried twice, since a popup opened by a click has to take the keys just
        // as one opened by them does.
        for (const bool byKeys : {true, false})
            faults << h.popupKeyFaults(trigger, byKeys);
    }
    // Guards the sweep itself: if popupTriggers() found nothing, the list of faults would be empty
    // and the test would pass without having tried a popup.
    for (const char *trigger : {"账户", "更多（排序筛选）", "新建", "窗格布局", "每页200个"})
        EXPECT_TRUE(seen.join(u' ').contains(QString::fromUtf8(trigger))) << trigger << " was not swept";
    EXPECT_EQ(faults, QStringList()) << seen.join(u", ").toStdString();
}

} // namespace
} // namespace quorvel::test
