/*
 * Gives QML the purchase colours, with any scheme but dark read as light, and the banner headline
 * as escaped markup with a coloured keyword.
 */
#include "Quorvel/features/purchase/PurchaseStyle.h"

#include "Quorvel/foundation/ui/Colors.h"

namespace quorvel {

PurchaseColors PurchaseStyle::colors(int scheme)
{
    return PurchaseColors::resolve(scheme == Colors::Dark ? ColorScheme::dark : ColorScheme::light);
}

QString PurchaseStyle::headline(const QColor &keywordColor, const QString &keyword, const QString &rest)
{
    return QStringLiteral("<font color=\"%1\">%2</font>%3").arg(keywordColor.name(), keyword.toHtmlEscaped(), rest.toHtmlEscaped());
}

} // namespace quorvel
