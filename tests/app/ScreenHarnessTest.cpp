// The screen harness itself, where a fault of its own would hide faults of the screens.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/SweepLists.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace quorvel::test {
namespace {

// click, hover and pixel let the view settle before they point at the item. A list rebuilding
// its delegates destroys the item found before (the file chooser's list does when its folder
// listing arrives again): that fails the test, and the freed item is not used.
TEST(ScreenHarnessTest, AnItemDestroyedWhileTheViewSettlesFailsTheTestAndIsNotUsed)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml("import QtQuick\nRectangle { implicitWidth: 100; implicitHeight: 100 }"), nullptr);
    const std::vector<std::pair<const char *, std::function<void(const QQuickItem *)>>> actions = {
        {"click", [&](const QQuickItem *item) { h.click(item); }},
        {"hover", [&](const QQuickItem *item) { h.hover(item); }},
        {"pixel", [&](const QQuickItem *item) { h.pixel(item); }},
    };
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        auto *doomed = new QQuickItem(h.window()->contentItem());
        doomed->setSize(QSizeF(10, 10));
        doomed->deleteLater();
        EXPECT_NONFATAL_FAILURE(action(doomed), "destroyed while the view settled");
    }
    // A live item is still used.
    auto *kept = new QQuickItem(h.window()->contentItem());
    kept->setSize(QSizeF(10, 10));
    h.click(kept);
    EXPECT_TRUE(h.pixel(kept).isValid());
}

// A test may show a second view while the first is still up. Both record warnings through one
// handler, which passes every message on to the one before it: the inner view's end leaves the
// handler in place for the outer one, and the outer one's end puts the earlier handler back.
TEST(ScreenHarnessTest, TwoViewsAtOnceShareOneMessageHandler)
{
    const QtMessageHandler before = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(before);
    EXPECT_NONFATAL_FAILURE(
        {
            ScreenHarness outer;
            {
                ScreenHarness inner;
                qInfo("a message while two views are up");
            }
            qWarning("a warning after the inner view ended");
        },
        "a warning after the inner view ended");
    const QtMessageHandler after = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(after);
    EXPECT_EQ(after, before);
}

// A test that loads one view after another (a table of cases) leaves nothing of the views before:
// each load frees the root it replaces.
TEST(ScreenHarnessTest, ALoadFreesTheViewItReplaces)
{
    ScreenHarness h;
    QPointer<QQuickItem> first = h.loadQml("import QtQuick\nRectangle { implicitWidth: 10; implicitHeight: 10 }");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(h.loadQml("import QtQuick\nItem { implicitWidth: 10; implicitHeight: 10 }"), nullptr);
    h.settle();
    EXPECT_EQ(first, nullptr);
}

