/*
 * Builds the address of the service's location page for one file, giving nothing when a needed
 * pick code is absent or the finished text does not parse.
 */
#include "Quorvel/foundation/ui/DocumentLocation.h"

namespace quorvel {

namespace {

QString queryValue(const QString &value)
{
    // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing; "a&b" becomes "a%26b" and
    // cannot start a new parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

std::optional<QUrl> documentLocationURL(const czk::FileItem &item, DocumentLocationUse use, const QString &mainSite,
                                        const QString &shareId)
{
    const QString pickCode = item.pickCode.value_or(QString());
    if (pickCode.isEmpty() && use != DocumentLocationUse::html)
        return std::nullopt;
    QString text = QStringLiteral("https://") + mainSite + QStringLiteral("/?ct=preview&ac=location&pickcode=")
                   + queryValue(pickCode) + QStringLiteral("&ico=") + queryValue(item.ext.toLower());
    const QString sha1 = item.sha1.value_or(QString());
    if (!shareId.isEmpty())
        text += QStringLiteral("&share_id=") + queryValue(shareId);
    // Edit is tested first, so an edited file's address carries no digest even when the file has
    // one.
    if (use == DocumentLocationUse::edit)
        text += QStringLiteral("&from=fileEdit");
    else if (!sha1.isEmpty())
        text += QStringLiteral("&sha1=") + queryValue(sha1);
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace quorvel
