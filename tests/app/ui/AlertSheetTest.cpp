// The shared alert as the upload command shows it: three buttons, each inside the card at every
// text size, in both schemes and every language.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::Pending;
using quorvel::test::ScreenHarness;

namespace {

// The page the alert opens over. Its 640 by 420 is the room that the card and its three buttons
// have to share.
const QByteArray kBackground = R"(
    import QtQuick
    import Quorvel
    Rectangle { implicitWidth: 640; implicitHeight: 420; color: Colors.windowBackground })";

UiText key(const char *text)
{
    return UiText::key(text);
}

} // namespace

TEST(AlertSheetTest, EveryButtonStaysInsideTheCardAtTheLargestTextSize)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kBackground), nullptr);
    SheetHost *host = SheetHost::of(h.window());
    ASSERT_NE(host, nullptr);
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        h.setLanguage(QString::fromLatin1(language));
        // The texts as the upload command gives them.
        Pending<std::optional<int>> alert(presentAlert(
            *host, Alert{key("上传"), key("选择要上传的文件或文件夹（上传到当前目录，文件夹会按结构上传）"),
                         {{key("取消"), false}, {key("选择文件夹"), false}, {key("选择文件"), true}}}));
        h.settle();
        // The card is found as the title's grandparent, so this line depends on how the alert's
        // items are nested. With a layer more or less between them, the buttons would be measured
        // against the wrong item.
        QQuickItem *card = h.require(QStringLiteral("alertTitle"))->parentItem()->parentItem();
        for (int level : {1, 4}) {
            h.setFontLevel(level);
            h.settle();
            // Measured again after each change of text size, because the card may grow or move
            // with its text. Card and buttons are both taken in scene coordinates, so they can be
            // compared directly.
            const QRectF inside = h.sceneRect(card);
            for (int i = 0; i < 3; ++i) {
                // The number in the name is the button's place in the alert's list: 0 is "取消", 2
                // is "选择文件".
                const QRectF button = h.sceneRect(h.require(QStringLiteral("alertButton%1").arg(i)));
                EXPECT_TRUE(inside.contains(button))
                    << language << " level " << level << ": button " << i << " spans x " << button.left() << " to "
                    << button.right() << ", the card " << inside.left() << " to " << inside.right();
            }
            // Pictures only, nothing is checked here. Three languages, two sizes and two schemes
            // give twelve files, each with its own name.
            for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                h.setScheme(scheme);
                h.settle();
                h.writePng(QStringLiteral("AlertSheet-upload-%1-%2-%3")
                               .arg(scheme == ColorScheme::dark ? "dark" : "light")
                               .arg(level)
                               .arg(QString::fromLatin1(language)));
            }
        }
        // Back to the small size for the next language. The alert must be closed before the next
        // one opens, since both use the same object names and require() could find the old one.
        h.setFontLevel(1);
        h.key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alert.done(); }, 2000));
        h.settle();
    }
    // The language also reaches texts outside a window, as the test of counts below relies on, so
    // it is put back for the tests that run after this one.
    h.setLanguage(QStringLiteral("zh-Hans"));
}

// A delete's confirmation draws its button red, never as the blue primary button of any other
// alert; Return presses the primary button, or the button Tab moved the focus to.
TEST(AlertSheetTest, ADestructiveButtonIsRedAndReturnPressesTheFocusedButton)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kBackground), nullptr);
    SheetHost *host = SheetHost::of(h.window());
    ASSERT_NE(host, nullptr);
    // The first flag makes a button the primary one, the second makes it destructive. The alert is
    // built outside the loops because the last loop's variable, named key, hides the key() helper.
    const Alert confirmation{key("删除"), UiText(), {{key("取消")}, {key("删除"), true, true}}};
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        Pending<std::optional<int>> alert(presentAlert(*host, confirmation));
        h.settle();
        QQuickItem *remove = h.require(QStringLiteral("alertButton1"));
        // Sampled 4 px from the left edge at half height, to meet the button's fill and not its
        // label. The expected red is resolved for each scheme.
        EXPECT_EQ(h.pixel(remove, QPointF(4, remove->height() / 2)), ReadableColors::dangerFill.resolve(scheme))
            << (scheme == ColorScheme::dark ? "dark" : "light");
        h.key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alert.done(); }, 2000));
        // The result is the index of the pressed button, here 1 for "删除".
        EXPECT_EQ(alert.value(), std::optional<int>(1)) << "Return presses the primary button";
        h.settle();
    }
    // Tab to "取消": Return presses it, as Space does.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Pending<std::optional<int>> alert(presentAlert(*host, confirmation));
        h.settle();
        QQuickItem *cancel = h.require(QStringLiteral("alertButton0"));
        // Neither the item that has the focus first nor the Tab order is assumed: Tab is pressed
        // until "取消" has the focus, at most four times. The ASSERT below catches the case where it
        // never gets there.
        for (int tab = 0; tab < 4 && !cancel->hasActiveFocus(); ++tab)
            h.key(Qt::Key_Tab);
        ASSERT_TRUE(cancel->hasActiveFocus()) << "Tab reaches the alert's buttons";
        h.key(key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alert.done(); }, 2000)) << key;
        // Index 0 although button 1 is the primary one, so the focused button wins over the
        // primary.
        EXPECT_EQ(alert.value(), std::optional<int>(0)) << key;
        h.settle();
    }
}

