/*
 * Turns share data into what the interface shows: icon names, titles, record rows, a total and the
 * agreement address. The functions are independent of each other and keep no state; translated
 * wording comes from AppLanguageBundle at the time of the call, so a text made earlier does not
 * follow a language change.
 */
#include "Quorvel/foundation/components/ShareLinkCommon.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"

#include <QFileInfo>
#include <QVariantMap>

namespace quorvel::sharelinkcommon {

using czk::AppLanguageBundle;

QString iconName(const czk::ShareSnapshot &link)
{
    // Categories 0 and 2 are settled without the title; any other value goes by the title's
    // suffix.
    if (link.fileCategory == 0)
        return QStringLiteral("folder");
    if (link.fileCategory == 2)
        return QStringLiteral("multiple_files");
    // Only the text after the last dot counts, so "a.tar.gz" gives "gz"; the title is merely
    // parsed and no file needs to exist.
    const QString ext = QFileInfo(link.title).suffix();
    return ext.isEmpty() ? QStringLiteral("unknow") : FileTypeIcon::assetName(false, ext);
}

QString shownTitle(const QString &serviceTitle)
{
    // The service's own word (" 等"), matched in its title; the shown text is the tables' "%@ 等".
    static const QString kSeveral = QStringLiteral(" \u7B49");
    // The size test keeps a title that consists of the suffix alone, which would otherwise be cut
    // down to nothing. "旅行照片 等" has 6 characters, loses the last 2 and passes "旅行照片" to the
    // format.
    if (serviceTitle.size() <= kSeveral.size() || !serviceTitle.endsWith(kSeveral))
        return serviceTitle;
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ 等"), serviceTitle.chopped(kSeveral.size()));
}

QString flowDetailsTotalText(const QString &totalSize)
{
    if (totalSize.isEmpty())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("共消耗 %@"), totalSize);
}

QVariantList flowDetailRows(const QList<czk::SkipDownRecord> &records, const QString &shareLinkDomain)
{
    QVariantList rows;
    for (const czk::SkipDownRecord &record : records) {
        // The record's own address comes first, then one built from its code; with neither, the
        // row shows a dash.
        QString link = record.shareURL;
        if (link.isEmpty())
            link = record.shareCode.isEmpty() ? QStringLiteral("\u2014")
                                              : QStringLiteral("https://") + shareLinkDomain + QStringLiteral("/s/") + record.shareCode;
        // These key names are what a reader of the rows looks values up by, so renaming one means
        // changing its readers too.
        rows << QVariantMap{{QStringLiteral("fileName"), record.fileName},     {QStringLiteral("fileType"), record.fileType},
                            {QStringLiteral("link"), link},                    {QStringLiteral("downloadTime"), record.downloadTime},
                            {QStringLiteral("fileSize"), record.fileSize}};
    }
    return rows;
}

QUrl agreementPageUrl(const QString &staticResourcesHost)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The host is set as a separate part, so it must be a bare host name without scheme or path.
    url.setHost(staticResourcesHost);
    url.setPath(QStringLiteral("/site/static/plug/public_share/protocol_share.html"));
    return url;
}

} // namespace quorvel::sharelinkcommon