// The item-tree check names each kind of fault at the item that has it, and nothing else: a text
// cut off (unless its file's elisions are asked for), one running over its neighbour in a row, a
// control past the window or without a name, a program text left in Chinese in English.
// Small text under 4.5 : 1 against what lies behind it is told, at its colour and opacity over the
// colour behind its glyphs: its own glyphs are no part of that (a dense line of dark text on white
// reads well), nor is an opaque panel drawn over it (or a toast of half opacity or more, its round
// ends too; a text mostly under one is not read at all), nor what a prompt's dimming lies over; a
// translucent fill over it (a popover's shadow) tints its glyphs as it tints what lies behind them.
// Large text and text of a disabled control are not told; a field's placeholder and a colour of a
// text's markup are. The check leaves the texts as it found them: their colours still follow the
// scheme.
TEST(ScreenHarnessTest, ContrastFaultsTellFaintSmallText)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
import QtQuick.Controls
import Quorvel
Rectangle {
    implicitWidth: 300; implicitHeight: 260; color: Colors.windowBackground
    Text { objectName: "faint"; y: 0; text: "faint words"; color: Colors.textTertiary; font.pixelSize: 12 }
    Text { objectName: "faded"; y: 20; text: "faded words"; color: "#1a2734"; opacity: 0.3; font.pixelSize: 12 }
    Text { objectName: "large"; y: 40; text: "large words"; color: "#9aa5b1"; font.pixelSize: 28 }
    Item { enabled: false; y: 80; Text { objectName: "disabled"; text: "disabled words"; color: "#9aa5b1"; font.pixelSize: 12 } }
    Rectangle {
        y: 110; width: 200; height: 30; color: "#1e3a5f"
        Text { objectName: "onFill"; text: "on a fill"; color: "#3b82f6"; font.pixelSize: 12 }
        Text { objectName: "readable"; x: 100; text: "readable"; color: "#ffffff"; font.pixelSize: 12 }
    }
    Text { objectName: "dense"; y: 150; text: "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"; color: "#1a2734"; font.pixelSize: 16 }
    Text { objectName: "markup"; x: 150; y: 150; textFormat: Text.StyledText; color: "#1a2734"; font.pixelSize: 12
           text: "code <font color=\"#b6c1cd\">ab12</font>" }
    TextField { objectName: "field"; y: 180; width: 140; placeholderText: "search"; placeholderTextColor: "#b6c1cd"; font.pixelSize: 12 }
    Text { objectName: "covered"; x: 160; y: 220; text: "under the panel"; color: "#9aa5b1"; font.pixelSize: 12 }
    Rectangle { x: 150; y: 210; width: 150; height: 50; color: "#ffffff" }
    Text { objectName: "mostlyCovered"; x: 10; y: 235; text: "beside a panel"; color: "#9aa5b1"; font.pixelSize: 12 }
    Rectangle { x: 30; y: 230; width: 120; height: 30; color: "#ffffff" }
    Text { objectName: "toasted"; x: 166; y: 6; text: "toasted"; color: "#075ce3"; font.pixelSize: 12 }
    Rectangle { x: 160; y: 0; width: 140; height: 28; radius: 14; color: Qt.rgba(0, 0, 0, 0.78) }
    Text { objectName: "capped"; x: 166; y: 38; text: "capped"; color: "#1a2734"; font.pixelSize: 12 }
    Rectangle { x: 160; y: 32; width: 140; height: 28; radius: 14; color: "#d92d20" }
    Text { objectName: "shaded"; x: 166; y: 68; text: "shaded"; color: "#075ce3"; font.pixelSize: 12 }
    Rectangle { x: 160; y: 62; width: 100; height: 26; color: "#000000"; opacity: 0.165 }
    Rectangle { objectName: "scrim"; visible: false; anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.4) }
})"),
              nullptr);
    const QString faults = h.contrastFaults().join(QLatin1Char('\n'));
    for (const char *name : {"faint", "faded", "onFill", "markup", "in field"})
        EXPECT_TRUE(faults.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name)))) << name << ":\n" << faults.toStdString();
    for (const char *name : {"large", "disabled", "readable", "dense", "covered", "mostlyCovered", "toasted", "capped", "shaded"})
        EXPECT_FALSE(faults.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name)))) << name << ":\n" << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("\"on a fill\", #3b82f6 on #1e3a5f at 3.12:1"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("\"faded words\", #1a2734 at 30 % (#babec2) on #ffffff at 1.86:1")))
        << faults.toStdString();
    // What an in-window prompt's dimming lies over is not read.
    h.require(QStringLiteral("scrim"))->setVisible(true);
    EXPECT_EQ(h.contrastFaults(), QStringList());
    h.require(QStringLiteral("scrim"))->setVisible(false);
    // Hidden for the picture and shown again, the texts keep their bindings.
    h.setScheme(ColorScheme::dark);
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("faint"))->property("color").value<QColor>(),
              Palette::textTertiary.resolve(ColorScheme::dark));
    EXPECT_EQ(h.require(QStringLiteral("faded"))->opacity(), 0.3);
}

// The sweep reads a screen's contrast at rest: a fault seen while a part of the window had not
// yet come to its state (here a fill that takes its colour only after the first read) is read
// again until two reads agree, and counts only if it stays; a real low contrast still counts.
TEST(ScreenHarnessTest, TheSweepReadsContrastOnceTheScreenHasSettled)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
Rectangle {
    implicitWidth: 300; implicitHeight: 100; color: "#ffffff"
    Rectangle { id: fill; objectName: "fill"; width: 300; height: 30; color: "#ffffff" }
    // Hidden for the picture of what lies behind and shown again: the first read is over.
    Text { text: "over the fill"; color: "#ffffff"; font.pixelSize: 12
           onOpacityChanged: if (opacity === 1) fill.color = "#1a2734" }
    Text { y: 50; text: "faint words"; color: "#d0d0d0"; font.pixelSize: 12 }
})"),
              nullptr);
    const QStringList faults = h.contrastFaultsAtRest();
    EXPECT_EQ(h.require(QStringLiteral("fill"))->property("color").value<QColor>(), QColor(0x1a, 0x27, 0x34))
        << "the fill came to its colour after the first read";
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.front().contains(QStringLiteral("\"faint words\", #d0d0d0 on #ffffff"))) << faults.front().toStdString();
}

