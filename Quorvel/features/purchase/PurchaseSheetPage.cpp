/*
 * Joins the purchase model to the confirm sheet: it derives the sheet's texts, limits and flags on
 * read and passes the user's actions to the model. The account, method, gift, price and payment
 * parts are separate helper objects built with the page. Change signals from the model's parts and
 * the language setting all end in the page's one changed signal, which the helpers can pass on in
 * turn. The sizing and text rules at the top need no model and can be used on their own.
 */
#include "Quorvel/features/purchase/PurchaseSheetPage.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/features/purchase/PurchaseTabTheme.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QScreen>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PurchaseProduct;
using czk::PurchaseTab;

// The helpers receive the page while it is still being built, so their constructors may keep the
// reference and connect to changed but must not read the page's state. The hotline is taken once
// here, which lets usageNotice answer after the model has gone.
PurchaseSheetPage::PurchaseSheetPage(PurchaseCenterModel &model, QObject *parent)
    : QObject(parent), m_model(&model), m_reportHotline(model.services().screen.hosts.reportHotline),
      m_account(new PurchaseSheetAccount(model, *this)),
      m_method(new PurchaseSheetMethod(model, *this)), m_giveSpace(new PurchaseSheetGiveSpace(model, *this)),
      m_price(new PurchaseSheetPrice(model, *this)), m_payment(new PurchaseSheetPayment(model, *this))
{
    relayFields(model, this, QMetaMethod::fromSignal(&PurchaseSheetPage::changed));
    // Texts are translated when they are read, so a language switch must signal a change too, or
    // QML would keep showing the old ones.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PurchaseSheetPage::changed);
}

// Finds the signals through the meta-object, so a new property with a notify signal on a listed
// object is relayed without a change here. A new part of the model has to be added to the list, or
// its changes will not reach the sheet.
void PurchaseSheetPage::relayFields(PurchaseCenterModel &model, QObject *target, const QMetaMethod &changed)
{
    const QList<QObject *> publishers = {&model,
                                         &model.catalogue(),
                                         &model.coupons(),
                                         &model.membership(),
                                         &model.targetAccount(),
                                         &model.paymentMethod(),
                                         &model.agreements(),
                                         &model.payment(),
                                         model.payment().key(),
                                         model.payment().qr()};
    for (QObject *source : publishers) {
        const QMetaObject *meta = source->metaObject();
        // Starting at propertyOffset leaves out inherited properties such as QObject's objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Several properties may share one signal, as prompt and promptKind share
            // promptChanged; the unique connection keeps that to one relay per emission.
            if (property.hasNotifySignal())
                QObject::connect(source, property.notifySignal(), target, changed, Qt::UniqueConnection);
        }
    }
}

// ---- rules

double PurchaseSheetPage::confirmSheetHeight(std::optional<double> availableHeight)
{
    // The result stays between 620 and 780. An available height of 800 gives 740, 650 gives 590
    // and is raised to 620, and 900 gives 840 and is cut to 780. Without a height, 840 is cut to
    // 780 as well.
    double height = 840;
    if (availableHeight) {
        height = *availableHeight - 60;
        // Written as a negated comparison so that NaN, for which every comparison is false, also
        // ends at 620.
        if (!(height >= 620))
            height = 620;
    }
    return std::min(height, 780.0);
}

double PurchaseSheetPage::confirmHeightFor(double availableHeight, bool hasScreen)
{
    return confirmSheetHeight(hasScreen ? std::optional<double>(availableHeight) : std::nullopt);
}

double PurchaseSheetPage::confirmHeightOn(QQuickItem *item, double room)
{
    QQuickWindow *window = item ? item->window() : nullptr;
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const double height =
        confirmSheetHeight(screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt);
    // A room of zero or less means no limit. A small room wins over the minimum of 620, and the
    // inner max keeps the height from going negative.
    return room > 0 ? std::min(height, std::max(0.0, room - 2 * kConfirmSheetMargin)) : height;
}

QString PurchaseSheetPage::purchaseLimitNote(const PurchaseProduct &product)
{
    static const QSet<QString> longTerm = {QStringLiteral("24072401"), QStringLiteral("24072402"),
                                           QStringLiteral("25071101"), QStringLiteral("25071102")};
    // The long-term products are tested first, so their note wins even if one of them also renews
    // automatically.
    if (longTerm.contains(product.id))
        return localized("VIP时长长期有效，仅可购买一次");
    if (product.isAutoRenew() || product.id == QStringLiteral("24112101"))
        return {};
    return localized("不限购买次数，购买多份服务叠加");
}

QString PurchaseSheetPage::styled(const QList<Piece> &pieces, const QColor &highlight)
{
    QString out;
    for (const Piece &piece : pieces) {
        // Escaping keeps angle brackets and ampersands in a text from being read as markup. Both
        // values go into one arg call, because chained calls would also replace a "%1" found
        // inside the text.
        const QString escaped = piece.text.toHtmlEscaped();
        if (piece.strong)
            out += QStringLiteral("<b><font color=\"%1\">%2</font></b>").arg(highlight.name(), escaped);
        else
            out += escaped;
    }
    return out;
}

