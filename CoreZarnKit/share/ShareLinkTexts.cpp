#include "CoreZarnKit/share/ShareLinkTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QStringList>

namespace czk {

QString ShareLinkTexts::shareLink(const QString &shareLinkHost) const
{
    QString link = QStringLiteral("https://") + shareLinkHost + QStringLiteral("/s/") + shareCode;
    if (!receiveCode.isEmpty())
        link += QStringLiteral("?password=") + receiveCode;
    return link;
}

QString ShareLinkTexts::linkCopyText(const QString &shareLinkHost) const
{
    QStringList lines{shareLink(shareLinkHost)};
    if (!receiveCode.isEmpty())
        lines.first() += QStringLiteral("&#");
    if (title && !title->isEmpty())
        lines << *title;
    if (!receiveCode.isEmpty())
        lines << AppLanguageBundle::localizedFormat(QStringLiteral("访问码：%@"), receiveCode);
    return lines.join(QLatin1Char('\n'));
}

QString ShareLinkTexts::shareCommandText() const
{
    QString path = QStringLiteral("/") + shareCode;
    if (!receiveCode.isEmpty())
        path += QStringLiteral("-") + receiveCode;
    path += QStringLiteral("/");
    return AppLanguageBundle::localizedFormat(QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n%@"), path);
}

QString ShareLinkTexts::shareSummaryText() const
{
    QString text = AppLanguageBundle::localizedFormat(QStringLiteral("我用Quorvel分享了「%@」"), title.value_or(QString()));
    if (!receiveCode.isEmpty())
        text += AppLanguageBundle::localizedFormat(QStringLiteral("，访问码：%@"), receiveCode);
    return text;
}

} // namespace czk