// Over a video picture the frame behind a text differs from run to run: the text is read against
// a white frame and a black one, and the worse counts; a scrim of its own makes it read whatever
// the frame. An outline drawn as copies of the words on every side is the text's ground (and the
// copies no texts to read); a shadow to one side is not.
TEST(ScreenHarnessTest, ContrastOverAFilmTakesTheWorstFrameOrTheTextsOutline)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
import Quorvel
Rectangle {
    implicitWidth: 300; implicitHeight: 200; color: "black"
    EngineVideoView {
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "#101010" }
    }
    Text { objectName: "bare"; text: "over the film"; color: "white"; font.pixelSize: 12 }
    Rectangle {
        y: 30; width: 300; height: 30; color: Qt.rgba(0, 0, 0, 0.7)
        Text { objectName: "scrimmed"; text: "on a scrim"; color: "white"; font.pixelSize: 12 }
    }
    Item {
        y: 70; width: 300; height: 30
        Repeater {
            model: [[1, 1], [-1, -1], [1, -1], [-1, 1]]
            Text { required property var modelData; x: modelData[0]; y: modelData[1]; text: "outlined"
                   color: Qt.rgba(0, 0, 0, 0.9); font.pixelSize: 12 }
        }
        Text { objectName: "outlined"; text: "outlined"; color: "white"; font.pixelSize: 12 }
    }
    Item {
        y: 110; width: 300; height: 30
        Text { x: 1; y: 2; text: "shadowed"; color: Qt.rgba(0, 0, 0, 0.85); font.pixelSize: 12 }
        Text { objectName: "shadowed"; text: "shadowed"; color: "white"; font.pixelSize: 12 }
    }
    Text { objectName: "edged"; y: 150; text: "edged"; color: "white"; style: Text.Outline; styleColor: "black"; font.pixelSize: 12 }
})"),
              nullptr);
    const QStringList faults = h.contrastFaults();
    const QString all = faults.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("\"over the film\", #ffffff on #ffffff at 1.00:1"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"shadowed\", #ffffff on #ffffff at 1.00:1"))) << all.toStdString();
    for (const char *name : {"scrimmed", "outlined", "edged"})
        EXPECT_FALSE(all.contains(QLatin1String(name))) << name << ":\n" << all.toStdString();
    EXPECT_EQ(faults.size(), 2) << all.toStdString();
    // The frame is the film's again afterwards.
    EXPECT_EQ(h.grab().pixelColor(150, 190), QColor(0x10, 0x10, 0x10));
}

