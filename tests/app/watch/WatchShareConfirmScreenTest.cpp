// The share confirmation as the video library asks it: its question, the box that starts
// unticked at every opening, Return as "确定", cancelling, and the note that wraps inside the
// sheet's width at every text size.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/RunSync.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Both tests find the sheet's parts by object name or accessible name and read its QML properties.
// The first asks through SheetHost over a plain window, so the answer travels back through a task
// that finishes when the sheet closes. The second loads the shared sheet directly, because it
// measures the layout and needs no answer.
const QUrl kSheet(QStringLiteral("qrc:/Quorvel/features/medialibrary/MediaShareConfirmSheet.qml"));
const QUrl kWatchSheet(QStringLiteral("qrc:/Quorvel/features/watch/WatchShareConfirmSheet.qml"));

// Hidden items are passed over and the name must match whole, so a null result means the text is
// not shown; the tests use it for presence and absence alike.
QQuickItem *named(const ScreenHarness &h, const QString &text)
{
    return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item->isVisible() && ScreenHarness::accessibleName(item) == text;
    });
}

TEST(WatchShareConfirmScreen, EachOpeningStartsUntickedAndReturnConfirmsTheChoice)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml("import QtQuick\nItem { implicitWidth: 800; implicitHeight: 600 }"), nullptr);
    SheetHost *host = SheetHost::of(h.window());
    // Looked up anew at each call, since every opening makes the sheet appear and go again.
    const auto sheet = [&] { return h.item(QStringLiteral("watchShareConfirm")); };

    struct Opening {
        bool tick;
        int key; // 0: the cancel button
        // True or false is the box's state when confirmed; nullopt is a cancelled sheet, whatever
        // was ticked.
        std::optional<bool> answer;
    };
    for (const Opening &opening : {Opening{true, Qt::Key_Return, true}, Opening{false, Qt::Key_Return, false},
                                   Opening{true, Qt::Key_Escape, std::nullopt}, Opening{true, 0, std::nullopt},
                                   Opening{true, Qt::Key_Enter, true}}) {
        // The task is kept while the sheet is operated; waiting for it here would block before any
        // key is sent.
        QCoro::Task<std::optional<bool>> asked = host->ask<bool>(kWatchSheet, {});
        ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
        h.settle();
        EXPECT_NE(named(h, QStringLiteral("确定分享我看详情吗？")), nullptr);
        EXPECT_FALSE(sheet()->property("shareRelated").toBool()) << "unticked at every opening";
        if (opening.tick)
            h.click(h.require(QStringLiteral("watchShareRelated")));
        EXPECT_EQ(sheet()->property("shareRelated").toBool(), opening.tick);
        if (opening.key)
            h.key(opening.key);
        else
            h.click(h.require(QStringLiteral("watchShareCancel")));
        EXPECT_EQ(platform::runSync(std::move(asked), std::chrono::seconds(10)), opening.answer) << opening.key;
        // The old sheet must be gone before the next round, or that round's wait would find it and
        // test the wrong one.
        ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    }
}

TEST(WatchShareConfirmScreen, TheNoteWrapsInsideTheSheetAtEveryTextSize)
{
    ScreenHarness h;
    QQuickItem *sheet = h.load(kSheet, {{QStringLiteral("library"), QStringLiteral("watch")}});
    ASSERT_NE(sheet, nullptr);
    QQuickItem *note = named(h, QStringLiteral("主详情及其关联文件始终会分享，勾选后额外分享其下一级关联详情及各自的关联文件，更深层级不分享。"));
    ASSERT_NE(note, nullptr);
    for (int level : {1, 4}) {
        h.setFontLevel(level);
        h.settle();
        EXPECT_EQ(sheet->width(), 440) << level;
        // Two lines or more show that the text wraps and is not merely cut off at the edge.
        EXPECT_GE(note->property("lineCount").toInt(), 2) << level;
        // The right edge may reach 416, the width less 24 of padding, with half a pixel for
        // rounding.
        EXPECT_LE(h.sceneRect(note).right(), 440 - 24 + 0.5) << level;
        EXPECT_GE(sheet->height(), h.sceneRect(note).bottom() + 22 + 24) << "the buttons and the padding below the note";
    }
    h.click(h.require(QStringLiteral("watchShareRelated")));
    h.writeVariants(QStringLiteral("watch-share-confirm"), {}, {QStringLiteral("zh-Hans")});
    // The audio library's words in the same sheet.
    ScreenHarness other;
    // Without a library property the sheet falls back to the audio wording and object name.
    QQuickItem *listen = other.load(kSheet, {});
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->objectName(), QStringLiteral("listenShareConfirm"));
    EXPECT_NE(named(other, QStringLiteral("确定分享我听详情吗？")), nullptr);
    EXPECT_EQ(named(other, QStringLiteral("确定分享我看详情吗？")), nullptr);
}

} // namespace
} // namespace quorvel::test
