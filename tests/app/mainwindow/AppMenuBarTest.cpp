#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/foundation/ui/FilesMenuAction.h"
#include "Quorvel/foundation/chrome/SidebarToggleIconInstaller.h"
#include "Quorvel/shell/mainwindow/AppMenuCommands.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"

#include <QAccessible>
#include <QKeySequence>
#include <QQuickItem>

namespace quorvel::test {
namespace {

TEST_F(MainWindowTest, MenusNeedASessionAndCarryTheirShortcuts)
{
    makeEnvironment();
    AppMenuCommands commands(env());
    ScreenHarness h;
    ASSERT_TRUE(h.loadQml(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Quorvel
        Item {
            required property AppMenuCommands commands
            implicitWidth: 600
            implicitHeight: 40
            AppMenuBar { objectName: "bar"; commands: parent.commands; width: parent.width }
        })", {{"commands", QVariant::fromValue(&commands)}}));
    const struct {
        const char *name;
        const char *shortcut;
        bool needsSession;
    } items[] = {
        {"openSettings", "Ctrl+,", false}, {"checkForUpdate", "", false},   {"newFolder", "Ctrl+Shift+N", true},
        {"upload", "Ctrl+U", true},        {"goUp", "Ctrl+Up", true},      {"focusSearch", "Ctrl+F", true},
        {"refresh", "Ctrl+R", true},       {"open", "Ctrl+Down", true},    {"share", "Ctrl+Shift+S", true},
        {"download", "Ctrl+D", true},      {"moveTo", "Ctrl+Shift+M", true}, {"copyTo", "Ctrl+Shift+C", true},
        {"toggleStar", "Ctrl+Shift+B", true}, {"toggleTop", "Ctrl+Shift+P", true}, {"toggleHide", "Ctrl+Shift+H", true},
        {"familyShare", "Ctrl+Alt+S", true}, {"rating", "Ctrl+Shift+E", true}, {"label", "Ctrl+Shift+L", true},
        {"remark", "Ctrl+Shift+K", true},  {"toggleShortcutPin", "Ctrl+Shift+F", true},
        {"rename", "Ctrl+Shift+R", true},  {"properties", "Ctrl+I", true}, {"toggleSidebar", "Ctrl+B", true},
        {"viewList", "Ctrl+1", true},      {"viewGrid", "Ctrl+2", true},   {"switchAccount", "", true},
        {"openHelp", "", false},           {"openContact", "", false},     {"shortcutHelp", "Ctrl+/", true},
    };
    // A file command is enabled only while the file list listening for the commands can carry it
    // out (on another page none listens: nothing to move with nothing selected).
    const QObject fileList;
    const auto check = [&](bool signedIn, const QList<FilesMenuAction> &actable = {}) {
        for (const auto &item : items) {
            QObject *action = h.object(QStringLiteral("menu-") + QLatin1String(item.name));
            ASSERT_NE(action, nullptr) << item.name;
            const auto command = filesMenuActionFromRaw(QString::fromLatin1(item.name));
            const bool enabled = command ? signedIn && actable.contains(*command) : signedIn || !item.needsSession;
            EXPECT_EQ(action->property("enabled").toBool(), enabled) << item.name << " signed in " << signedIn;
            EXPECT_EQ(QKeySequence(action->property("shortcut").toString()),
                      QKeySequence(QString::fromLatin1(item.shortcut)))
                << item.name;
        }
    };
    check(false);
    // Quitting the program has words of its own, apart from the "退出" that leaves a shared folder.
    for (const auto &[language, title] : {std::pair{"en", "Quit Quorvel"}, std::pair{"zh-Hant", "結束 Quorvel"}}) {
        h.setLanguage(QString::fromLatin1(language));
        EXPECT_EQ(h.object(QStringLiteral("menu-quit"))->property("text").toString(), QString::fromUtf8(title)) << language;
    }
    h.setLanguage(QStringLiteral("zh-Hans"));

    std::vector<FilesMenuAction> posted;
    QObject context;
    QObject::connect(&env().events(), &AppEvents::filesMenuActionTriggered, &context,
                     [&](FilesMenuAction action) { posted.push_back(action); });
    // Signed out the file commands and their shortcuts do nothing.
    commands.post(QStringLiteral("refresh"));
    h.key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(posted.empty());

    env().events().setFilesMenuActable(&fileList, {FilesMenuAction::refresh, FilesMenuAction::copyTo});
    h.settle();
    check(false, {FilesMenuAction::refresh, FilesMenuAction::copyTo});
    logIn();
    h.settle();
    check(true, {FilesMenuAction::refresh, FilesMenuAction::copyTo});
    // Another list that stopped listening leaves the commands of the one that listens.
    const QObject otherList;
    env().events().clearFilesMenuActable(&otherList);
    h.settle();
    check(true, {FilesMenuAction::refresh, FilesMenuAction::copyTo});
    env().events().clearFilesMenuActable(&fileList);
    h.settle();
    check(true);
    env().events().setFilesMenuActable(&fileList, {FilesMenuAction::copyTo});
    h.settle();
    QMetaObject::invokeMethod(h.object(QStringLiteral("menu-copyTo")), "trigger");
    commands.post(QStringLiteral("toggleStar"));
    commands.post(QStringLiteral("ToggleStar"));
    EXPECT_EQ(posted, (std::vector{FilesMenuAction::copyTo, FilesMenuAction::toggleStar}));

    // Help: the page each time it is asked for, with its title.
    std::vector<std::pair<QString, QUrl>> pages;
    QObject::connect(&env().events(), &AppEvents::webPageRequested, &context,
                     [&](const QString &title, const QUrl &url) { pages.emplace_back(title, url); });
    commands.openHelp();
    commands.openHelp();
    commands.openContact();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].first, QStringLiteral("使用帮助"));
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_EQ(pages[0].second.path(), QStringLiteral("/life/help"));
    EXPECT_EQ(pages[2].second.path(), QStringLiteral("/life/help/contact"));

