// The receive sheet offscreen over a receive model of the stand-in's shares: the gate, the
// phases, the browser with its panels, the QR overlay (decoded by zbarimg) and the report
// dialog, with the PNGs of each to look at.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/support/FontScale.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"

#include <QProcess>
#include <QTest>
#include <QQuickItemGrabResult>
#include <QTemporaryDir>

#include <algorithm>

namespace quorvel::test {
namespace {

// Opened without a code this share stops at the gate; with ab12 it goes straight to browsing. Both
// starts are used below.
const QString kLocked = QStringLiteral("swqv3k8");

// The smallest host for the sheet. show() fills the required property by its name, so the two must
// agree. The id is needed because a bare model_ on the right-hand side would mean the sheet's own
// property and bind it to itself.
const QByteArray kHost = R"(
import QtQuick
import Quorvel
Item {
    id: host
    required property ShareReceiveViewModel model_
    ShareReceiveSheet { model_: host.model_ }
}
)";

// Each test starts with show(), which builds a model for one share code and a harness that
// displays the sheet over it, then waits for the phase the test expects. The helpers read the
// current m_harness without a check, so none of them may run before show(). Tests act either
// through the harness, as a user would, or directly on m_model, and then look at both sides.
class ShareReceiveSheetScreenTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The order counts: the environment is made on the base fixture's set-up, the login
        // happens in that environment, and show() takes its services from it.
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    void TearDown() override
    {
        // The loaded QML holds a raw pointer to the model, so the harness goes first. The model
        // was built from the environment's services, so it goes before the base fixture is torn
        // down.
        m_harness.reset();
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    // May be called several times in a test. Each call destroys the previous harness, so a
    // reference returned earlier, and items found through it, must not be used afterwards. A null
    // receiveCode means the link came without an access code.
    ScreenHarness &show(const QString &code, std::optional<QString> receiveCode, const QString &phase)
    {
        // The old sheet has to be gone before the next line replaces the model it is bound to.
        m_harness.reset();
        m_model = std::make_unique<ShareReceiveViewModel>(ShareReceiveServices{env().screenServices(), env().sessionStore()}, code, receiveCode);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->loadQml(kHost, {{QStringLiteral("model_"), QVariant::fromValue(m_model.get())}},
                           ScreenOptions{.size = QSize(700, 640)});
        // An EXPECT, because gtest's ASSERT macros return without a value and this function
        // returns a reference. A wrong phase is therefore recorded with its name and the test
        // carries on.
        EXPECT_TRUE(waitUntil([&] { return m_model->phaseName() == phase; })) << m_model->phaseName().toStdString();
        m_harness->settle();
        // Only these two phases wait for the sharer's picture, so that PNGs written afterwards do
        // not depend on how quickly it loads. The gate and the invalid phase go on without it.
        if (phase == QStringLiteral("browsing") || phase == QStringLiteral("processing"))
            avatarShown();
        return *m_harness;
    }
    QString text(const QString &objectName) const
    {
        // A missing item and one without a text property both read as an empty string, so
        // comparing with an empty text would not tell them from an empty label.
        QQuickItem *item = m_harness->require(objectName);
        return item ? item->property("text").toString() : QString();
    }
    bool shown(const QString &objectName) const
    {
        // An item that does not exist counts as not shown, so EXPECT_FALSE(shown(...)) holds both
        // for a hidden overlay and for one that has been unloaded.
        QQuickItem *item = m_harness->item(objectName);
        return item && item->isVisible();
    }
    // The sharer's picture has loaded (the stand-in serves it).
    void avatarShown()
    {
        // The placeholder has to exist and be hidden. Its absence is not taken as success, since
        // the header may simply not have been created yet.
        EXPECT_TRUE(waitUntil([&] {
            m_harness->settle();
            QQuickItem *placeholder = m_harness->item(QStringLiteral("avatarPlaceholder"));
            return placeholder && !placeholder->isVisible();
        }));
    }
    // A popup of that objectName is open.
    bool opened(const QString &objectName) const
    {
        // A Qt Quick popup is a QObject but not an item, hence object() and not item(). Its opened
        // property is true only once the enter transition is over, so callers settle first.
        QObject *popup = m_harness->object(objectName);
        return popup && popup->property("opened").toBool();
    }
    // The service's refusals that the test asked for are logged as warnings; nothing else is.
    void takeRefusals()
    {
        for (const QString &warning : m_harness->takeWarnings())
            EXPECT_TRUE(warning.contains(QStringLiteral("业务失败"))) << warning.toStdString();
    }
    void writeVariants(const QString &name, const std::function<void()> &prepare = {})
    {
        m_harness->writeVariants(name, prepare, {QStringLiteral("zh-Hans")});
    }

    // Members are destroyed in reverse order of declaration, so the harness declared below also
    // goes before the model if TearDown() has not reset them.
    std::unique_ptr<ShareReceiveViewModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(ShareReceiveSheetScreenTest, GateTakesTypedCodes)
{
    ScreenHarness &h = show(kLocked, std::nullopt, QStringLiteral("needCode"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require("gateHeader")), QStringLiteral("对方 给你分享了文件"));
    EXPECT_EQ(text("gateHint"), QStringLiteral("请输入链接访问码"));
    EXPECT_FALSE(h.require("gateConfirm")->isEnabled());
    writeVariants(QStringLiteral("share-gate-empty"));

    // A wrong code stays in the slots, outlined in the error colour.
    h.type(QStringLiteral("zz99"));
    // Nothing presses the confirm button: the fourth character submits the code by itself. Typing
    // without a click beforehand also shows that the field has the focus when the gate opens.
    ASSERT_TRUE(waitUntil([&] { return m_model->codeWrong(); }));
    h.settle();
    EXPECT_EQ(text("gateHint"), QStringLiteral("访问码错误，请重新输入"));
    // A rectangle's border is a grouped property, an object of its own, so the colour is read in
    // two steps.
    EXPECT_EQ(h.require("gateSlot0")->property("border").value<QObject *>()->property("color").value<QColor>(),
              QColor(0xFF, 0x3D, 0x00));
    writeVariants(QStringLiteral("share-gate-wrong"));

    // The refused code handed the focus away: Tab brings it back to the code (the field was out
    // of the Tab order, so the keyboard could not edit a refused code), marked round the slots
    // while the code is complete.
    QQuickItem *field = h.require("gateField");
    // Without this check the loop below could pass without a single Tab press.
    ASSERT_FALSE(field->hasActiveFocus());
    // Stops at the first press that reaches the field. The limit of four turns an unreachable
    // field into a failure instead of an endless loop.
    for (int press = 0; press < 4 && !field->hasActiveFocus(); ++press)
        h.key(Qt::Key_Tab);
    ASSERT_TRUE(field->hasActiveFocus()) << "Tab never reaches the code";
    const QList<QQuickItem *> marks = h.require("gateCodeArea")->childItems();
    // Looks at the direct children of the code area only, so a focus frame drawn round some other
    // control does not count.
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("focusFrame") && item->isVisible();
    }));
    writeVariants(QStringLiteral("share-gate-wrong-focused"));
    h.key(Qt::Key_Backspace);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("zz9"));

    // Clicking the code area focuses the field; deleting and typing the right code opens the share.
    h.click(h.require("gateCodeArea"));
    // Three presses clear what the earlier Backspace left: "zz99" became "zz9", which has three
    // characters.
    for (int i = 0; i < 3; ++i)
        h.key(Qt::Key_Backspace);
    // The hyphen is dropped on input: five characters are typed, and the code that arrives is
    // "ab12". It too is submitted without the button.
    h.type(QStringLiteral("ab-12"));
    ASSERT_TRUE(waitUntil([&] { return m_model->phaseName() == QStringLiteral("browsing"); }));
    EXPECT_EQ(m_model->receiveCode(), QStringLiteral("ab12"));
    avatarShown();
    // The refusal of "zz99" left a warning, which is taken here and checked to be of the expected
    // kind.
    takeRefusals();
}