TEST(ScreenHarnessTest, LayoutFaultsNameEachFaultAtItsItem)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
import QtQuick.Controls
Item {
    Text { objectName: "cut"; width: 40; elide: Text.ElideRight; text: "a text longer than its width" }
    Row {
        y: 20
        Text { objectName: "wide"; width: 20; text: "wider than its cell" }
        Rectangle { width: 60; height: 12; color: "red" }
    }
    Button { objectName: "offWindow"; x: 120; y: 40; width: 100; text: "Off" }
    Button { objectName: "nameless"; y: 70; width: 20; height: 20 }
    Text { objectName: "untranslated"; x: 60; y: 70; text: "下一步" }
    Text { objectName: "fits"; x: 100; text: "OK" }
    Text { objectName: "filledIn"; x: 100; y: 20; text: "0 项" }
    Text { objectName: "filledInTranslated"; x: 100; y: 40; text: "0 items" }
}
)", {}, {.language = QStringLiteral("en"), .size = {200, 100}}), nullptr);
    const QStringList faults = h.layoutFaults();
    const std::vector<std::pair<const char *, const char *>> expected{
        {"cut off: ", "\"cut\""},
        {"over its neighbour QQuickRectangle", "\"wide\""},
        {"past its width: ", "\"wide\""},
        {"past the window: ", "\"offWindow\""},
        {"no accessible name: ", "\"nameless\""},
        {"not in en: ", "\"untranslated\""},
        {"not in en: ", "\"filledIn\""},
    };
    for (const auto &[kind, item] : expected) {
        EXPECT_EQ(faults.filter(QString::fromUtf8(item)).filter(QString::fromUtf8(kind)).size(), 1)
            << kind << item << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(faults.size(), qsizetype(expected.size())) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(h.layoutFaults({QStringLiteral("InlineView.qml#*")}).filter(QStringLiteral("cut off")).isEmpty());
    // A text shown as it comes, by its name or a name's beginning; another name still counts.
    for (const char *shownAsItComes : {"InlineView.qml#untranslated", "InlineView.qml#untrans*"})
        EXPECT_TRUE(h.layoutFaults({}, {}, {QString::fromUtf8(shownAsItComes)})
                        .filter(QStringLiteral("not in en"))
                        .filter(QStringLiteral("\"untranslated\""))
                        .isEmpty())
            << shownAsItComes;
    EXPECT_EQ(h.layoutFaults({}, {}, {QStringLiteral("InlineView.qml#untranslatedToo"), QStringLiteral("Other.qml#untrans*")})
                  .filter(QStringLiteral("not in en"))
                  .filter(QStringLiteral("\"untranslated\""))
                  .size(),
              1);
}

// Texts that a row's canvas draws (RowText, in a list's rows: a transfer row's "2 个文件 · …")
// are read like any Text: one cut off, one left in Chinese. So is a note behind its bullet.
TEST(ScreenHarnessTest, TextsDrawnByARowsCanvasAndNotesBehindABulletAreRead)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
import Quorvel
Item {
    ListView {
        width: 300
        height: 50
        model: 1
        delegate: RowCanvas {
            width: 300
            height: 50
            RowText { objectName: "subtitle"; width: 290; text: "2 个文件 · 2023-11-14 22:13" }
            RowText { objectName: "rowCut"; y: 25; width: 30; elide: Text.ElideRight; text: "a text longer than its width" }
        }
    }
    Text { objectName: "note"; y: 60; text: "· 下一步" }
    Text { objectName: "translatedNote"; y: 80; text: "· Next" }
}
)", {}, {.language = QStringLiteral("en"), .size = {320, 100}}), nullptr);
    h.settle();
    const QStringList faults = h.layoutFaults();
    const std::vector<std::pair<const char *, const char *>> expected{
        {"not in en: ", "\"subtitle\""},
        {"cut off: ", "\"rowCut\""},
        {"not in en: ", "\"note\""},
    };
    for (const auto &[kind, item] : expected) {
        EXPECT_EQ(faults.filter(QString::fromUtf8(item)).filter(QString::fromUtf8(kind)).size(), 1)
            << kind << item << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(faults.size(), qsizetype(expected.size())) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(h.layoutFaults({QStringLiteral("InlineView.qml#*")}).filter(QStringLiteral("cut off")).isEmpty())
        << "a RowText that elides is asked for by its file like a Text";
}

// Two texts side by side with nothing between them read as one word ("NameStatus") though
// neither runs over the other's item; so do two in different rows of one header (a column title
// beside a row of the others). Room between them, a space at the join, two Chinese texts or a
// text on two lines whose wider line lies beside nothing are no fault.
TEST(ScreenHarnessTest, TextsThatTouchTheTextBesideThemRunTogether)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
import QtQuick
Column {
    Row { Text { objectName: "touching"; text: "Name" } Text { text: "Status" } }
    Row { Text { objectName: "nested"; text: "Name" } Row { Text { text: "Status" } } }
    Row { spacing: 8; Text { objectName: "apart"; text: "Name" } Text { text: "Status" } }
    Row { Text { objectName: "spaced"; text: "Left: " } Text { text: "1 GB" } }
    Row { Text { objectName: "chinese"; text: "剩余" } Text { text: "流量" } }
    Row { Text { objectName: "twoLines"; text: "Zarn\nFriends" } Text { text: "WeChat" } }
}
)", {}, {.size = {300, 200}}), nullptr);
    const QStringList faults = h.layoutFaults();
    EXPECT_EQ(faults.filter(QStringLiteral("runs into its neighbour")).size(), 2) << faults.join(QLatin1Char('\n')).toStdString();
    for (const char *name : {"\"touching\"", "\"nested\""})
        EXPECT_EQ(faults.filter(QString::fromUtf8(name)).filter(QStringLiteral("runs into its neighbour QQuickText")).size(), 1)
            << name << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(faults.size(), 2) << faults.join(QLatin1Char('\n')).toStdString();
}