    // 悬浮球菜单 is there while the ball shows (that it opens the ball's menu is an end-to-end case:
    // a menu shown offscreen warns that it cannot take the keyboard).
    QObject *ballItem = h.object(QStringLiteral("menu-ballMenu"));
    ASSERT_NE(ballItem, nullptr);
    EXPECT_FALSE(ballItem->property("enabled").toBool()) << "no ball yet";
    FloatingUploadBallController &ball = env().floatingUploadBall();
    ball.blendsTranslucency = [] { return true; };
    ball.setAvailable(true);
    ball.applyMode(FloatingBallDisplayMode::always);
    h.settle();
    ASSERT_TRUE(ball.isPanelShown());
    EXPECT_TRUE(ballItem->property("enabled").toBool());
    ball.applyMode(FloatingBallDisplayMode::off);
    h.settle();
    EXPECT_FALSE(ballItem->property("enabled").toBool());

    // Switching accounts signs out and keeps the saved login.
    storeSavedLogin(kDemoUserId);
    commands.switchAccount();
    settle();
    EXPECT_FALSE(env().hasSession());
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount).has_value());
}

// The menu bar across a window of the window's colours.
constexpr const char *kMenuBarInAWindow = R"(
    import QtQuick
    import Quorvel
    Rectangle {
        required property AppMenuCommands commands
        implicitWidth: 640
        implicitHeight: 600
        color: Colors.windowBackground
        AppMenuBar { objectName: "bar"; commands: parent.commands; width: parent.width }
    })";

