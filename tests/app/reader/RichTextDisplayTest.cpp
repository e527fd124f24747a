// The read-only rich text of the note viewer and the annotation rows: a note's HTML is shown
// without loading what it names (pictures, style sheets) and without following its links; its
// fonts give way to the item's; its text is selected and copied as plain text.
#include "tests/app/harness/OpenedUrls.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/reader/RichTextDisplay.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using quorvel::RichTextDisplay;

TEST(RichTextDisplayTest, ANotesHtmlLoadsNothingItNamesFollowsNoLinkAndCopiesAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString picturePath = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(picturePath));
    const QString sheetPath = dir.filePath(QStringLiteral("s.css"));
    QFile sheet(sheetPath);
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { color: #ff0000; }");
    sheet.close();
    const QUrl pictureUrl = QUrl::fromLocalFile(picturePath);
    const QString html = QStringLiteral(R"(<html><head><link rel="stylesheet" href="%1"></head><body><p>看<b>这里</b><img src="%2"></p>)"
                                        R"(<p><a href="https://example.test/x">一个链接</a></p></body></html>)")
                             .arg(QUrl::fromLocalFile(sheetPath).toString(), pictureUrl.toString());
    // A plain document would read both files.
    QTextDocument plain;
    plain.setHtml(html);
    ASSERT_FALSE(plain.resource(QTextDocument::ImageResource, pictureUrl).isNull());

    quorvel::test::ScreenHarness harness;
    quorvel::test::OpenedUrls opened({QStringLiteral("https"), QStringLiteral("file")});
    auto *shown = qobject_cast<RichTextDisplay *>(harness.loadQml(
        "import QtQuick\nimport Quorvel\nRichTextDisplay { width: 300; replacesFonts: true; selectable: true; font.pixelSize: 13 }\n",
        {}, {.size = QSize(300, 120)}));
    ASSERT_NE(shown, nullptr);
    shown->setHtml(html);
    harness.settle();

    EXPECT_TRUE(shown->document().resource(QTextDocument::ImageResource, pictureUrl).isNull()) << "the picture was read";
    QTextCursor first(const_cast<QTextDocument *>(&shown->document()));
    first.setPosition(1);
    EXPECT_NE(first.charFormat().foreground().color(), QColor(0xFF, 0, 0)) << "the style sheet was read";
    // The HTML's bold gives way to the item's font.
    first.setPosition(2);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Normal);

    // A click on the link opens nothing.
    const QTextBlock link = shown->document().lastBlock();
    const QRectF linkBox = shown->document().documentLayout()->blockBoundingRect(link);
    harness.click(shown, linkBox.topLeft() + QPointF(10, linkBox.height() / 2));
    harness.settle();
    EXPECT_TRUE(opened.urls.isEmpty());

    shown->selectAll();
    shown->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown->plainText());
    EXPECT_TRUE(shown->plainText().startsWith(QStringLiteral("看这里")));
    EXPECT_TRUE(shown->plainText().endsWith(QStringLiteral("一个链接")));
}

} // namespace
