// The text decoding of the preview's plain text view, one reading per kind of file.
#include "CoreZarnKit/preview/PreviewText.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using czk::decodePreviewText;

TEST(PreviewText, TakesTheFirstReadingThatFits)
{
    const QString chinese = QStringLiteral("预览文本：第一行\n第二行 €");
    QStringEncoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    const QByteArray gbBytes = gb18030.encode(chinese);
    QByteArray be = QByteArray("\xFE\xFF", 2);
    QByteArray leMarked = QByteArray("\xFF\xFE", 2);
    for (const QChar c : chinese) {
        be += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
        leMarked += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    }
    // Little-endian without a mark: "€" (AC 20) is no GB 18030 sequence, so that reading fails first.
    const QString euro = QStringLiteral("€ 价格");
    QByteArray le;
    for (const QChar c : euro)
        le += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));

    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"UTF-16 BE with mark", be, chinese},
        {"UTF-16 LE with mark", leMarked, chinese},
        {"UTF-8", chinese.toUtf8(), chinese},
        {"GB 18030", gbBytes, chinese},
        {"UTF-16 LE", le, euro},
        {"bytes", QByteArray("ab\x80\xFF\xFE", 5), QStringLiteral("ab\uFFFD\uFFFD\uFFFD")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodePreviewText(c.bytes), c.text) << c.name;
}