// A text filled in from a format is read against the format and its translation: the Chinese
// format filled in is a fault, the translation filled in is none, nor a format that the table
// leaves as it stands. A text that is the table's translation of another is none either.
TEST(ScreenHarnessTest, TextsFilledInFromAFormatAreReadAsTheirFormat)
{
    const std::vector<std::tuple<const char *, const char *, bool>> cases{
        {"en", "0 项", true},
        {"en", "版本 2.3.1 (Build 77)", true},
        {"en", "12 items", false},
        {"en", "2 个文件 · 2023-11-14 22:13", true},
        {"en", "2 files · 2023-11-14 22:13", false},
        {"en", "文件 2.txt", false}, // a file's name: "文件 %lld" takes a number alone
        {"zh-Hant", "已选 3 项", true},
        {"zh-Hant", "已選 3 項", false},
        {"zh-Hant", "版本 2.3.1 (Build 77)", false}, // the same in both tables
        {"zh-Hant", "文件", false},                  // the table's word for "文档", itself a key
        {"zh-Hant", "全选", true},
    };
    for (const auto &[language, text, fault] : cases) {
        ScreenHarness h;
        ASSERT_NE(h.loadQml(QStringLiteral("import QtQuick\nText { objectName: \"shown\"; text: \"%1\" }").arg(QString::fromUtf8(text)).toUtf8(),
                            {}, {.language = QString::fromUtf8(language), .size = {300, 60}}),
                  nullptr);
        EXPECT_EQ(h.layoutFaults().filter(QStringLiteral("not in ")).size(), fault ? 1 : 0) << language << " " << text;
    }
}

// The focus check tells a control that Tab reaches and that draws nothing different with the
// focus, where a person would see it. One that a popover or an overlay drawn over it hides
// whole shows no mark to anyone and is not told; one seen in part, under a see-through overlay
// or over an opaque item drawn before it still is, and one that shows its mark never is.
TEST(ScreenHarnessTest, FocusFaultsTellControlsSeenWithoutAMarkAndNotThoseHiddenUnderAPopover)
{
    // `target` at (20, 20), 40 × 24; `cover` is what lies about it.
    const std::vector<std::tuple<const char *, const char *, bool>> cases{
        {"in the open", "", true},
        {"shows its mark", "", false},
        {"under a popover", "Popup { x: 10; y: 10; width: 70; height: 44; visible: true; background: Rectangle { color: \"white\"; radius: 4 } }", false},
        {"under an overlay", "Rectangle { x: 0; y: 0; width: 100; height: 60; color: \"white\" }", false},
        {"half under a popover", "Popup { x: 40; y: 0; width: 60; height: 60; visible: true; padding: 0; background: Rectangle { color: \"white\" } }", true},
        {"under a see-through overlay", "Rectangle { width: 100; height: 60; color: \"#80ffffff\" }", true},
        {"over an opaque item drawn before it", "Rectangle { width: 100; height: 60; color: \"white\"; z: -1 }", true},
        {"under a popover's corner", "Popup { x: 18; y: 18; width: 70; height: 44; visible: true; padding: 0; background: Rectangle { color: \"white\"; radius: 10 } }", true},
    };
    for (const auto &[where, cover, fault] : cases) {
        const bool marks = QByteArray(where) == "shows its mark";
        ScreenHarness h;
        ASSERT_NE(h.loadQml(QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
Item {
    Rectangle {
        objectName: "target"; x: 20; y: 20; width: 40; height: 24; activeFocusOnTab: true
        color: activeFocus && %1 ? "blue" : "gray"
    }
    %2
}
)")
                                .arg(marks ? QStringLiteral("true") : QStringLiteral("false"), QString::fromUtf8(cover))
                                .toUtf8(),
                            {}, {.size = {100, 60}}),
                  nullptr);
        EXPECT_EQ(h.focusFaults().size(), fault ? 1 : 0) << where;
    }
}

