/*
 * Builds the styled texts about gifted space: short ones beside the product and longer paragraphs
 * for the explanation box. The static functions turn membership data into runs of plain and strong
 * text without touching the model, and the page's styled function turns those runs into markup.
 * Two gates decide what is shown: showsGiveSpace for the whole part, and the stricter
 * showsGiveSpaceBox, which also needs converted space. Results are rebuilt on every read, and the
 * page's changed signal tells QML when to read again.
 */
#include "Quorvel/features/purchase/PurchaseSheetGiveSpace.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PurchaseProduct;

PurchaseSheetGiveSpace::PurchaseSheetGiveSpace(PurchaseCenterModel &model, PurchaseSheetPage &page)
    : QObject(&page), m_model(&model), m_page(page)
{
    connect(&page, &PurchaseSheetPage::changed, this, &PurchaseSheetGiveSpace::changed);
}

// Only the months kind is formatted from a number, so 5 months gives "5个月"; the text kind is
// passed through as it is.
QString PurchaseSheetGiveSpace::remainingDurationText(const czk::VipGiveSpaceInfo::UnusedDuration &duration)
{
    using K = czk::VipGiveSpaceInfo::UnusedDuration::Kind;
    switch (duration.kind) {
    case K::text:
        return duration.text;
    case K::months:
        return AppLanguageBundle::localizedFormat(QStringLiteral("%lld个月"), duration.months);
    case K::lessThanOneDay:
        return localized("不足1天");
    }
    return {};
}

// Each paragraph appears only if its own part counts: unused time that converts to space, then
// months already used. With neither, the list is empty. The time is a parameter, so the result
// depends on nothing but the arguments.
QList<QList<PurchaseSheetTextRun>> PurchaseSheetGiveSpace::giveSpaceExplanation(const czk::VipGiveSpaceInfo &info,
                                                                               const QDateTime &now)
{
    QList<QList<PurchaseSheetTextRun>> paragraphs;
    if (info.unusedGiveSpaceGB > 0) {
        const auto d = info.unusedDuration(now);
        QList<PurchaseSheetTextRun> p;
        // A number is needed only when a second paragraph follows, and usedMonths above zero is
        // the very condition that adds it below.
        if (info.usedMonths > 0)
            p.append({QStringLiteral("①")});
        // The wording drops its "为" for less than a day, because "不足1天" follows the noun directly
        // while an amount of time needs the verb.
        const bool short_ = d.kind == czk::VipGiveSpaceInfo::UnusedDuration::Kind::lessThanOneDay;
        p.append({short_ ? localized("账号剩余VIP服务时长") : localized("账号剩余VIP服务时长为")});
        p.append({remainingDurationText(d), true});
        p.append({localized("，每1年折算5TB长期空间，剩余时长不足1年的按月对应折算，该账号共折算赠送")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.unusedGiveSpaceTBText()), true});
        p.append({localized("。")});
        paragraphs.append(p);
    }
    if (info.usedMonths > 0) {
        QList<PurchaseSheetTextRun> p;
        if (info.unusedMonths > 0)
            p.append({QStringLiteral("②")});
        p.append({localized("账号历史已享受的VIP服务时长共")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%lld个月"), info.usedMonths), true});
        p.append({localized("，每开通满12个月，赠送5TB空间，不足12个月的部分不计在内，该账号共折算赠送")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.usedGiveSpaceTBText()), true});
        p.append({localized("。")});
        paragraphs.append(p);
    }
    return paragraphs;
}

bool PurchaseSheetGiveSpace::showsGiveSpace() const
{
    // hasProduct is false when the model is gone or the Korrin tab is active, so it must stay on
    // the left of the call through the model.
    return m_page.hasProduct() && m_model->showsGiveSpaceOption();
}

QStringList PurchaseSheetGiveSpace::giveSpaceTexts() const
{
    QStringList texts;
    if (!showsGiveSpace())
        return texts;
    const QColor vivid = PurchaseColors::resolve(ColorScheme::light).accentVivid;
    // The info is dereferenced without a test of its own: showsGiveSpace has to be true only while
    // the model holds one.
    const auto &info = *m_model->membership().giveSpaceInfo();
    // The two texts are independent: the promo product adds its fixed gift, converted space adds
    // its total, and the list can hold both, one or none. The fixed amount is widened to 64 bits
    // to match %lld.
    if (m_model->catalogue().selectedProduct()->id == PurchaseProduct::promoProductID)
        texts.append(PurchaseSheetPage::styled({{localized("开通赠送")},
                             {AppLanguageBundle::localizedFormat(QStringLiteral("%lldTB"),
                                                                 qint64(PurchaseProduct::promoGiftSpaceTB)),
                              true}},
                            vivid));
    if (info.hasGiveSpace())
        texts.append(PurchaseSheetPage::styled({{localized("+时长折算")},
                             {AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.totalGiveSpaceTBText()), true}},
                            vivid));
    return texts;
}

bool PurchaseSheetGiveSpace::showsGiveSpaceBox() const
{
    // A promo product without converted space therefore shows its gift text but no box.
    return showsGiveSpace() && m_model->membership().giveSpaceInfo()->hasGiveSpace();
}

QStringList PurchaseSheetGiveSpace::giveSpaceParagraphs() const
{
    QStringList list;
    if (!showsGiveSpaceBox())
        return list;
    // The colour is written into the markup, so it is the light scheme's colour whatever scheme is
    // active.
    const QColor danger = ReadableColors::dangerText.resolve(ColorScheme::light);
    for (const auto &paragraph :
         giveSpaceExplanation(*m_model->membership().giveSpaceInfo(), QDateTime::currentDateTime()))
        list.append(PurchaseSheetPage::styled(paragraph, danger));
    return list;
}

} // namespace quorvel
