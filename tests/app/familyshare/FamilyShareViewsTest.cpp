// The shared-folder views' own rules without a service: detail lines, avatars, the create
// menu's button, the toast, the dialogs' answers and the pager's jump field; the PNGs of the
// dialogs.
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "Quorvel/foundation/components/CachedAvatarImage.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/familyshare/ShareViewTexts.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Runs the event loop in short rounds until the condition holds or the time is up, because loading
// and animation happen on this same thread and a plain sleep would stop them. The condition is
// asked once more at the end, so one met in the last round still counts.
bool waitFor(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(ShareViewTexts, DetailLinesCountSizeAndJoinTimeWithDashesForNone)
{
    czk::FamilyShareItem item;
    item.fileCount = 12;
    // Sizes count in steps of 1024: 1610612736 bytes read as 1.50GB.
    item.totalSize = qint64(1.5 * 1024 * 1024 * 1024);
    // The time is set in the display zone and stored as UTC, so the line must convert it back to
    // 10:00 whatever the machine's own zone is.
    item.joinTime = QDateTime(QDate(2024, 5, 1), QTime(10, 0), displayTimeZone()).toUTC();
    EXPECT_EQ(ShareViewTexts::rowDetail(item), QStringLiteral("12个文件 · 1.50GB · 2024-05-01 10:00"));
    EXPECT_EQ(ShareViewTexts::cellDetail(item), QStringLiteral("12个文件 · 1.50GB"));
    item.joinTime.reset();
    item.totalSize = 0;
    // A size of 0 and an unset time each become a dash, which keeps the three parts in their
    // places.
    EXPECT_EQ(ShareViewTexts::rowDetail(item), QStringLiteral("12个文件 · - · -"));
}

TEST(ShareViewTexts, AvatarsTakeTheirColourFromTheFirstCodePointAndShowOneCharacter)
{
    EXPECT_EQ(ShareViewTexts::avatarColor(QStringLiteral("Lin Yue")), ShareViewTexts::avatarColor(QStringLiteral("Lin Yue")));
    EXPECT_EQ(ShareViewTexts::avatarColor(QStringLiteral("Lin")), ShareViewTexts::avatarColor(QStringLiteral("Lu")))
        << "only the first code point counts";
    EXPECT_NE(ShareViewTexts::avatarColor(QStringLiteral("林")), ShareViewTexts::avatarColor(QStringLiteral("Lin")));
    // 'A' is 65: 65 × 137.5 = 8937.5, 297.5° of the circle.
    EXPECT_DOUBLE_EQ(ShareViewTexts::avatarHue(QStringLiteral("A")), 297.5 / 360);
    // An empty name has no code point to multiply and falls back to hue 0.
    EXPECT_DOUBLE_EQ(ShareViewTexts::avatarHue(QString()), 0);
    const QColor colour = ShareViewTexts::avatarColor(QStringLiteral("A"));
    EXPECT_NEAR(colour.hsvSaturationF(), 0.55, 0.01);
    EXPECT_NEAR(colour.valueF(), 0.75, 0.01);

    // The first character, whole: an emoji of two units, a letter with its combining mark.
    EXPECT_EQ(ShareViewTexts::avatarInitial(QStringLiteral("😀 smile")), QStringLiteral("😀"));
    EXPECT_EQ(ShareViewTexts::avatarInitial(QStringLiteral("e\u0301lan")), QStringLiteral("e\u0301"));
    EXPECT_EQ(ShareViewTexts::avatarInitial(QString()), QString());
}

TEST(ShareViewTexts, TypedNamesLoseSpacesAndTabsAtTheirEndsButKeepLineBreaks)
{
    EXPECT_EQ(ShareViewTexts::trimmedName(QStringLiteral("  照片  ")), QStringLiteral("照片"));
    // The ideographic space and the no-break space are trimmed like ordinary blanks, while the
    // space inside the name stays.
    EXPECT_EQ(ShareViewTexts::trimmedName(QStringLiteral("\t\u3000a b\u00a0")), QStringLiteral("a b"));
    EXPECT_EQ(ShareViewTexts::trimmedName(QStringLiteral("\nx")), QStringLiteral("\nx"));
    EXPECT_EQ(ShareViewTexts::trimmedName(QStringLiteral("   ")), QString());
    // The name goes into the question as it is. Tags and a "%@" within it must come out unchanged
    // and not be read as markup or as a second place to fill.
    EXPECT_EQ(ShareViewTexts::quitQuestion(QStringLiteral("<b>x</b> %@")), QStringLiteral("确定要退出共享文件夹「<b>x</b> %@」吗？"));
}

class ShareViewsTest : public ::testing::Test {
protected:
    // Puts the common imports in front, so a test passes only its root item. The properties are
    // set on that root, which is how C++ values reach the fragment.
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties = {}, ScreenOptions options = {})
    {
        return h.loadQml("import QtQuick\nimport QtQuick.Controls.Basic\nimport Quorvel\n" + qml, properties, options);
    }
    // An item that does not exist yet counts as not shown, so this can be polled while a popover
    // is still being built.
    bool shown(const char *name) const
    {
        QQuickItem *item = h.item(QLatin1String(name));
        return item && item->isVisible();
    }
    ScreenHarness h;
};

