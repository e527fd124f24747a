/*
 * Picks a membership label's picture by keyword and works out the picture's width and address from
 * its resource name.
 */
#include "Quorvel/foundation/components/VipBadgeImages.h"

#include <QImageReader>
#include <QSize>

namespace quorvel {

const std::array<std::pair<const char *, const char *>, 12> &VipBadgeImages::keywordImages()
{
    // Order decides: "超级年费" must stand before "超级" and "年费", or a label holding it would get one
    // of their pictures.
    static const std::array<std::pair<const char *, const char *>, 12> table = {{
        {"长期", "vip_longterm_vip_small"},
        {"超级年费", "vip_annual_vip_super_small"},
        {"超级", "vip_super_vip_small"},
        {"年费", "vip_annual_vip_small"},
        {"月费", "vip_monthly_vip_small"},
        {"体验", "vip_experience_vip_small"},
        {"尝鲜", "vip_trial_vip_small"},
        {"试用", "vip_trial_vip_small"},
        {"高级", "vip_senior_vip_small"},
        {"特", "vip_exclusive_vip_small"},
        {"原石", "vip_gemstone_member_small"},
        {"宝石", "vip_gemstone_member_small"},
    }};
    return table;
}

std::optional<QString> VipBadgeImages::imageName(const QString &label)
{
    for (const auto &[keyword, image] : keywordImages()) {
        if (label.contains(QString::fromUtf8(keyword)))
            return QString::fromLatin1(image);
    }
    return std::nullopt;
}

double VipBadgeImages::imageWidth(const QString &name, double height)
{
    // The reader is asked for the size alone; an unreadable picture gives an invalid size, caught
    // below before the division.
    const QSize size = QImageReader(QStringLiteral(":/images/%1.png").arg(name)).size();
    if (size.height() <= 0 || size.width() <= 0)
        return 0;
    // Multiplying by the double first avoids integer division: 40 x 20 drawn at height 10 gives
    // 20.
    return size.width() * height / size.height();
}

QUrl VipBadgeImages::imageURL(const QString &name)
{
    return QUrl(QStringLiteral("qrc:/images/%1.png").arg(name));
}

} // namespace quorvel
