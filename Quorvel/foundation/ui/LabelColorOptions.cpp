/*
 * Supplies the fixed set of label colours, as texts and as rows for display, and trims label
 * names.
 */
#include "Quorvel/foundation/ui/LabelColorOptions.h"

#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>
#include <QVariantMap>

namespace quorvel {

const QStringList &labelColorValues()
{
    static const QStringList values{"#FFFFFF", "#FF3B30", "#FF9500", "#FFCC00",
                                    "#34C759", "#007AFF", "#AF52DE", "#8E8E93"};
    return values;
}

QVariantList labelColorOptionRows()
{
    // What a screen reader calls each swatch, in the order of the colours (keys of the tables).
    static const QStringList names{"无颜色", "红色", "橙色", "黄色", "绿色", "蓝色", "紫色", "灰色"};
    QVariantList options;
    for (qsizetype i = 0; i < labelColorValues().size(); ++i) {
        const QString &value = labelColorValues().at(i);
        // names is read by the colour's index, so both lists need the same length and order:
        // "#FF9500" at index 2 goes with the third name.
        options << QVariantMap{{QStringLiteral("value"), value},
                               {QStringLiteral("fill"), colorFromHex(value).value_or(QColor(Qt::white))},
                               {QStringLiteral("name"), names.at(i)}};
    }
    return options;
}

QString trimLabelBlanks(const QString &text)
{
    // Separator_Space also covers no-break and ideographic spaces; line breaks fall outside it, so
    // "\n a " becomes "\n a".
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    // Stopping at begin makes a text of blanks alone come out empty.
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace quorvel