// An alert open across a change of language reads the new language: its title (with the name
// filled in), its message and its buttons, to the eye and to screen readers.
// A text kept as a key says its count as the string tables do: the form for one where the
// language has one.
TEST(AlertSheetTest, AKeptTextSaysItsCountAsTheTablesDo)
{
    // No page is loaded; the harness only switches the language. The Chinese format is the key,
    // and the count picks the form: in English 1 gives "item" and 2 gives "items", while Chinese
    // has one form for both.
    ScreenHarness h;
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(UiText::format("删除 %lld 个项目？", 1).text(), QStringLiteral("Delete 1 item?"));
    EXPECT_EQ(UiText::format("删除 %lld 个项目？", 2).text(), QStringLiteral("Delete 2 items?"));
    h.setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(UiText::format("删除 %lld 个项目？", 1).text(), QStringLiteral("删除 1 个项目？"));
}

TEST(AlertSheetTest, AnOpenAlertFollowsAChangeOfLanguage)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(kBackground), nullptr);
    SheetHost *host = SheetHost::of(h.window());
    ASSERT_NE(host, nullptr);
    h.setLanguage(QStringLiteral("zh-Hans"));
    Pending<std::optional<int>> alert(presentAlert(
        *host, Alert{UiText::format("删除「%@」？", QStringLiteral("报告.txt")),
                     key("选择要上传的文件或文件夹（上传到当前目录，文件夹会按结构上传）"),
                     {{key("取消")}, {key("删除"), true, true}}}));
    h.settle();
    struct Case {
        const char *language;
        const char *title;
        const char *message;
        const char *cancel;
        const char *remove;
    };
    // The first row repeats the language the alert was opened in, as a baseline. The file name
    // stays the same in each title while the quotation marks around it follow the language.
    const Case cases[] = {
        {"zh-Hans", "删除「报告.txt」？", "选择要上传的文件或文件夹（上传到当前目录，文件夹会按结构上传）", "取消", "删除"},
        {"en", "Delete \"报告.txt\"?", "Choose files or folders to upload (into the current folder; folders keep their structure)",
         "Cancel", "Delete"},
        {"zh-Hant", "刪除「报告.txt」？", "選擇要上傳的檔案或資料夾（上傳到目前目錄，資料夾會按結構上傳）", "取消", "刪除"},
    };
    for (const Case &c : cases) {
        // The same alert stays open through all the rows. The texts are read right after the
        // switch with no wait, so they must have changed by the time setLanguage() returns.
        h.setLanguage(QString::fromLatin1(c.language));
        QQuickItem *title = h.require(QStringLiteral("alertTitle"));
        EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(c.title)) << c.language;
        EXPECT_EQ(ScreenHarness::accessibleName(title), title->property("text").toString()) << c.language;
        EXPECT_EQ(h.require(QStringLiteral("alertMessage"))->property("text").toString(), QString::fromUtf8(c.message))
            << c.language;
        EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("alertButton0"))), QString::fromUtf8(c.cancel))
            << c.language;
        EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("alertButton1"))), QString::fromUtf8(c.remove))
            << c.language;
    }
    h.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert.done(); }, 2000));
    // The alert still answers with the button's index after three switches, whatever the label
    // reads.
    EXPECT_EQ(alert.value(), std::optional<int>(1));
    h.setLanguage(QStringLiteral("zh-Hans"));
}

// Screen readers read an alert by its title, in the language of the moment, and the control
// that had the keys before it opened has them back when it closes.
TEST(AlertSheetTest, AnAlertIsNamedByItsTitleAndGivesTheKeysBack)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            implicitWidth: 640; implicitHeight: 420; color: Colors.windowBackground
            PCModalButton { objectName: "opener"; title: qsTr("确定"); Accessible.name: title }
        })"),
              nullptr);
    SheetHost *host = SheetHost::of(h.window());
    QQuickItem *opener = h.require(QStringLiteral("opener"));
    // The Tab reason makes this count as keyboard focus, which sets visualFocus on the button. The
    // last check of this test relies on it.
    opener->forceActiveFocus(Qt::TabFocusReason);
    h.setLanguage(QStringLiteral("zh-Hans"));
    Pending<std::optional<int>> alert(presentAlert(*host, Alert{key("提示"), key("删除"), {{key("确定"), true}}}));
    h.settle();
    QQuickItem *dialog = h.require(QStringLiteral("alertTitle"));
    // The accessible name is read from the item Qt wraps a popup's content in. That class is
    // private to Qt Quick Controls, so it is matched by its name; the loop ends with null if the
    // title lies in no popup.
    while (dialog && !dialog->inherits("QQuickPopupItem"))
        dialog = dialog->parentItem();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.accessibleName(dialog) == QStringLiteral("提示"); }, 2000))
        << h.accessibleName(dialog).toStdString();
    EXPECT_TRUE(h.layoutFaults().filter(QStringLiteral("unnamed dialog")).isEmpty());
    h.setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.accessibleName(dialog) == QStringLiteral("Notice"); }, 2000))
        << h.accessibleName(dialog).toStdString();
    h.setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_FALSE(opener->hasActiveFocus());

    h.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert.done(); }, 2000));
    // Waited for, since the focus may come back only after the alert has given its result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener->hasActiveFocus(); }, 2000)) << "the opener has the keys back";
    EXPECT_TRUE(opener->property("visualFocus").toBool()) << "with its mark, as the keyboard had brought them there";
}