// A screen still moving when the check starts (a panel sliding out as a test left it) is looked
// at once it has come to rest: a control that slid out of the window is no fault, and one
// that slid into its place is still looked at.
TEST(ScreenHarnessTest, FocusFaultsLookAtAScreenOnceItHasComeToRest)
{
    for (const auto &[to, fault] : std::vector<std::pair<int, bool>>{{200, false}, {40, true}}) {
        ScreenHarness h;
        ASSERT_NE(h.loadQml(QStringLiteral(R"(
import QtQuick
Item {
    Rectangle {
        objectName: "sliding"; y: 20; width: 40; height: 24; activeFocusOnTab: true; color: "gray"
        NumberAnimation on x { from: 20; to: %1; duration: 400 }
    }
}
)")
                                .arg(to)
                                .toUtf8(),
                            {}, {.size = {100, 60}}),
                  nullptr);
        EXPECT_EQ(h.focusFaults().size(), fault ? 1 : 0) << "sliding to " << to;
    }
}

// The sweep reads a screen still moving (a toast sliding out past the window's bottom edge as it
// fades, ShareToast) once it has come to rest: the text gone then is no fault, while one that
// comes to rest past the edge still is. Both read alike as they start to slide.
TEST(ScreenHarnessTest, LayoutFaultsAtRestLookAtAScreenOnceItHasComeToRest)
{
    for (const auto &[fades, fault] : std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}) {
        ScreenHarness h;
        QQuickItem *root = h.loadQml(QStringLiteral(R"(
import QtQuick
Item {
    property bool leaving: false
    Text {
        objectName: "leaving"; x: 10; text: "OK"
        y: parent.leaving ? %1 : 50
        opacity: parent.leaving ? %2 : 1
        visible: opacity > 0
        Behavior on y { NumberAnimation { duration: 300 } }
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
}
)")
                                         .arg(fades ? 70 : 52)
                                         .arg(fades ? 0 : 1)
                                         .toUtf8(),
                                     {}, {.language = QStringLiteral("en"), .size = {100, 60}});
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(h.layoutFaults().filter(QStringLiteral("past the window")).size(), 1) << "before it slides";
        // The slide starts; the first look, with no event handled since, sees it where it was.
        root->setProperty("leaving", true);
        const QStringList faults = h.layoutFaultsAtRest();
        EXPECT_EQ(faults.filter(QStringLiteral("past the window")).size(), fault ? 1 : 0)
            << (fades ? "faded out below the window" : "at rest past its edge") << "\n"
            << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(h.require(QStringLiteral("leaving"))->y(), fades ? 70 : 52) << "looked at once at rest";
    }
}

// The known faults' list reads back what it was written from, both schemes of a level and
// language on one entry.
TEST(ScreenHarnessTest, KnownFaultsListReadsBackWhatItWasWrittenFrom)
{
    const QList<sweep::Fault> faults{
        {QStringLiteral("files"), QStringLiteral("light-4-en"), QStringLiteral("cut off"), QStringLiteral("QQuickText \"name\" of a.qml (x)")},
        {QStringLiteral("files"), QStringLiteral("dark-4-en"), QStringLiteral("cut off"), QStringLiteral("QQuickText \"name\" of a.qml (x)")},
        {QStringLiteral("files"), QStringLiteral("dark-1-zh-Hant"), QStringLiteral("cut off"), QStringLiteral("QQuickText \"name\" of a.qml (x)")},
        {QStringLiteral("share"), QStringLiteral("light-1-en"), QStringLiteral("not in en"), QStringLiteral("QQuickText \"\" of b.qml (分享)")},
    };
    const QByteArray written = sweep::formatKnownFaults(faults);
    EXPECT_TRUE(written.contains("files\tdark-1-zh-Hant,4-en\tcut off\t")) << written.toStdString();
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("known.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(written);
    file.close();
    QSet<QString> keys;
    for (const sweep::Fault &fault : faults)
        keys.insert(fault.key());
    EXPECT_EQ(sweep::readKnownFaults(file.fileName()), keys);
}

} // namespace
} // namespace quorvel::test