TEST_F(MainWindowTest, MenuBarOpensAndClosesItsMenusAndDrawsInTheWindowsColours)
{
    makeEnvironment();
    AppMenuCommands commands(env());
    ScreenHarness h;
    ASSERT_TRUE(h.loadQml(kMenuBarInAWindow, {{"commands", QVariant::fromValue(&commands)}}));
    QQuickItem *fileTitle = h.require(QStringLiteral("menuTitle-fileMenu"));
    QObject *fileMenu = h.object(QStringLiteral("fileMenu"));
    ASSERT_NE(fileMenu, nullptr);
    const auto open = [](QObject *menu) { return menu->property("visible").toBool(); };
    const auto titleColour = [&] {
        h.unhover();
        return h.pixel(fileTitle, QPointF(3, 3)).name();
    };
    const QString idle = titleColour();

    // Screen readers are told each title as a menu item of the bar, named by its text; a press
    // from them opens its menu as a click does.
    for (const char *name : {"appMenu", "fileMenu", "operationMenu", "viewMenu", "accountMenu", "helpMenu"}) {
        QQuickItem *title = h.require(QStringLiteral("menuTitle-") + QLatin1String(name));
        EXPECT_EQ(ScreenHarness::accessibleRole(title), QAccessible::MenuItem) << name;
        EXPECT_EQ(h.accessibleName(title), h.object(QLatin1String(name))->property("title").toString()) << name;
    }
    QAccessibleInterface *fileAccessible = QAccessible::queryAccessibleInterface(fileTitle);
    ASSERT_TRUE(fileAccessible && fileAccessible->actionInterface());
    fileAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    h.settle();
    EXPECT_TRUE(open(fileMenu)) << "pressed by a screen reader";
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(open(fileMenu));

    // However a menu closed, the next click on its title opens it again, and the title is no
    // longer highlighted.
    const struct {
        const char *how;
        std::function<void()> close;
    } closings[] = {
        {"Esc", [&] { h.key(Qt::Key_Escape); }},
        {"a click outside", [&] { h.click(h.root(), QPointF(500, 500)); }},
        {"a click on its title", [&] { h.click(fileTitle); }},
        {"a click on another title", [&] { h.click(h.require(QStringLiteral("menuTitle-helpMenu"))); }},
    };
    for (const auto &closing : closings) {
        SCOPED_TRACE(closing.how);
        h.click(fileTitle);
        ASSERT_TRUE(open(fileMenu));
        EXPECT_EQ(titleColour(), QColor(ReadableColors::accentFill.resolve(ColorScheme::light)).name()) << "highlighted while open";
        closing.close();
        EXPECT_FALSE(open(fileMenu));
        EXPECT_EQ(titleColour(), idle);
        h.key(Qt::Key_Escape);
    }
    h.click(fileTitle);
    EXPECT_TRUE(open(fileMenu));

    // While one menu is open, pointing at another title opens that one.
    QObject *operationMenu = h.object(QStringLiteral("operationMenu"));
    h.hover(h.require(QStringLiteral("menuTitle-operationMenu")));
    EXPECT_TRUE(open(operationMenu));
    EXPECT_FALSE(open(fileMenu));
    h.key(Qt::Key_Escape);

    // From the keyboard: F10 opens the first menu, Esc closes it.
    QObject *appMenu = h.object(QStringLiteral("appMenu"));
    h.key(Qt::Key_F10);
    EXPECT_TRUE(open(appMenu));
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(open(appMenu));

    // Left and Right open the neighbouring menu with its first item current, wrapping around
    // at both ends, whether the menu was opened from the keyboard or by a click.
    const char *const menuNames[] = {"appMenu", "fileMenu", "operationMenu", "viewMenu", "accountMenu", "helpMenu"};
    const auto expectOnlyOpen = [&](const char *shown) {
        for (const char *name : menuNames) {
            QObject *menu = h.object(QLatin1String(name));
            EXPECT_EQ(open(menu), qstrcmp(name, shown) == 0) << name;
            if (qstrcmp(name, shown) == 0)
                EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << name;
        }
    };
    const struct {
        Qt::Key key;
        const char *opens;
    } steps[] = {
        {Qt::Key_Right, "fileMenu"}, {Qt::Key_Right, "operationMenu"}, {Qt::Key_Left, "fileMenu"},
        {Qt::Key_Left, "appMenu"},   {Qt::Key_Left, "helpMenu"},       {Qt::Key_Right, "appMenu"},
    };
    h.key(Qt::Key_F10);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.opens);
        h.key(step.key);
        expectOnlyOpen(step.opens);
    }
    h.key(Qt::Key_Escape);
    h.click(h.require(QStringLiteral("menuTitle-viewMenu")));
    h.key(Qt::Key_Right);
    expectOnlyOpen("accountMenu");
    h.key(Qt::Key_Escape);
    expectOnlyOpen("");

    // Items show their shortcut keys, and nothing where they have none.
    h.key(Qt::Key_F10);
    QQuickItem *none = h.item(QStringLiteral("menuShortcut-menu-checkForUpdate"));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("menuShortcut-menu-openSettings"))->isVisible());
    h.key(Qt::Key_Escape);
    h.click(fileTitle);
    QQuickItem *keys = h.item(QStringLiteral("menuShortcut-menu-newFolder"));
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->isVisible());
    EXPECT_EQ(QKeySequence(keys->property("text").toString()), QKeySequence(QStringLiteral("Ctrl+Shift+N")));

    // The bar and its menus take the window's scheme.
    h.setScheme(ColorScheme::dark);
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("bar")), QPointF(1, 1)).name(),
              QColor(Palette::windowBackground.resolve(ColorScheme::dark)).name());
    QQuickItem *folderItem = keys->parentItem();
    EXPECT_EQ(h.pixel(folderItem, QPointF(-1, 0)).name(), QColor(Palette::surface.resolve(ColorScheme::dark)).name());
    h.setScheme(ColorScheme::light);
    h.writeVariants(QStringLiteral("AppMenuBar-fileMenu"));
}