TEST_F(ShareReceiveSheetScreenTest, PhasesThatShowNoFiles)
{
    ScreenHarness &h = show(QStringLiteral("swgone04"), std::nullopt, QStringLiteral("invalid"));
    EXPECT_EQ(text("invalidText"), QStringLiteral("分享已取消"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require("invalidClose")), QStringLiteral("关闭"));
    writeVariants(QStringLiteral("share-invalid"));

    // A folder without entries.
    script(QStringLiteral("/share/snap"),
           R"({"state":true,"data":{"userinfo":{"user_id":"400000001","user_name":"分享达人","face":"http://www.zarn.example/avatars/sharer.png"},)"
           R"("shareinfo":{"snap_id":"9","share_title":"空的","share_state":1},"count":0,"list":[]}})");
    // From here on h refers to a destroyed harness; empty takes its place until the next show().
    ScreenHarness &empty = show(QStringLiteral("swfree01"), std::nullopt, QStringLiteral("browsing"));
    EXPECT_EQ(text("emptyText"), QStringLiteral("此文件夹为空"));
    EXPECT_FALSE(empty.require("invertSelection")->isEnabled());
    // With nothing to select, zero of zero must not count as everything selected.
    EXPECT_FALSE(empty.require("selectAll")->property("checked_").toBool());
    EXPECT_FALSE(empty.require("saveButton")->isEnabled());
    writeVariants(QStringLiteral("share-empty-folder"));
    // The text follows a change of language, as do the tooltips of the bar's buttons.
    empty.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(text("emptyText"), QStringLiteral("This folder is empty"));
    QStringList tips;
    // The callback returns false for every item, so the search never stops early and walks the
    // whole tree, collecting texts on the way. Class names are compared by prefix because QML
    // appends a generated suffix to them.
    ScreenHarness::findItem(empty.window(), [&](QQuickItem *item) {
        if (QByteArray(item->metaObject()->className()).startsWith("AppHelp"))
            tips << item->property("text").toString();
        return false;
    });
    EXPECT_TRUE(tips.contains(QStringLiteral("Select All"))) << tips.join(QLatin1Char('|')).toStdString();
    empty.setLanguage(QStringLiteral("zh-Hans"));

    // The returned reference is not needed, since the helpers read m_harness themselves.
    show(QStringLiteral("swwait00"), std::nullopt, QStringLiteral("processing"));
    EXPECT_TRUE(shown("saveWholeButton"));
    EXPECT_TRUE(shown("reportWholeButton"));
    EXPECT_EQ(text("shareTitle"), QStringLiteral("审核中"));
    writeVariants(QStringLiteral("share-processing"));
}