TEST_F(ShareViewsTest, ADisabledMenuButtonIsPaleAndOpensNothing)
{
    show(R"qml(
Rectangle {
    property bool disabled: true
    implicitWidth: 420; implicitHeight: 260
    color: Colors.windowBackground
    SharePrimaryMenuButton {
        id: button
        objectName: "button"
        x: 20; y: 20
        title: "新建"
        iconName: "client_add"
        disabled: parent.disabled
        menu: Column {
            spacing: 2
            ShareMenuRow { objectName: "closing"; iconName: "client_add_folder"; title: "新建共享文件夹"; onClicked: button.close() }
            ShareMenuRow { objectName: "staying"; iconName: "rectangle.portrait.and.arrow.right"; title: "选择现有文件来共享" }
        }
    }
}
)qml");
    QQuickItem *button = h.require(QStringLiteral("button"));
    // The point lies near the left edge, clear of icon and title, so it reads the button's fill
    // alone.
    EXPECT_EQ(h.pixel(button, QPointF(4, 16)), Palette::accentMuted.resolve(ColorScheme::light));
    h.hover(button);
    EXPECT_EQ(h.pixel(button, QPointF(4, 16)), Palette::accentMuted.resolve(ColorScheme::light)) << "no hover fill";
    h.click(button);
    // The key goes to the focused item, so the button takes focus first. Neither the click nor
    // Space may open the menu while it is disabled.
    button->forceActiveFocus();
    h.key(Qt::Key_Space);
    h.settle();
    EXPECT_FALSE(button->property("isShown").toBool());

    // The button's own property is bound to the root's, so setting it here enables the button in
    // place.
    h.root()->setProperty("disabled", false);
    h.click(button);
    ASSERT_TRUE(waitFor([&] { return shown("staying"); }));
    h.writeVariants(QStringLiteral("ShareCreateMenu"), {}, {QStringLiteral("zh-Hans")});
    // A row alone keeps the popover; the close action it is given hides it.
    h.click(h.require(QStringLiteral("staying")));
    EXPECT_TRUE(button->property("isShown").toBool());
    h.click(h.require(QStringLiteral("closing")));
    EXPECT_TRUE(waitFor([&] { return !button->property("isShown").toBool(); }));
}

TEST_F(ShareViewsTest, AvatarsShowACachedFaceInTheFirstFrameAndTheDiscWithoutOne)
{
    const QUrl face(QStringLiteral("https://avatars.zarn.example/cached.png"));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    // The face is stored before the avatars are created, so it can be there in the very first
    // frame without any loading.
    CachedAvatarImage::store(face, picture);
    show(R"qml(
Row {
    required property url cached
    spacing: 8
    CreatorAvatar { objectName: "cached"; name: "Lin Yue"; face: parent.cached; size: 40 }
    CreatorAvatar { objectName: "none"; name: "Lin Yue"; size: 40 }
    CreatorAvatar { objectName: "other"; name: "Chen"; size: 40 }
}
)qml",
         {{QStringLiteral("cached"), face}});
    QQuickItem *cached = h.require(QStringLiteral("cached"));
    EXPECT_TRUE(cached->findChild<QQuickItem *>(QStringLiteral("avatarImage"))->property("hasImage").toBool());
    EXPECT_FALSE(cached->findChild<QQuickItem *>(QStringLiteral("avatarPlaceholder"))->isVisible());
    EXPECT_EQ(h.pixel(cached), QColor(10, 200, 30));
    // One name, one colour; the letter in white over it.
    const QColor disc = h.pixel(h.require(QStringLiteral("none")), QPointF(6, 20));
    // The sample is taken 6 points in at half height of a 40 point disc, which is inside the
    // circle but left of the letter. Up to 3 steps over the three channels together are allowed
    // for rounding in drawing.
    const QColor expected = ShareViewTexts::avatarColor(QStringLiteral("Lin Yue")).toRgb();
    EXPECT_LE(std::abs(disc.red() - expected.red()) + std::abs(disc.green() - expected.green())
                  + std::abs(disc.blue() - expected.blue()), 3)
        << disc.name().toStdString() << " " << expected.name().toStdString();
    // C is 67 and lands at 212.5°, L is 76 and lands at 10°, so the two discs are clearly apart.
    EXPECT_NE(h.pixel(h.require(QStringLiteral("other")), QPointF(6, 20)), disc);
    // A face taken away shows the disc again.
    cached->setProperty("face", QUrl());
    h.settle();
    EXPECT_TRUE(cached->findChild<QQuickItem *>(QStringLiteral("avatarPlaceholder"))->isVisible());
    // The cache is shared by the whole process, so it is emptied to keep this face out of later
    // tests.
    CachedAvatarImage::clearCache();
}