// A menu the keys open has them on its first item that can act (Return on it acts); where none can,
// the item they rest on keeps its grey look and is not drawn as one that acts.
TEST_F(MainWindowTest, TheKeysOpenAMenuAtItsFirstItemThatCanAct)
{
    makeEnvironment();
    logIn();
    AppMenuCommands commands(env());
    ScreenHarness h;
    ASSERT_TRUE(h.loadQml(kMenuBarInAWindow, {{"commands", QVariant::fromValue(&commands)}}));
    std::vector<FilesMenuAction> posted;
    QObject context;
    QObject::connect(&env().events(), &AppEvents::filesMenuActionTriggered, &context,
                     [&](FilesMenuAction action) { posted.push_back(action); });
    QObject *fileMenu = h.object(QStringLiteral("fileMenu"));
    const QObject fileList;
    const auto openFileMenuByKeys = [&] {
        h.key(Qt::Key_F10);
        h.key(Qt::Key_Right);
        EXPECT_TRUE(fileMenu->property("visible").toBool());
    };
    // The item of the file menu the keys are on (its action's name), with its fill and its text's
    // colour as drawn.
    const auto highlighted = [&] {
        for (const char *name : {"newFolder", "upload", "goUp", "focusSearch", "refresh"}) {
            QQuickItem *keys = h.item(QStringLiteral("menuShortcut-menu-") + QLatin1String(name));
            QQuickItem *item = keys ? keys->parentItem()->parentItem() : nullptr;
            if (item && item->property("highlighted").toBool())
                return std::tuple{QString::fromLatin1(name), h.pixel(item, QPointF(8, 2)).name(),
                                  item->property("textColor").value<QColor>().name()};
        }
        return std::tuple<QString, QString, QString>{};
    };
    const QString light = QColor(ReadableColors::accentFill.resolve(ColorScheme::light)).name();

    // 新建文件夹 and 上传… cannot act on this page: the keys go to 返回上级.
    env().events().setFilesMenuActable(&fileList, {FilesMenuAction::goUp, FilesMenuAction::refresh});
    h.settle();
    openFileMenuByKeys();
    EXPECT_EQ(highlighted(), std::tuple(QStringLiteral("goUp"), light, QStringLiteral("#ffffff")));
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Down);
    EXPECT_EQ(std::get<0>(highlighted()), QStringLiteral("refresh")) << "the arrows pass over 搜索, which cannot act";
    h.key(Qt::Key_Return);
    EXPECT_EQ(posted, std::vector{FilesMenuAction::refresh});
    EXPECT_FALSE(fileMenu->property("visible").toBool());

    // None can act: the keys rest on the first, drawn grey on a grey mark.
    env().events().clearFilesMenuActable(&fileList);
    h.settle();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        openFileMenuByKeys();
        EXPECT_EQ(highlighted(), std::tuple(QStringLiteral("newFolder"), QColor(Palette::hoverFill.resolve(scheme)).name(),
                                            QColor(Palette::textTertiary.resolve(scheme)).name()));
        h.key(Qt::Key_Return);
        EXPECT_EQ(posted.size(), 1u) << "Return on an item that cannot act";
        h.key(Qt::Key_Escape);
    }
}

TEST(SidebarToggle, OnlyCtrlBackslashIsTheShortcut)
{
    EXPECT_TRUE(isSidebarShortcut(Qt::Key_Backslash, Qt::ControlModifier));
    EXPECT_FALSE(isSidebarShortcut(Qt::Key_Backslash, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(isSidebarShortcut(Qt::Key_Backslash, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(isSidebarShortcut(Qt::Key_Backslash, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_FALSE(isSidebarShortcut(Qt::Key_Backslash, Qt::NoModifier));
    EXPECT_FALSE(isSidebarShortcut(Qt::Key_Slash, Qt::ControlModifier));
}

} // namespace
} // namespace quorvel::test
