#include "CoreZarnKit/video/SubtitleParser.h"

#include <QRegularExpression>
#include <QStringList>

namespace czk::SubtitleParser {

namespace {

const QRegularExpression &braceBlock()
{
    static const QRegularExpression expression(QStringLiteral("\\{[^}]*\\}"));
    return expression;
}

const QRegularExpression &tag()
{
    static const QRegularExpression expression(QStringLiteral("<[^>]+>"));
    return expression;
}

QString cleanEventText(QString text)
{
    text.remove(braceBlock());
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\h"), QStringLiteral(" "));
    return stripMarkup(text).trimmed();
}

} // namespace

QString stripMarkup(const QString &text)
{
    QString result = text;
    result.remove(tag());
    result.remove(braceBlock());
    return result;
}

QString plainText(const QString &fromASS)
{
    const QString line = fromASS.trimmed();
    static const QString kDialogue = QStringLiteral("dialogue:");
    QString text;
    if (line.toLower().startsWith(kDialogue)) {
        const QString rest = line.mid(kDialogue.size());
        const QStringList pieces = rest.split(u',');
        text = pieces.size() > 9 ? pieces.mid(9).join(u',') : rest;
    } else {
        const QStringList pieces = line.split(u',');
        text = pieces.size() >= 9 ? pieces.mid(8).join(u',') : line;
    }
    return cleanEventText(text);
}

} // namespace czk::SubtitleParser