TEST_F(ShareViewsTest, AToastTakesNoRoomWithoutTextAndIsRedForAnError)
{
    show(R"qml(
Rectangle {
    implicitWidth: 360; implicitHeight: 120
    color: Colors.windowBackground
    ShareToast {
        property bool shown: false
        objectName: "toast"; anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter
        // The models hand it their text in the interface language.
        text: shown ? qsTr("权限设置成功") : ""
    }
}
)qml");
    QQuickItem *toast = h.require(QStringLiteral("toast"));
    // Without text both sizes are 0, so a layout holding the toast keeps no gap for it.
    EXPECT_EQ(toast->implicitHeight(), 0);
    EXPECT_EQ(toast->implicitWidth(), 0);
    toast->setProperty("shown", true);
    toast->setProperty("isError", true);
    // The toast fades in. Sampled before it is fully opaque, the red would be mixed with the
    // window's colour.
    ASSERT_TRUE(waitFor([&] { return h.require(QStringLiteral("shareToast"))->opacity() == 1; }));
    EXPECT_GT(toast->implicitHeight(), 24);
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("shareToast")), QPointF(6, 10)), QColor(0xD9, 0x2D, 0x20));
    h.writeVariants(QStringLiteral("ShareToast-error"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(ShareViewsTest, TheNewFolderDialogAnswersTheTrimmedNameAndKeepsBlanksBack)
{
    QQuickItem *dialog = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/NewFolderDialog.qml")),
                                {{QStringLiteral("title"), QStringLiteral("新建共享文件夹")},
                                 {QStringLiteral("hint"), QStringLiteral("文件夹将在根目录创建并自动设置为共享状态")}});
    ASSERT_NE(dialog, nullptr);
    // The signals are declared in QML and have no C++ member to point to, so they are matched by
    // their text, and the answer arrives as a QVariant.
    QSignalSpy answered(dialog, SIGNAL(answered(QVariant)));
    QSignalSpy cancelled(dialog, SIGNAL(cancelled()));
    h.writeVariants(QStringLiteral("NewFolderDialog"), {}, {QStringLiteral("zh-Hans")});
    EXPECT_EQ(dialog->width(), 420);
    QQuickItem *confirm = h.require(QStringLiteral("newFolderConfirm"));
    EXPECT_FALSE(confirm->isEnabled()) << "no name yet: \"确定\" cannot be pressed in vain";
    h.type(QStringLiteral("   "));
    EXPECT_FALSE(confirm->isEnabled());
    // Click and Return are both tried, because a disabled button by itself would not stop the
    // field from accepting the key.
    h.click(confirm);
    h.key(Qt::Key_Return);
    EXPECT_EQ(answered.count(), 0) << "blanks are no name";
    // The glyph only closes.
    h.click(h.require(QStringLiteral("dialogClose")));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(answered.count(), 0);

    QQuickItem *field = h.require(QStringLiteral("folderNameField"));
    // The three blanks are still in the field and the click on the glyph may have moved the focus,
    // so both are set afresh.
    field->setProperty("text", QString());
    field->forceActiveFocus();
    h.type(QStringLiteral("  家庭 照片  "));
    EXPECT_TRUE(confirm->isEnabled());
    h.key(Qt::Key_Return);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), QStringLiteral("家庭 照片"));
    // The dialog answers again with the same name: it does not close itself but leaves that to
    // whoever opened it.
    h.click(h.require(QStringLiteral("newFolderConfirm")));
    EXPECT_EQ(answered.count(), 2) << "\"确定\" answers as Return does";
}

