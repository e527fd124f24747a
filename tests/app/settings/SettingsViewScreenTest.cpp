// The settings screen offscreen over its model: the five pages and what they show, their
// controls by accessible name, the sheets and alerts over the window, and the PNGs of each.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/settings/SettingsFixture.h"

#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/foundation/ui/Palette.h"

namespace quorvel::test {
namespace {

// Puts the real settings view on top of the model that SettingsTest supplies. A test first
// prepares files, stored values or a login, then calls show(), which makes the model if needed and
// loads the view; from then on it clicks and types through m_harness and checks both sides, the
// items on screen and the model or m_defaults behind them. The helpers that look up items
// dereference m_harness, so none of them may run before show().
class SettingsViewScreenTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // Set after the base's SetUp(), so a value given there cannot win, and before a test makes
        // its model.
        scriptedPresentation = false;
    }
    void TearDown() override
    {
        // The view holds a plain pointer to the model, so the harness goes before the base tears
        // down its own state.
        m_harness.reset();
        SettingsTest::TearDown();
    }
    // Whatever the model must find when it is made has to be in place before this call. A model
    // the test has already made is kept.
    QQuickItem *show(QSize size = {900, 1480})
    {
        if (!m_model)
            makeModel();
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/settings/SettingsView.qml")),
                                           {{QStringLiteral("model"), QVariant::fromValue(&model())}}, {.size = size});
        settle();
        return root;
    }
    // Waits for idle() before the harness settles, so the view is brought up to date after the
    // work behind it has ended. Calling m_harness->settle() directly skips that first wait.
    void settle()
    {
        EXPECT_TRUE(idle());
        m_harness->settle();
    }
    // The first visible item whose accessible name is the text.
    QQuickItem *named(const QString &text) const
    {
        // isVisible() is also false for an item inside a hidden parent, so a label on a page that
        // is not showing does not match. The comparison is exact and therefore depends on the
        // current language.
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    // For items that appear some time after a click. The lambda stores each lookup in found, so
    // the last one is returned. If the wait fails, the test is marked failed but goes on with a
    // null pointer, hence the ASSERT_NE in callers before they click; gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    QQuickItem *waitFor(const QString &text)
    {
        QQuickItem *found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = named(text)) != nullptr; })) << text.toStdString();
        return found;
    }
    // Reads the text as it is now, without waiting. An item without a text property gives an empty
    // string.
    QString textOf(const QString &objectName) const
    {
        return m_harness->require(objectName)->property("text").toString();
    }
    // Finds the sidebar entry by object name, so "transfer" clicks settingsCategory-transfer in
    // whichever language is showing.
    void choose(const QString &category)
    {
        m_harness->click(m_harness->require(QStringLiteral("settingsCategory-") + category));
        m_harness->settle();
    }

    // Null until show() is called; a further show() replaces the harness and its view.
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(SettingsViewScreenTest, TheGeneralPageWithTheAccountAndTheSidebar)
{
    // The login and the environment come before makeModel(), so the model starts out with an
    // account to show.
    makeSettingsEnvironment();
    storeSavedLogin(kDemoUserId);
    logIn();
    makeModel();
    show();
    EXPECT_EQ(textOf("accountLine"), QStringLiteral("Zarn账号_%1").arg(kDemoUserId));
    EXPECT_TRUE(m_harness->require("forgetLoginRow")->isVisible());
    EXPECT_EQ(textOf("cacheSize-video"), QStringLiteral("0B"));
    QQuickItem *general = m_harness->require("settingsCategory-general");
    // Compares an exact rendered colour at one point of the row, so a change to the selection
    // colour or to what is painted there breaks it.
    EXPECT_EQ(m_harness->pixel(general, QPointF(4, 18)).name(), QStringLiteral("#eaf2ff")) << "the selection background";
    for (const char *name : {"基础设置", "传输设置", "通知提醒", "安全隐私", "关于", "退出登录", "开机自动启动", "语言",
                             "每页文件数", "一键清理", "自动", "退出程序"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    m_harness->writeVariants(QStringLiteral("settings-general"), {}, {QStringLiteral("zh-Hans")});

    // Another language keeps the page and the selected category.
    choose(QStringLiteral("transfer"));
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->settle();
    // panelRaw() gives the category's untranslated identifier, so it can be compared after the
    // language has changed.
    EXPECT_EQ(model().panelRaw(), QStringLiteral("transfer"));
    EXPECT_NE(named(QStringLiteral("Simultaneous Downloads")), nullptr);
}

TEST_F(SettingsViewScreenTest, AClearingWithItsConfirmationAndResult)
{
    // 1 << 20 is 1,048,576 bytes. The file is written before show() makes the model, so the page
    // has a size other than 0B to display.
    writeFile(QStringLiteral("VideoStreamCache/cccccccccccccccc.cache"), 1 << 20);
    show();
    EXPECT_NE(textOf("cacheSize-video"), QStringLiteral("0B"));
    m_harness->click(m_harness->require("cacheClear-video"));
    QQuickItem *confirm = waitFor(QStringLiteral("确认清理"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(named(QStringLiteral("清理视频播放缓存？")), nullptr);
    m_harness->writeVariants(QStringLiteral("settings-cache-confirm"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(confirm);
    QQuickItem *ok = waitFor(QStringLiteral("好"));
    ASSERT_NE(ok, nullptr);
    // The message is dereferenced, so this must come after the wait for the result's button and
    // before the click that clears it.
    EXPECT_TRUE(model().caches()->cacheClearedMessage()->startsWith(QStringLiteral("已释放 ")));
    m_harness->writeVariants(QStringLiteral("settings-cache-result"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(ok);
    // Dismissing the result also empties the message in the model.
    EXPECT_TRUE(waitUntil([&] { return !model().caches()->cacheClearedMessage(); }));
    EXPECT_EQ(textOf("cacheSize-video"), QStringLiteral("0B"));
}

TEST_F(SettingsViewScreenTest, TheTransferPageWithBothSpeedLimitStates)
{
    show();
    choose(QStringLiteral("transfer"));
    // With no limit chosen the field for the cap is on the page but disabled; choosing the limited
    // option below enables it.
    EXPECT_FALSE(m_harness->require("downloadLimitCap")->isEnabled());
    EXPECT_FALSE(m_harness->require("resetDownloadPath")->isVisible()) << "no folder chosen";
    m_harness->writeVariants(QStringLiteral("settings-transfer"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require("downloadLimitLimited"));
    m_harness->settle();
    EXPECT_TRUE(model().transfer()->speedLimited());
    QQuickItem *cap = m_harness->require("downloadLimitCap");
    EXPECT_TRUE(cap->isEnabled());
    m_harness->click(cap);
    // Selects the existing number so that the typed digits replace it instead of being added to
    // it.
    m_harness->key(Qt::Key_A, Qt::ControlModifier);
    m_harness->type(QStringLiteral("350"));
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    // 350 is above the maximum, so Return brings it down to 200, both in the stored value and in
    // the field.
    EXPECT_EQ(m_defaults->integer(QStringLiteral("downloadSpeedCapMB")), 200);
    EXPECT_EQ(cap->property("text").toString(), QStringLiteral("200"));
    m_harness->writeVariants(QStringLiteral("settings-transfer-limited"), {}, {QStringLiteral("zh-Hans")});

    // The two choices are radio buttons to screen readers, the chosen one told checked; Space
    // on the other chooses it, a click on the chosen one keeps it.
    QQuickItem *unlimited = m_harness->require("downloadLimitUnlimited");
    QQuickItem *limited = m_harness->require("downloadLimitLimited");
    const auto toldChecked = [](QQuickItem *item) { return QAccessible::queryAccessibleInterface(item)->state().checked != 0; };
    EXPECT_EQ(ScreenHarness::accessibleRole(unlimited), QAccessible::RadioButton);
    EXPECT_EQ(ScreenHarness::accessibleRole(limited), QAccessible::RadioButton);
    EXPECT_TRUE(toldChecked(limited));
    EXPECT_FALSE(toldChecked(unlimited));
    // A plain toggle would switch the limit off here; a radio button has to stay chosen.
    m_harness->click(limited);
    m_harness->settle();
    EXPECT_TRUE(model().transfer()->speedLimited());
    EXPECT_TRUE(toldChecked(limited)) << "a click on the chosen one keeps it";
    // Space goes to the item with the focus, so the focus is moved without a click, which would
    // itself choose the option.
    unlimited->forceActiveFocus(Qt::TabFocusReason);
    m_harness->key(Qt::Key_Space);
    m_harness->settle();
    EXPECT_FALSE(model().transfer()->speedLimited());
    EXPECT_TRUE(toldChecked(unlimited));
    EXPECT_FALSE(toldChecked(limited));
}

// In English at the largest text size the transfer page runs past a window of ordinary height:
// Tab goes down the page to its last switch, and the page scrolls so that each control it
// reaches is in sight (the upload rows were focused under the window's foot).
TEST_F(SettingsViewScreenTest, TabScrollsThePageToTheControlItReaches)
{
    show({900, 640});
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->setFontLevel(4);
    choose(QStringLiteral("transfer"));
    // Starts from the sidebar entry, so the walk with Tab enters the page from outside and passes
    // its controls from the top down.
    m_harness->require("settingsCategory-transfer")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(m_harness->focusOutOfSight(m_harness->require("settingsScroller"), m_harness->require("shutdownAlwaysSwitch")),
              QStringList());
    // Puts back the text size and language that the other tests count on, since they look up
    // Chinese labels without setting a language.
    m_harness->setFontLevel(1);
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(SettingsViewScreenTest, TheFilterEditorSavesAsTypedAndRestoresOnlyTheDraft)
{
    show();
    choose(QStringLiteral("transfer"));
    m_harness->click(m_harness->require("editUploadFilter"));
    QQuickItem *draft = nullptr;
    // item() is polled here because it may return null while the editor is opening or closing. The
    // pointer is fetched anew for each opening, as the editor's text item is gone after it closes.
    ASSERT_TRUE(waitUntil([&] { return (draft = m_harness->item("filterDraft")) != nullptr; }));
    EXPECT_EQ(draft->property("text").toString(), QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini"));
    m_harness->writeVariants(QStringLiteral("settings-filter-editor"), {}, {QStringLiteral("zh-Hans")});
    // "恢复默认" then "取消": nothing stored.
    m_harness->click(m_harness->require("filterRestore"));
    m_harness->click(m_harness->require("filterCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item("filterDraft") == nullptr; }));
    // The text seen in the editor was the default. Checking for a stored value, and not for equal
    // text, shows that cancelling did not write that default to the settings.
    EXPECT_FALSE(m_defaults->hasStoredValue(kUploadFilter.key()));

    // Return in the text breaks the line; Ctrl+Return saves.
    m_harness->click(m_harness->require("editUploadFilter"));
    ASSERT_TRUE(waitUntil([&] { return (draft = m_harness->item("filterDraft")) != nullptr; }));
    m_harness->click(draft);
    // The click may leave the cursor anywhere in the text; Ctrl+End moves it to the end so that
    // the typing is appended.
    m_harness->key(Qt::Key_End, Qt::ControlModifier);
    m_harness->type(QStringLiteral(", *.tmp"));
    m_harness->key(Qt::Key_Return);
    m_harness->type(QStringLiteral("x"));
    m_harness->key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return m_harness->item("filterDraft") == nullptr; }));
    // The draft is saved verbatim: the default list, then ", *.tmp", the line break from Return
    // and "x". The space and the line break are not normalised.
    EXPECT_EQ(m_defaults->string(kUploadFilter.key()),
              QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini, *.tmp\nx"));
    m_harness->settle();
    QQuickItem *row = m_harness->require("uploadFilterRow");
    // Rows share the object name rowDescription, so the search is limited to this row's children.
    QQuickItem *description = row->findChild<QQuickItem *>(QStringLiteral("rowDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->property("text").toString(), QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini, *.tmp\nx"));
}

TEST_F(SettingsViewScreenTest, TheNotifyPageAndItsGuide)
{
    // Stored as off before the model is made, so the click further down turns the switch on.
    m_defaults->set(QStringLiteral("notifyDone"), false);
    show({900, 640});
    choose(QStringLiteral("notify"));
    m_harness->writeVariants(QStringLiteral("settings-notify"), {}, {QStringLiteral("zh-Hans")});
    // The denied answer has to be set before the click, which is what brings up the guide.
    m_notificationSettings->answer = {.authorization = NotificationSettings::Authorization::denied};
    m_harness->click(m_harness->require("notifyDoneSwitch"));
    QQuickItem *later = waitFor(QStringLiteral("稍后"));
    ASSERT_NE(later, nullptr);
    // The value goes from false to true although notifications are denied; the guide informs and
    // does not undo the choice.
    EXPECT_TRUE(model().notifySecurity()->notifyDone()) << "the switch keeps its value";
    // A check box to screen readers, still told on after the click its owner did not take.
    QQuickItem *toggle = m_harness->require("notifyDoneSwitch");
    EXPECT_EQ(ScreenHarness::accessibleRole(toggle), QAccessible::CheckBox);
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(toggle)->state().checked);
    EXPECT_NE(named(notificationGuideText(NotificationGuide::denied)), nullptr);
    m_harness->writeVariants(QStringLiteral("settings-notify-guide"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(later);
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("稍后")) == nullptr; }));
    // Putting the guide off with "稍后" closes it and starts nothing.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(SettingsViewScreenTest, TheSecurityPageWithItsInertPicker)
{
    show({900, 640});
    choose(QStringLiteral("security"));
    QQuickItem *picker = m_harness->require("autoLockPicker");
    EXPECT_FALSE(picker->isEnabled());
    // The picker is dimmed as well as disabled, so it also looks unavailable.
    EXPECT_DOUBLE_EQ(picker->opacity(), 0.5);
    m_harness->writeVariants(QStringLiteral("settings-security"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(SettingsViewScreenTest, TheAboutPageAndItsHiddenSection)
{
    makeSettingsEnvironment();
    logIn();
    makeModel();
    show({900, 900});
    choose(QStringLiteral("about"));
    EXPECT_EQ(textOf("versionLine"), QStringLiteral("版本 2.3.1 (Build 77)"));
    for (const char *name : {"检查更新", "版本介绍", "开源软件致谢", "用户服务协议", "隐私政策", "帮助中心"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    m_harness->writeVariants(QStringLiteral("settings-about"), {}, {QStringLiteral("zh-Hans")});
    QQuickItem *logo = m_harness->require("aboutLogo");
    // Four clicks on the logo leave the section hidden and the fifth reveals it; checking both
    // sides fixes the count at exactly five.
    for (int tap = 0; tap < 4; ++tap)
        m_harness->click(logo);
    m_harness->settle();
    EXPECT_FALSE(m_harness->require("diagnosticsSection")->isVisible());
    m_harness->click(logo);
    m_harness->settle();
    EXPECT_TRUE(m_harness->require("diagnosticsSection")->isVisible());
    m_harness->click(m_harness->require("diagnosticSwitch-gray"));
    m_harness->settle();
    // Checks that the switch reaches the API client itself and does not only change the label.
    EXPECT_TRUE(env().apiClient().grayEnvironment());
    EXPECT_NE(named(QStringLiteral("当前环境：灰度")), nullptr);
    m_harness->writeVariants(QStringLiteral("settings-about-hidden"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(named(QStringLiteral("检查更新")));
    EXPECT_EQ(updateChecks, 1);
    m_harness->click(named(QStringLiteral("帮助中心")));
    // Stops the test if there is no window, since the next line reads the first element.
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_EQ(webWindows[0].url.path(), QStringLiteral("/life/help"));
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

// Every page in every way a person sets the program: the three languages, light and dark, text
// levels 1 and 4. No label is cut or runs past its picker, card or window, every control has its
// name, and no text stays in another language.
TEST_F(SettingsViewScreenTest, EveryPageInEveryLanguageSchemeAndTextSize)
{
    makeSettingsEnvironment();
    storeSavedLogin(kDemoUserId);
    logIn();
    makeModel();
    show();
    // An unset variable counts as empty. The sweep covers 5 pages x 3 languages x 2 text levels x
    // 2 schemes, 60 states in all; it writes a picture of each when the variable has a value,
    // otherwise only the one in English, level 4, dark for each page, 5 in all.
    const bool pictures = !qEnvironmentVariableIsEmpty("QUORVEL_SWEEP_PNG");
    for (const char *category : {"general", "transfer", "notify", "security", "about"}) {
        choose(QString::fromLatin1(category));
        for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
            m_harness->setLanguage(QString::fromLatin1(language));
            for (int level : {1, 4}) {
                m_harness->setFontLevel(level);
                for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                    m_harness->setScheme(scheme);
                    settle();
                    // Names the state in failure messages and picture files, for example
                    // "general-en-4-dark".
                    const QString variant = QStringLiteral("%1-%2-%3-%4").arg(QString::fromLatin1(category),
                                                                                QString::fromLatin1(language))
                                                .arg(level)
                                                .arg(scheme == ColorScheme::dark ? "dark" : "light");
                    // Descriptions end cut at two lines; the language picker names each language
                    // in its own.
                    const QStringList faults = m_harness->layoutFaults({QStringLiteral("rowDescription")},
                                                                       {QStringLiteral("简体中文"), QStringLiteral("繁體中文")});
                    // A failed expectation does not stop the loops, so one run reports the faults
                    // of every state.
                    EXPECT_TRUE(faults.isEmpty()) << variant.toStdString() << ":\n"
                                                  << faults.join(QLatin1Char('\n')).toStdString();
                    if (QLatin1String(category) == "general") {
                        // The text-size picker's last caption keeps the row's margin to the card's edge.
                        QQuickItem *large = m_harness->require(QStringLiteral("captionLarge"));
                        // The right edge of centred text lies at half the sum of the item's width
                        // and the text's width: an item 60 wide with text 40 wide ends at 50.
                        // Using the item's own edge would miss text that is wider than its item.
                        const qreal right = large->mapToScene(QPointF((large->width() + large->property("contentWidth").toReal()) / 2, 0)).x();
                        const QRectF page = m_harness->sceneRect(m_harness->require(QStringLiteral("settingsPage")));
                        // 16 is the margin to keep and 0.5 allows for fractional positions; with
                        // the page's right edge at 880 the caption may reach 864.5.
                        EXPECT_LE(right, page.right() - 16 + 0.5) << variant.toStdString();
                    }
                    if (pictures || (level == 4 && scheme == ColorScheme::dark && QLatin1String(language) == "en"))
                        m_harness->writePng(QStringLiteral("settings-sweep-") + variant);
                }
            }
        }
        // The next category is opened at the standard size and language again, not in the last
        // state of this one.
        m_harness->setFontLevel(1);
        m_harness->setLanguage(QStringLiteral("zh-Hans"));
    }
}

// A category opens at its top, whatever the one before was scrolled to.
TEST_F(SettingsViewScreenTest, AnotherCategoryOpensAtItsTop)
{
    makeSettingsEnvironment();
    makeModel();
    // The window is low enough that the General page is taller than the view and can be scrolled.
    show({900, 480});
    QQuickItem *scroller = m_harness->require(QStringLiteral("settingsScroller"));
    // The scroll offset belongs to the scroller's content item, not to the scroller itself.
    auto *flickable = scroller->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(flickable, nullptr);
    flickable->setProperty("contentY", 300);
    settle();
    // Confirms that the offset held after settling. Had the page gone back to 0 by itself, the
    // last check would pass without the change of category having done anything.
    ASSERT_EQ(flickable->property("contentY").toReal(), 300) << "the General page scrolls";
    choose(QStringLiteral("transfer"));
    EXPECT_EQ(flickable->property("contentY").toReal(), 0);
}

} // namespace
} // namespace quorvel::test