// ---- confirm sheet

bool PurchaseSheetPage::presented() const
{
    // True in every phase but browsing, so the sheet stays presented after confirming is over;
    // confirming covers only the one phase.
    return m_model && m_model->phase().kind != PurchaseCenterModel::Phase::browsing;
}

bool PurchaseSheetPage::confirming() const
{
    return m_model && m_model->phase().kind == PurchaseCenterModel::Phase::confirming;
}

PurchaseTabTheme PurchaseSheetPage::theme() const
{
    return PurchaseTabTheme::theme(m_model ? m_model->catalogue().activeTab() : PurchaseTab::vip);
}

bool PurchaseSheetPage::isKorrinTab() const
{
    return m_model && m_model->catalogue().activeTab() == PurchaseTab::korrin;
}

bool PurchaseSheetPage::hasProduct() const
{
    // A true result proves that the model exists and a product is selected, so the product getters
    // below dereference both without further tests.
    return m_model && !isKorrinTab() && m_model->catalogue().selectedProduct().has_value();
}

QString PurchaseSheetPage::benefitText() const
{
    if (!m_model)
        return {};
    if (isKorrinTab())
        return AppLanguageBundle::localizedFormat(QStringLiteral("Korrin %@ 个"), QString::number(m_model->korrinAmount()));
    // The product is optional even on a product tab, and without one the text is empty.
    const auto product = m_model->catalogue().selectedProduct();
    return product ? product->name : QString();
}

QString PurchaseSheetPage::productDesc() const
{
    return hasProduct() ? m_model->catalogue().selectedProduct()->desc : QString();
}

QString PurchaseSheetPage::limitNote() const
{
    return hasProduct() ? purchaseLimitNote(*m_model->catalogue().selectedProduct()) : QString();
}

bool PurchaseSheetPage::showsCount() const
{
    return hasProduct() && m_model->catalogue().selectedProduct()->maxPurchaseCount() >= 1;
}

int PurchaseSheetPage::countMax() const
{
    return hasProduct() ? m_model->catalogue().selectedProduct()->maxPurchaseCount() : 0;
}

QVariantList PurchaseSheetPage::quickCounts() const
{
    QVariantList list;
    if (hasProduct() && m_model->catalogue().selectedProduct()->id == PurchaseProduct::stackableProductID) {
        for (int n : PurchaseProduct::stackableQuickCounts)
            list.append(n);
    }
    return list;
}

bool PurchaseSheetPage::showsAutoRenewLink() const
{
    return hasProduct() && m_model->catalogue().selectedProduct()->isAutoRenew();
}

QString PurchaseSheetPage::payLabel() const
{
    if (!m_model)
        return {};
    // The unit decides the source as well as the label: a Korrin price reads korrinCost, a yuan
    // price reads amountDue.
    if (m_price->amountIsKorrin())
        return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付%@Korrin"), QString::number(m_model->korrinCost()));
    return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付¥%@"), czk::formatYuanFixed2(m_model->amountDue()));
}

bool PurchaseSheetPage::canPay() const
{
    return m_model && m_model->payment().canPay();
}

QString PurchaseSheetPage::checkoutHint() const
{
    return m_model ? m_model->displayedPayBlockReason().value_or(QString()) : QString();
}

QString PurchaseSheetPage::usageNotice() const
{
    return AppLanguageBundle::localizedFormat(
        QStringLiteral("【使用须知】Quorvel提供云端存储空间及增值服务，老乡付费获得对应使用权限。严禁存储 / 传播违法侵权内容，举报热线：%@。"),
        m_reportHotline);
}

// ---- actions

void PurchaseSheetPage::chooseKorrinGift(bool gift)
{
    if (m_model)
        m_model->setKorrinGift(gift);
}

void PurchaseSheetPage::stepCount(int count)
{
    if (!m_model)
        return;
    // The count is set first, so that the coupon choice and then the discount are worked out for
    // the new count.
    m_model->catalogue().setCount(count);
    m_model->coupons().autoSelect();
    m_model->coupons().refreshDiscount();
}

void PurchaseSheetPage::openAutoRenewAgreement()
{
    if (m_model)
        m_model->agreements().openAgreement(m_model->agreements().autoRenewAgreementURL());
}

void PurchaseSheetPage::openRefundNotice()
{
    if (m_model)
        m_model->agreements().openRefundNotice();
}

void PurchaseSheetPage::pay()
{
    // Both conditions are tested again at the click, since the phase or canPay may have changed
    // after the button was last drawn; a late click then does nothing.
    if (m_model && m_model->phase().kind == PurchaseCenterModel::Phase::confirming && m_model->payment().canPay())
        m_model->payment().confirmPayment();
}

} // namespace quorvel