TEST_F(ShareReceiveSheetScreenTest, BrowsesListAndGrid)
{
    // Stored before the sheet exists, so that its row of recent folders has them when it is built.
    // The ids stay strings throughout: 9007199254740993 is 2^53 + 1, which a double would round to
    // 9007199254740992, another folder.
    RecentTargetFolders::remember(env().defaults(), QStringLiteral("9007199254740993"), QStringLiteral("文档"),
                                  RecentTargetFolders::Scope::transfer, kDemoUserId);
    RecentTargetFolders::remember(env().defaults(), QStringLiteral("9007199254740994"), QStringLiteral("照片"),
                                  RecentTargetFolders::Scope::transfer, kDemoUserId);
    ScreenHarness &h = show(kLocked, QStringLiteral("ab12"), QStringLiteral("browsing"));
    EXPECT_EQ(text("shareTitle"), QStringLiteral("旅行照片 等"));
    EXPECT_EQ(text("sharerLine"), QStringLiteral("分享者：分享达人"));
    EXPECT_EQ(text("bottomText"), QStringLiteral("已选 3 项"));
    // The dot between the sharer and the validity stands only where both share a line: not at the
    // end of the sharer's line once the validity has gone under it (English, the largest text).
    // The service's title of several files ("… 等") is said in the interface language.
    const auto dotOnlyBetween = [&](const char *state) {
        QQuickItem *sharer = h.require(QStringLiteral("sharerLine"));
        QQuickItem *expiry = h.require(QStringLiteral("expiryText"));
        EXPECT_TRUE(sharer && expiry && expiry->isVisible()) << state;
        // The lambda returns a value, so it cannot use ASSERT. Leaving here keeps a missing item
        // from being dereferenced below.
        if (!sharer || !expiry)
            return false;
        // Less than one pixel apart counts as the same line, which absorbs fractional positions.
        // The result goes back to the caller, which states the layout it expects, so the test
        // fails if the large English text does not wrap.
        const bool sameLine = qAbs(sharer->y() - expiry->y()) < 1;
        EXPECT_EQ(h.require(QStringLiteral("sharerDot"))->isVisible(), sameLine) << state;
        return sameLine;
    };
    EXPECT_TRUE(dotOnlyBetween("zh-Hans"));
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    EXPECT_EQ(text("shareTitle"), QStringLiteral("旅行照片 and others"));
    EXPECT_FALSE(dotOnlyBetween("en, level 4"));
    // Size and language are put back before the PNGs and the Chinese texts checked below.
    h.setFontLevel(czk::FontScale::defaultLevel);
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.settle();
    EXPECT_TRUE(h.require("saveButton")->isEnabled());
    EXPECT_TRUE(shown("recentTargets"));
    // Every control is named for screen readers and reached with Tab.
    for (const char *name : {"sheetClose", "copyLinkButton", "qrButton", "shareChannelsButton", "searchField", "moreButton",
                             "selectAll", "crumb0", "invertSelection", "rowSelect", "recent_9007199254740993",
                             "reportSelection", "targetMenu", "saveButton"}) {
        QQuickItem *control = h.require(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(ScreenHarness::accessibleName(control).isEmpty()) << name;
        // Plain items join the Tab order through activeFocusOnTab, Qt Quick Controls through the
        // TabFocus bit of their focusPolicy; either one will do.
        EXPECT_TRUE(control->activeFocusOnTab() || (control->property("focusPolicy").toInt() & Qt::TabFocus)) << name;
    }

    // A click toggles a row; the bottom bar follows; a chip picks the destination.
    m_model->toggle(QStringLiteral("7000002"));
    m_model->setSearchText(QStringLiteral("旅行"));
    h.click(h.require("recent_9007199254740994"));
    h.settle();
    EXPECT_EQ(m_model->saving()->targetCid().value_or(QString()), QStringLiteral("9007199254740994"));
    EXPECT_EQ(text("bottomText"), QStringLiteral("已选 2 项"));
    EXPECT_TRUE(shown("searchClear"));
    writeVariants(QStringLiteral("share-list"));

    m_model->setGridMode(true);
    h.settle();
    EXPECT_TRUE(shown("fileGrid"));
    EXPECT_FALSE(shown("fileList"));
    writeVariants(QStringLiteral("share-grid"));
    m_model->setGridMode(false);

    // The three empty texts.
    const struct {
        // Each case sets both the search and the type, so nothing is carried over from the one
        // before. The dot marks a type filter only: the search case has filter 0 and no dot, the
        // type case has filter 7 and shows it.
        QString search;
        int filter;
        QString text;
        QString png;
    } empties[] = {
        {QStringLiteral("没有"), 0, QStringLiteral("未找到匹配的文件"), QStringLiteral("share-empty-search")},
        {QString(), 7, QStringLiteral("没有该类型的文件"), QStringLiteral("share-empty-type")},
    };
    for (const auto &e : empties) {
        m_model->setSearchText(e.search);
        m_model->setTypeFilterValue(e.filter);
        h.settle();
        EXPECT_EQ(text("emptyText"), e.text);
        EXPECT_EQ(shown("filterDot"), e.filter != 0);
        writeVariants(e.png);
    }
    // Both filters are cleared first, as they would otherwise hide entries from the visible counts
    // awaited below.
    m_model->setTypeFilterValue(0);
    m_model->setSearchText({});
    m_model->openEntry(QStringLiteral("7000001"));
    // The top level also shows three entries, so the count alone would be true before the folder
    // had opened. The second crumb tells the two apart.
    ASSERT_TRUE(waitUntil([&] { return m_model->crumbs().size() == 2 && m_model->visibleCount() == 3; }));
    h.settle();
    // The last crumb is the folder already open and leads nowhere; the one before it goes back.
    EXPECT_FALSE(h.require("crumb1")->isEnabled());
    h.click(h.require("crumb0"));
    ASSERT_TRUE(waitUntil([&] { return m_model->crumbs().size() == 1 && m_model->visibleCount() == 3; }));
}

// Rows: a click toggles, a double click opens a folder without selecting it and toggles a file
// once; hovering a file shows its report button, which reports it without selecting it; a
// thumbnail shows for a file only, cut to rounded corners.
TEST_F(ShareReceiveSheetScreenTest, RowsTakeClicksHoverAndThumbnails)
{
    ScreenHarness &h = show(kLocked, QStringLiteral("ab12"), QStringLiteral("browsing"));
    // Select-all may complete a partial selection instead of clearing it, hence the second call:
    // one of three selected becomes three, then none. If the first call already cleared
    // everything, the second is skipped.
    const auto deselectAll = [&] {
        if (m_model->selectedCount() > 0)
            m_model->toggleSelectAll();
        if (m_model->selectedCount() > 0)
            m_model->toggleSelectAll();
        h.settle();
    };
    deselectAll();
    // Finds the row afresh on each call by its role and accessible name, so no pointer is kept
    // across changes of the list. It gives null for an unknown name, and the two lambdas below do
    // not check for that; the ASSERT after them does.
    const auto row = [&](const QString &name) {
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return ScreenHarness::accessibleRole(item) == QAccessible::ListItem && ScreenHarness::accessibleName(item) == name;
        });
    };
    const auto selected = [&](const QString &name) { return row(name)->property("selected").toBool(); };
    const auto doubleClick = [&](const QString &name) {
        // A double click arrives as two presses, so a file row that toggled on both would end up
        // as it began.
        QTest::mouseDClick(h.window(), Qt::LeftButton, {}, h.sceneRect(row(name)).center().toPoint());
        h.settle();
    };
    const QString video = QStringLiteral("旅行 Travel.mkv");
    const QString folder = QStringLiteral("旅行照片");
    ASSERT_TRUE(row(video) && row(folder));

    h.click(row(video));
    h.settle();
    EXPECT_TRUE(selected(video));
    h.click(row(video));
    h.settle();
    EXPECT_FALSE(selected(video));

    doubleClick(video);
    EXPECT_TRUE(selected(video)) << "a double click on a file toggles it once";
    deselectAll();

    // The video's thumbnail shows with rounded corners: its corner is nearer the row's background
    // than the picture.
    QQuickItem *videoRow = row(video);
    // Every row has a thumbnail of this name, so the search also requires the row as an ancestor.
    QQuickItem *thumb = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("receivedThumb") && videoRow->isAncestorOf(item);
    });
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(waitUntil([&] { return thumb->property("hasImage").toBool(); }));
    h.settle();
    const QColor picture = h.pixel(thumb, QPointF(16, 16));
    const QColor background = h.pixel(videoRow, QPointF(2, 2));
    // The corner comparison below means something only if the picture and the background differ.
    EXPECT_NE(picture, background);
    // The corner must be lighter than the midpoint of the two, which presumes a picture darker
    // than the row. With lightness 100 for the picture and 240 for the background, the corner has
    // to exceed 170.
    EXPECT_GT(h.pixel(thumb, QPointF(0.5, 0.5)).lightness(), (picture.lightness() + background.lightness()) / 2);
    // A folder's thumbnail address is never loaded.
    QQuickItem *folderRow = row(folder);
    QQuickItem *folderThumb = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("receivedThumb") && folderRow->isAncestorOf(item);
    });
    ASSERT_TRUE(folderThumb);
    EXPECT_TRUE(folderThumb->property("url").toUrl().isEmpty());

    // The report button shows on a hovered file, not on a hovered folder.
    const auto reportButton = [&](QQuickItem *inRow) {
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("rowReport") && inRow->isAncestorOf(item);
        });
    };
    h.hover(folderRow);
    h.settle();
    // The button exists in a folder's row too and merely stays hidden, so it can be found and
    // asked.
    EXPECT_FALSE(reportButton(folderRow)->isVisible());
    h.hover(videoRow);
    h.settle();
    QQuickItem *report = reportButton(videoRow);
    ASSERT_TRUE(report->isVisible());
    h.click(report);
    h.settle();
    EXPECT_TRUE(opened("reportPopup"));
    // The video was deselected above, so a click that also reached the row under the button would
    // show here as a selection.
    EXPECT_FALSE(selected(video));
    h.key(Qt::Key_Escape);
    h.settle();
    h.unhover();

    doubleClick(folder);
    ASSERT_TRUE(waitUntil([&] { return m_model->crumbs().size() == 2 && m_model->visibleCount() == 3; }));
}

