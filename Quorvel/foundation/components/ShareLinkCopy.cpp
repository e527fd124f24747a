/*
 * Composes the text a share link is copied as, and formats traffic sizes. shareLinkCopyText() asks
 * autofillCode() for the link's stored switch, adds the code with withPassword() if it is on, and
 * then closes the link with withEndMark(). The switch lives in the UserDefaults passed in; nothing
 * is held here.
 */
#include "Quorvel/foundation/components/ShareLinkCopy.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvel::sharelinkcopy {

using czk::AppLanguageBundle;

QString withPassword(const QString &link, const QString &code)
{
    return link + (link.contains(QLatin1Char('?')) ? QStringLiteral("&password=") : QStringLiteral("?password=")) + code;
}

QString withEndMark(const QString &link)
{
    return link + (link.contains(QLatin1Char('?')) ? QStringLiteral("&#") : QStringLiteral("#"));
}

bool autofillCode(platform::UserDefaults &defaults, const QString &shareCode)
{
    if (shareCode.isEmpty())
        return true;
    const QVariant stored = defaults.object(kAutofillKeyPrefix + shareCode);
    // A missing value, or one stored as another type than bool, counts as on.
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

void setAutofillCode(platform::UserDefaults &defaults, bool on, const QString &shareCode)
{
    // Without a share code the key would be the bare prefix, shared by all such links, so nothing
    // is stored.
    if (!shareCode.isEmpty())
        defaults.set(kAutofillKeyPrefix + shareCode, on);
}

QString shareLinkCopyText(const czk::ShareSnapshot &share, platform::UserDefaults &defaults)
{
    const QString title = share.title.isEmpty() ? AppLanguageBundle::localized(QStringLiteral("未命名分享")) : share.title;
    if (share.receiveCode.isEmpty())
        return share.shareURL + QLatin1Char('\n') + title;
    QString link = share.shareURL;
    if (autofillCode(defaults, share.shareCode))
        link = withPassword(link, share.receiveCode);
    // The end mark must come after the password, since whatever follows "#" is no longer part of
    // the query. For a link L without a query and code 1234, this gives "L?password=1234&#" with
    // autofill on and "L#" with it off.
    return withEndMark(link) + QLatin1Char('\n') + title + QLatin1Char('\n')
           + AppLanguageBundle::localizedFormat(QStringLiteral("访问码：%@"), share.receiveCode);
}

QString formatTrafficSize(std::optional<qint64> bytes)
{
    static const char *const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    if (!bytes || *bytes < 0)
        return QStringLiteral("\u2014");
    double value = double(*bytes);
    int unit = 0;
    // The limit of 5 keeps the index inside kUnits; larger values simply grow in PB.
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    const double rounded = std::round(value);
    QString number;
    // Whole values skip the trimming below, which would cut "100" down to "1". So 2048 gives "2
    // KB", while 1536 becomes 1.5, is written "1.50" and trimmed to "1.5 KB".
    if (rounded == value) {
        number = QString::number(rounded, 'f', 0);
    } else {
        static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
        number = QString::number(value, 'f', 2).remove(trailing);
    }
    return number + QLatin1Char(' ') + QString::fromLatin1(kUnits[unit]);
}

} // namespace quorvel::sharelinkcopy