TEST_F(ShareViewsTest, TheQuitDialogNamesTheFolderAndAnswersTheBox)
{
    QQuickItem *dialog = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/QuitShareDialog.qml")),
                                {{QStringLiteral("shareName"), QStringLiteral("<b>家庭</b>")}});
    ASSERT_NE(dialog, nullptr);
    QSignalSpy answered(dialog, SIGNAL(answered(QVariant)));
    EXPECT_EQ(h.require(QStringLiteral("quitQuestion"))->property("text").toString(),
              QStringLiteral("确定要退出共享文件夹「<b>家庭</b>」吗？"));
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("quitConfirm")), QPointF(4, 16)), QColor(0xD9, 0x2D, 0x20));
    h.writeVariants(QStringLiteral("QuitShareDialog"), {}, {QStringLiteral("zh-Hans")});
    // Confirmed once with the box unticked and once with it ticked, so the answers are false and
    // then true. Deleting the user's files therefore has to be chosen.
    h.click(h.require(QStringLiteral("quitConfirm")));
    h.click(h.require(QStringLiteral("deleteMyFiles")));
    h.click(h.require(QStringLiteral("quitConfirm")));
    ASSERT_EQ(answered.count(), 2);
    EXPECT_FALSE(answered.at(0).at(0).toBool());
    EXPECT_TRUE(answered.at(1).at(0).toBool());
    h.setScheme(ColorScheme::dark);
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("quitConfirm")), QPointF(4, 16)), QColor(0xD9, 0x2D, 0x20)) << "the same in dark";

    // The button leaves the folder in every language; quitting the program is another word.
    const struct {
        const char *language;
        const char *title;
        const char *button;
    } languages[] = {
        {"zh-Hans", "退出共享", "退出"},
        {"zh-Hant", "退出共享", "退出"},
        {"en", "Leave Shared Folder", "Leave"},
    };
    for (const auto &c : languages) {
        // The language changes while the dialog is open, so its texts must follow without it being
        // built again.
        h.setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("quitConfirm"))), QString::fromUtf8(c.button)) << c.language;
        EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("dialogTitle"))), QString::fromUtf8(c.title)) << c.language;
    }
}

TEST_F(ShareViewsTest, ThePagerJumpsToTheTypedPageBroughtIntoRange)
{
    show(R"qml(
Rectangle {
    property var chosen: []
    implicitWidth: 900; implicitHeight: 80
    color: Colors.windowBackground
    SharePagerBar {
        objectName: "bar"
        width: parent.width
        currentPage: 4
        totalPages: 12
        pageSize: 20
        totalCount: 230
        unit: "个共享"
        pageSizeOptions: [20, 50, 100]
        onPageChosen: (page) => parent.chosen = parent.chosen.concat([page])
    }
}
)qml");
    // The root only records the chosen pages and does not hand them back to the bar, whose
    // currentPage is set to 4. The list is read anew on each call.
    const auto chosen = [&] { return h.root()->property("chosen").toList(); };
    QQuickItem *jump = h.require(QStringLiteral("pagerJumpField"));
    h.click(jump);
    // The letter is dropped as it is typed, which leaves 12.
    h.type(QStringLiteral("1a2"));
    EXPECT_EQ(jump->property("text").toString(), QStringLiteral("12"));
    // The text is set directly here, without typing. Of 230 entries at 20 a page there are 12
    // pages, so 999 becomes 12, and the 0 below becomes 1.
    jump->setProperty("text", QStringLiteral("999"));
    h.key(Qt::Key_Return);
    ASSERT_EQ(chosen().size(), 1);
    EXPECT_EQ(chosen().at(0).toInt(), 12);
    EXPECT_EQ(jump->property("text").toString(), QString());
    EXPECT_FALSE(jump->hasActiveFocus());
    h.click(jump);
    h.type(QStringLiteral("0"));
    h.key(Qt::Key_Return);
    // The first Return jumps and empties the field, so the second has nothing to report.
    h.key(Qt::Key_Return);
    EXPECT_EQ(chosen().size(), 2) << "an empty field jumps nowhere";
    EXPECT_EQ(chosen().at(1).toInt(), 1);
    // The current page's button still reports.
    h.click(h.require(QStringLiteral("pageButton4")));
    ASSERT_EQ(chosen().size(), 3);
    EXPECT_EQ(chosen().at(2).toInt(), 4);
    h.writeVariants(QStringLiteral("SharePagerBar"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