TEST_F(ShareReceiveSheetScreenTest, PanelsAndOverlays)
{
    ScreenHarness &h = show(kLocked, QStringLiteral("ab12"), QStringLiteral("browsing"));

    h.click(h.require("moreButton"));
    h.settle();
    ASSERT_TRUE(opened("sortFilterPopup"));
    EXPECT_TRUE(h.require("sort_最新")->property("active").toBool());
    EXPECT_TRUE(h.require("type_全部")->property("active").toBool());
    // One entry sets two things in the model: the field, name, and the direction, descending.
    h.click(h.require("sort_Z-A"));
    EXPECT_EQ(m_model->sortField(), czk::FileSort::Field::name);
    EXPECT_FALSE(m_model->sortAsc());
    writeVariants(QStringLiteral("share-sort-panel"));
    h.key(Qt::Key_Escape);
    h.settle();

    h.click(h.require("shareChannelsButton"));
    h.settle();
    ASSERT_TRUE(opened("shareChannelPanel"));
    writeVariants(QStringLiteral("share-channels"));
    // Choosing a channel closes the panel and opens the QR overlay with that channel's title and
    // logo. The QR button further down opens the same overlay with a general title.
    h.click(h.require("channel_wechat"));
    h.settle();
    EXPECT_FALSE(opened("shareChannelPanel"));
    EXPECT_EQ(text("qrTitle"), QStringLiteral("微信扫码分享"));
    EXPECT_EQ(h.require("qrLogo")->property("name").toString(), QStringLiteral("wechat"));
    writeVariants(QStringLiteral("share-qr-wechat"));
    h.click(h.require("qrClose"));
    h.settle();
    EXPECT_FALSE(shown("qrCard"));

    h.click(h.require("qrButton"));
    h.settle();
    EXPECT_EQ(text("qrTitle"), QStringLiteral("QuorvelApp或微信扫码分享"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require("qrCodeLine")), QStringLiteral("访问码 ab12"));
    writeVariants(QStringLiteral("share-qr-app"));

    // The code on screen reads back as the share's link.
    QQuickItem *code = h.require("qrCode");
    // The ten extra pixels on each side keep a light margin round the code, which QR readers need
    // to find it.
    const QImage image = h.grab().copy(h.sceneRect(code).adjusted(-10, -10, 10, 10).toAlignedRect());
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(image.save(png));
    QProcess zbar;
    // With --raw only the decoded text is printed, without the symbol type in front; --quiet
    // leaves out the statistics.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    // Also false if the program could not be started, so a machine without zbarimg fails here and
    // does not skip the check.
    ASSERT_TRUE(zbar.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), m_model->shareLink());

    // The card keeps clicks; the backdrop closes.
    h.click(h.require("qrCard"), QPointF(30, 120));
    h.settle();
    EXPECT_TRUE(shown("qrCard"));
    // Aimed at the backdrop's corner, where the card does not cover it.
    h.click(h.require("qrBackdrop"), QPointF(5, 5));
    h.settle();
    EXPECT_FALSE(shown("qrCard"));

    m_model->reporting()->beginReport(QStringLiteral("selection"));
    h.settle();
    ASSERT_TRUE(opened("reportPopup"));
    // Submitting takes a kind and a written reason. The checks go through neither, then the kind
    // alone, then both.
    EXPECT_FALSE(h.require("reportSubmit")->isEnabled());
    h.click(h.require("reportOption-ad"));
    EXPECT_FALSE(h.require("reportSubmit")->isEnabled()) << "a reason is written too";
    h.click(h.require("reportReason"));
    h.type(QStringLiteral("广告"));
    EXPECT_TRUE(h.require("reportSubmit")->isEnabled());
    writeVariants(QStringLiteral("share-report"));
    h.click(h.require("reportSubmit"));
    h.settle();
    // The dialog closes on submitting; the request is awaited separately after it.
    EXPECT_FALSE(m_model->reporting()->reportOpen());
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("/files/report_push")).empty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/report_push")).back().formItems().value("report_type"), QStringLiteral("ad"));
}

TEST_F(ShareReceiveSheetScreenTest, SavingShowsItsProgress)
{
    ScreenHarness &h = show(kLocked, QStringLiteral("ab12"), QStringLiteral("browsing"));
    // Set before the click, so that the answer is held back and the saving state lasts long enough
    // to be checked and drawn. The gate opened below must have the same name, or the save never
    // finishes.
    service().holdAnswersAt(QStringLiteral("/share/receive"), QStringLiteral("shareSave"));
    h.click(h.require("saveButton"));
    h.settle();
    EXPECT_TRUE(m_model->saving()->isTransferring());
    // Disabled while a save is running, so a second click cannot start another.
    EXPECT_FALSE(h.require("saveButton")->isEnabled());
    writeVariants(QStringLiteral("share-saving"));
    service().openGate(QStringLiteral("shareSave"));
    ASSERT_TRUE(waitUntil([&] { return m_model->saving()->transferSucceeded(); }));
    h.settle();
    // Once the save has succeeded, the bar shows the model's own summary again.
    EXPECT_EQ(text("bottomText"), m_model->summaryText());
}

} // namespace
} // namespace quorvel::test
