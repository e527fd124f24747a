/*
 * Turns the state of the purchase model into ready-made texts, flags and lists for a confirm sheet
 * and a payment sheet, and passes the user's choices back to that model. Values are worked out
 * afresh when they are read, and the single changed signal tells readers to read again. The
 * getters test the model pointer first, or lean on a helper that does, and fall back to an empty
 * or neutral value. Actions that alter the count, the payment method, the coupon or the balance
 * write to the model first and then ask it for a new discount. The static rules take their input
 * as arguments, so they work without a model.
 */
#include "Quorvel/purchase/PurchaseSheetPage.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/purchase/PurchasePayment.h"
#include "Quorvel/purchase/PurchaseTabTheme.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QScreen>
#include <QTimeZone>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;
using czk::PurchaseProduct;
using czk::PurchaseTab;
using Option = PurchaseCenterModel::PaymentMethodOption;

namespace {

// The Chinese source sentence is itself the lookup key, so editing a literal passed here also
// changes which entry is looked up.
QString text(const char *key)
{
    return AppLanguageBundle::localized(QString::fromUtf8(key));
}

// Defined by exclusion: a phase newly added to the enum counts as a payment phase unless it is
// also ruled out here.
bool isPaymentPhase(PurchaseCenterModel::Phase phase)
{
    return phase != PurchaseCenterModel::Phase::browsing && phase != PurchaseCenterModel::Phase::confirming;
}

} // namespace

// The wiring goes through the meta-object, so a property with a NOTIFY signal added to the model's
// or the payment part's own class is picked up with no edit here. A property without one never
// causes a re-read.
PurchaseSheetPage::PurchaseSheetPage(PurchaseCenterModel &model, QObject *parent) : QObject(parent), m_model(&model)
{
    // Every published field of the model and of its payment part.
    const QMetaMethod changedSignal = QMetaMethod::fromSignal(&PurchaseSheetPage::changed);
    for (QObject *source : {static_cast<QObject *>(&model), static_cast<QObject *>(&model.payment())}) {
        const QMetaObject *meta = source->metaObject();
        // Starting at propertyOffset() skips inherited properties such as objectName and takes
        // those declared by the object's own class.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Several properties may share one notify signal. The unique connection keeps that
            // signal from being linked more than once, which would emit changed several times for
            // one change.
            if (property.hasNotifySignal())
                connect(source, property.notifySignal(), this, changedSignal, Qt::UniqueConnection);
        }
    }
    // Texts are translated at the moment they are read, so a language switch must trigger a
    // re-read although nothing in the model has moved.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PurchaseSheetPage::changed);
}

// ---- rules

double PurchaseSheetPage::confirmSheetHeight(std::optional<double> availableHeight)
{
    // The sheet leaves 60 free on the screen, never goes below 620 and never above 780. An
    // available height of 800 gives 740, 600 gives 540 and is raised to 620, and 1000 gives 940
    // and is cut to 780. With no known height, the 840 is cut to 780 as well.
    double height = 840;
    if (availableHeight) {
        height = *availableHeight - 60;
        // Written as a negated comparison so that a NaN height also lands on 620; a plain "height
        // < 620" would let NaN through.
        if (!(height >= 620))
            height = 620;
    }
    return std::min(height, 780.0);
}

// Form for callers that can't pass an optional: with hasScreen false the given height is ignored
// and the result is 780.
double PurchaseSheetPage::confirmHeightFor(double availableHeight, bool hasScreen)
{
    return confirmSheetHeight(hasScreen ? std::optional<double>(availableHeight) : std::nullopt);
}

double PurchaseSheetPage::confirmHeightOn(QQuickItem *item, double room)
{
    QQuickWindow *window = item ? item->window() : nullptr;
    // An item that is not in a window yet has no screen of its own, so the primary screen stands
    // in. If there is none either, the rule runs without a height.
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const double height =
        confirmSheetHeight(screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt);
    // A positive room has the last word and may push the height below the 620 minimum: a result of
    // 780 with a room of 500 gives 500. Zero or less means that no such limit applies.
    return room > 0 ? std::min(height, room) : height;
}

QString PurchaseSheetPage::purchaseLimitNote(const PurchaseProduct &product)
{
    static const QSet<QString> longTerm = {QStringLiteral("24072401"), QStringLiteral("24072402"),
                                           QStringLiteral("25071101"), QStringLiteral("25071102")};
    // This test comes first, so a product in the set gets the buy-once note even if it also renews
    // automatically.
    if (longTerm.contains(product.id))
        return text("VIP时长长期有效，仅可购买一次");
    // An empty result means that no note is given for this product.
    if (product.isAutoRenew() || product.id == QStringLiteral("24112101"))
        return {};
    return text("不限购买次数，购买多份服务叠加");
}

QString PurchaseSheetPage::remainingDurationText(const czk::VipGiveSpaceInfo::UnusedDuration &duration)
{
    using K = czk::VipGiveSpaceInfo::UnusedDuration::Kind;
    // The switch has no default, so a compiler with enum warnings on can point out a kind that is
    // not handled. The return after it covers such a value at run time with an empty text.
    switch (duration.kind) {
    case K::text:
        return duration.text;
    case K::months:
        return AppLanguageBundle::localizedFormat(QStringLiteral("%lld个月"), duration.months);
    case K::lessThanOneDay:
        return text("不足1天");
    }
    return {};
}

// Builds up to two paragraphs, one for the remaining VIP time and one for the time already used.
// Each is a list of pieces, and styled() later puts colour on those marked strong. The caller
// passes the time, so the result depends on the arguments and the language alone. With neither
// kind of time to count, the list is empty.
QList<QList<PurchaseSheetPage::Piece>> PurchaseSheetPage::giveSpaceExplanation(const czk::VipGiveSpaceInfo &info,
                                                                               const QDateTime &now)
{
    QList<QList<Piece>> paragraphs;
    if (info.unusedGiveSpaceGB > 0) {
        const auto d = info.unusedDuration(now);
        QList<Piece> p;
        // The number is needed only when the second paragraph follows, and usedMonths above zero
        // is exactly the condition for that one.
        if (info.usedMonths > 0)
            p.append({QStringLiteral("①")});
        // "不足1天" already reads as a full statement after the subject, so the lead-in drops its
        // closing "为" in that case.
        const bool short_ = d.kind == czk::VipGiveSpaceInfo::UnusedDuration::Kind::lessThanOneDay;
        p.append({short_ ? text("账号剩余VIP服务时长") : text("账号剩余VIP服务时长为")});
        p.append({remainingDurationText(d), true});
        p.append({text("，每1年折算5TB长期空间，剩余时长不足1年的按月对应折算，该账号共折算赠送")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.unusedGiveSpaceTBText()), true});
        p.append({text("。")});
        paragraphs.append(p);
    }
    if (info.usedMonths > 0) {
        QList<Piece> p;
        if (info.unusedMonths > 0)
            p.append({QStringLiteral("②")});
        p.append({text("账号历史已享受的VIP服务时长共")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%lld个月"), info.usedMonths), true});
        p.append({text("，每开通满12个月，赠送5TB空间，不足12个月的部分不计在内，该账号共折算赠送")});
        p.append({AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.usedGiveSpaceTBText()), true});
        p.append({text("。")});
        paragraphs.append(p);
    }
    return paragraphs;
}

// Several codes lead to the same channel name, since variants of one channel read alike to the
// buyer. A code that is not listed is returned unchanged, so the row still shows something.
QString PurchaseSheetPage::paymentChannelName(const QString &code)
{
    // The map is built once and holds source keys, not translated names. Translation happens at
    // the return, so a later language switch still takes effect.
    static const QMap<QString, const char *> names = {
        {QStringLiteral("weixin_ntv"), "微信支付"}, {QStringLiteral("weixin_1_ntv"), "微信支付"},
        {QStringLiteral("weixin"), "微信支付"},     {QStringLiteral("weixin_auto_renewal"), "微信支付"},
        {QStringLiteral("alipay"), "支付宝"},       {QStringLiteral("alipay_auto"), "支付宝"},
        {QStringLiteral("pnr_new"), "网上银行"},    {QStringLiteral("soopay_web"), "信用卡"},
        {QStringLiteral("zarnkorrin"), "Korrin"},   {QStringLiteral("zarncash"), "钱包余额"},
    };
    const auto it = names.find(code);
    return it == names.end() ? code : text(it.value());
}

QString PurchaseSheetPage::qrCountdownText(int secondsLeft)
{
    // Negative input counts as zero. 125 seconds give 2 and "05", shown as 2:05. Minutes are
    // neither padded nor turned into hours, so 3605 seconds show as 60:05.
    const int s = std::max(secondsLeft, 0);
    return AppLanguageBundle::localizedFormat(QStringLiteral("二维码有效 %lld:%@"), qint64(s / 60),
                                              QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0')));
}

// Maps the model's finer payment kinds to the options on offer. Paying wholly from the balance has
// no option of its own, so WeChat stays marked as chosen then.
Option PurchaseSheetPage::chosenOption(const czk::PaymentMethod &method)
{
    using K = czk::PaymentMethod::Kind;
    switch (method.kind) {
    case K::alipay:
        return Option::alipay;
    case K::korrin:
        return Option::korrin;
    case K::bank:
        return Option::bank;
    case K::wechatQR:
    case K::balanceFull:
        break;
    }
    return Option::wechat;
}

QString PurchaseSheetPage::styled(const QList<Piece> &pieces, const QColor &highlight)
{
    QString out;
    for (const Piece &piece : pieces) {
        // Escaping comes before the tags are added, so a "<" or "&" in a piece shows as a
        // character and can't become markup.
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
    // True from the confirm step through the payment phases, so the sheet stays up when one gives
    // way to the other.
    return m_model && m_model->phase().kind != PurchaseCenterModel::Phase::browsing;
}

bool PurchaseSheetPage::confirming() const
{
    return m_model && m_model->phase().kind == PurchaseCenterModel::Phase::confirming;
}

PurchaseTabTheme PurchaseSheetPage::theme() const
{
    // Without a model the VIP tab's theme is used, so a reader gets a theme in either case.
    return PurchaseTabTheme::theme(m_model ? m_model->activeTab() : PurchaseTab::vip);
}

bool PurchaseSheetPage::isKorrinTab() const
{
    return m_model && m_model->activeTab() == PurchaseTab::korrin;
}

// Gate for the getters that read product details. They dereference selectedProduct() with no check
// of their own once this is true, so the has_value() test must stay. It is false on the Korrin tab
// even if the model still holds a selected product.
bool PurchaseSheetPage::hasProduct() const
{
    return m_model && !isKorrinTab() && m_model->selectedProduct().has_value();
}

QString PurchaseSheetPage::benefitText() const
{
    if (!m_model)
        return {};
    // The Korrin tab is handled first because what is bought there is an amount, not a product
    // with a name.
    if (isKorrinTab())
        return AppLanguageBundle::localizedFormat(QStringLiteral("Korrin %@ 个"), QString::number(m_model->korrinAmount()));
    const auto product = m_model->selectedProduct();
    return product ? product->name : QString();
}

QString PurchaseSheetPage::productDesc() const
{
    return hasProduct() ? m_model->selectedProduct()->desc : QString();
}

QString PurchaseSheetPage::limitNote() const
{
    return hasProduct() ? purchaseLimitNote(*m_model->selectedProduct()) : QString();
}

bool PurchaseSheetPage::showsAccount() const
{
    return m_model && m_model->showsTargetField();
}

QString PurchaseSheetPage::accountLabel() const
{
    // The Korrin label takes precedence over the co-branded one when both conditions hold.
    if (isKorrinTab())
        return text("赠送老乡");
    if (m_model && m_model->isXiaomiCoBranded())
        return text("充值手机号");
    return text("开通账号");
}

// Keeps decimal digits of any script, rewrites them as ASCII and stops after eleven. Full-width
// "１３８-００" becomes "13800": the dash is dropped and the digits are converted. Inside this method
// the parameter hides the text() helper.
QString PurchaseSheetPage::phoneDigits(const QString &text)
{
    QString digits;
    // Whole code points are needed because some decimal digits lie outside the basic plane and
    // would otherwise arrive as two surrogate halves, neither of which is a digit.
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        if (QChar::category(char32_t(c)) != QChar::Number_DecimalDigit)
            continue;
        digits.append(QChar(u'0' + QChar::digitValue(char32_t(c))));
        if (digits.size() == 11)
            break;
    }
    return digits;
}

QString PurchaseSheetPage::accountPlaceholder() const
{
    return m_model && m_model->isXiaomiCoBranded() ? text("请输入zuID绑定的手机号") : text("输入手机号或Zarn账号");
}

QString PurchaseSheetPage::accountStatus() const
{
    if (!m_model)
        return QStringLiteral("idle");
    using K = PurchaseCenterModel::TargetState::Kind;
    switch (m_model->targetState().kind) {
    case K::idle:
        // The hint appears only while the field is empty, and not for a co-branded product, where
        // leaving the field blank is not offered as buying for oneself.
        return m_model->targetInput().isEmpty() && !m_model->isXiaomiCoBranded() ? QStringLiteral("hint")
                                                                                : QStringLiteral("idle");
    case K::checking:
        return QStringLiteral("checking");
    // A successful check has no status line of its own; the account details behind
    // showsAccountFound() take its place.
    case K::ok:
        return QStringLiteral("idle");
    case K::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}

QString PurchaseSheetPage::accountStatusText() const
{
    const QString status = accountStatus();
    if (status == QLatin1String("hint"))
        return isKorrinTab() ? text("输入后自动校验，赠送必填") : text("不填则为自己购买");
    if (status == QLatin1String("checking"))
        return text("查询中...");
    // A missing model yields "idle" above, so m_model can be used here without another test.
    if (status == QLatin1String("failed"))
        return m_model->targetState().message;
    return {};
}

QStringList PurchaseSheetPage::accountHelpNotes() const
{
    if (isKorrinTab())
        return {text("1. 输入手机号或 Zarn 账号，将为该老乡充值Korrin"), text("2. 不能赠送给自己"),
                text("3. 虚拟增值服务购买成功后不支持退款")};
    return {m_model && m_model->isXiaomiCoBranded() ? text("1. 仅支持使用已绑定zuID的手机号充值")
                                                    : text("1. 输入手机号或 Zarn 账号，可为该账号购买增值服务"),
            text("2. 输入他人账号时，将为对方购买增值服务"), text("3. 长期VIP无法为自己购买VIP服务，但可赠送他人"),
            text("4. 虚拟增值服务购买成功后不支持退款")};
}

// Requires both a stored target and a finished check, so a target still held during a new check is
// not shown. The account getters rely on this before they dereference target().
bool PurchaseSheetPage::showsAccountFound() const
{
    return m_model && m_model->target() && m_model->targetState().kind == PurchaseCenterModel::TargetState::Kind::ok;
}

QUrl PurchaseSheetPage::accountAvatar() const
{
    return showsAccountFound() ? m_model->target()->avatarURL.value_or(QUrl()) : QUrl();
}

QString PurchaseSheetPage::accountName() const
{
    if (!showsAccountFound())
        return {};
    const auto &account = *m_model->target();
    // A name that is set wins, even an empty one. Only an account without a name falls through to
    // the "unregistered mobile" text, and other nameless accounts give an empty string.
    if (account.name)
        return *account.name;
    return account.isUnregisteredMobile ? text("未注册手机号") : QString();
}

QString PurchaseSheetPage::accountIdText() const
{
    return showsAccountFound() ? text("Zarn账号：") + m_model->target()->userId : QString();
}

QString PurchaseSheetPage::accountForOtherText() const
{
    if (!showsAccountFound() || !m_model->isBuyingForOther())
        return {};
    return isKorrinTab() ? text("将为该老乡充值") : text("将为该账号购买");
}

bool PurchaseSheetPage::accountUnregistered() const
{
    return showsAccountFound() && m_model->target()->isUnregisteredMobile;
}

bool PurchaseSheetPage::showsCount() const
{
    // A product whose maximum is zero gets no count control at all, while a maximum of one still
    // shows it.
    return hasProduct() && m_model->selectedProduct()->maxPurchaseCount() >= 1;
}

int PurchaseSheetPage::countMax() const
{
    return hasProduct() ? m_model->selectedProduct()->maxPurchaseCount() : 0;
}

QVariantList PurchaseSheetPage::quickCounts() const
{
    QVariantList list;
    // Quick counts belong to the one stackable product; for others the list is empty.
    if (hasProduct() && m_model->selectedProduct()->id == PurchaseProduct::stackableProductID) {
        for (int n : PurchaseProduct::stackableQuickCounts)
            list.append(n);
    }
    return list;
}

QVariantList PurchaseSheetPage::paymentOptions() const
{
    QVariantList list;
    if (!m_model)
        return list;
    const Option chosen = chosenOption(m_model->method());
    for (Option option : m_model->methodOptions()) {
        // Both arrays are indexed by the option's integer value. Their order must follow the
        // enum's, and a new option needs an entry in each, or the lookup runs past the end.
        static const char *const titles[] = {"微信支付", "支付宝", "银行卡", "Korrin"};
        static const char *const icons[] = {"pay_wechat_pay", "pay_alipay", "pay_other_banks", "pay_korrin"};
        list.append(QVariantMap{{QStringLiteral("option"), int(option)},
                                {QStringLiteral("title"), text(titles[int(option)])},
                                {QStringLiteral("icon"), QString::fromLatin1(icons[int(option)])},
                                {QStringLiteral("chosen"), option == chosen}});
    }
    return list;
}

bool PurchaseSheetPage::showsBankPicker() const
{
    return m_model && m_model->method().kind == czk::PaymentMethod::Kind::bank;
}

bool PurchaseSheetPage::creditCard() const
{
    return m_model && m_model->bankKind() == czk::BankKind::creditCard;
}

// The order of the tiles matters: chooseBank() takes a position in this list and looks it up in
// the same catalog list for the same bank kind.
QVariantList PurchaseSheetPage::bankTiles() const
{
    QVariantList list;
    if (!m_model)
        return list;
    const auto &chosen = m_model->selectedBank();
    for (const czk::Bank &bank : czk::BankCatalog::banks(m_model->bankKind())) {
        // Banks are told apart by name: two entries of one name show chosen together.
        list.append(QVariantMap{{QStringLiteral("name"), bank.name},
                                {QStringLiteral("logo"), bankLogoAsset(bank.logo)},
                                {QStringLiteral("selected"), chosen && chosen->name == bank.name}});
    }
    return list;
}

// Picks the bank to preselect after a switch of kind: the first of that kind, else the current
// one, else the first of the whole catalog. The last step needs a catalog with at least one bank.
czk::Bank PurchaseSheetPage::bankForKind(czk::BankKind kind, const std::optional<czk::Bank> &current)
{
    const QList<czk::Bank> banks = czk::BankCatalog::banks(kind);
    if (!banks.isEmpty())
        return banks.first();
    return current ? *current : czk::BankCatalog::all().first();
}

// giveSpaceTexts() and showsGiveSpaceBox() dereference giveSpaceInfo() once this is true, so
// showsGiveSpaceOption() has to imply that the info is present.
bool PurchaseSheetPage::showsGiveSpace() const
{
    return hasProduct() && m_model->showsGiveSpaceOption();
}

QStringList PurchaseSheetPage::giveSpaceTexts() const
{
    QStringList texts;
    if (!showsGiveSpace())
        return texts;
    // The colour is written into the markup itself, so it is taken from the light scheme and does
    // not follow a dark one.
    const QColor vivid = PurchaseColors::resolve(ColorScheme::light).accentVivid;
    const auto &info = *m_model->giveSpaceInfo();
    // The fixed gift of the promo product and the space converted from VIP time are independent,
    // so the list may hold none, one or both, the gift first.
    if (m_model->selectedProduct()->id == PurchaseProduct::promoProductID)
        texts.append(styled({{text("开通赠送")},
                             {AppLanguageBundle::localizedFormat(QStringLiteral("%lldTB"),
                                                                 qint64(PurchaseProduct::promoGiftSpaceTB)),
                              true}},
                            vivid));
    if (info.hasGiveSpace())
        texts.append(styled({{text("+时长折算")},
                             {AppLanguageBundle::localizedFormat(QStringLiteral("%@TB"), info.totalGiveSpaceTBText()), true}},
                            vivid));
    return texts;
}

bool PurchaseSheetPage::showsGiveSpaceBox() const
{
    // Narrower than showsGiveSpace(): the box explains the converted time, so a promo gift alone
    // has a text but no box.
    return showsGiveSpace() && m_model->giveSpaceInfo()->hasGiveSpace();
}

QStringList PurchaseSheetPage::giveSpaceParagraphs() const
{
    QStringList list;
    if (!showsGiveSpaceBox())
        return list;
    const QColor danger = ReadableColors::dangerText.resolve(ColorScheme::light);
    // The clock is read on each call, so the remaining time in the text is as fresh as the last
    // read.
    for (const auto &paragraph : giveSpaceExplanation(*m_model->giveSpaceInfo(), QDateTime::currentDateTime()))
        list.append(styled(paragraph, danger));
    return list;
}

bool PurchaseSheetPage::showsCoupon() const
{
    return m_model && m_model->canUseCoupon();
}

QString PurchaseSheetPage::couponValueText() const
{
    // Empty unless the coupon is both ticked and selected; a coupon held but not ticked shows no
    // deduction.
    if (!m_model || !m_model->useCoupon() || !m_model->selectedCoupon())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("-%@元"), czk::formatYuanFixed2(m_model->selectedCoupon()->cashMoney));
}

bool PurchaseSheetPage::showsBalance() const
{
    return m_model && m_model->canUseBalance();
}

// Builds the balance line for one of three states: discount loading, balance in use, or balance
// merely available. The styled and the plain version are both made from these pieces, so their
// wording can't drift apart.
QVariantList PurchaseSheetPage::balancePieces() const
{
    QVariantList list;
    if (!m_model)
        return list;
    auto add = [&](const QString &t, bool strong = false) {
        list.append(QVariantMap{{QStringLiteral("text"), t}, {QStringLiteral("strong"), strong}});
    };
    const auto yuan = [](const Money &m) { return AppLanguageBundle::localizedFormat(QStringLiteral("%@元"), czk::formatYuan(m)); };
    if (m_model->discountLoading()) {
        add(text("加载中..."));
    } else if (m_model->useBalance()) {
        add(text("将消耗余额"));
        add(yuan(m_model->balanceDeduction()), true);
        const auto &discount = m_model->discount();
        // The counted value is added only if the service gave one above zero and the product is
        // not the stackable one. With a deduction of 10 and a cashMoneyPZV of 13, the line says
        // that 10 yuan are used and count as 13.
        if (!m_model->isStackableProductSelected() && discount && discount->cashMoneyPZV > Money()) {
            add(text("，此余额付款时按"));
            add(yuan(discount->cashMoneyPZV), true);
            add(text("计算"));
        }
    } else {
        add(text("可用余额"));
        const auto &wallet = m_model->walletBalance();
        // A wallet that has not been loaded reads as zero yuan, so the line is complete either
        // way.
        add(wallet ? yuan(wallet->canWithdraw) : AppLanguageBundle::localizedFormat(QStringLiteral("%@元"), QStringLiteral("0")),
            true);
    }
    return list;
}

QString PurchaseSheetPage::balanceStyled() const
{
    QList<Piece> pieces;
    for (const QVariant &piece : balancePieces())
        pieces.append({piece.toMap().value(QStringLiteral("text")).toString(), piece.toMap().value(QStringLiteral("strong")).toBool()});
    QString out;
    const QString danger = ReadableColors::dangerText.resolve(ColorScheme::light).name();
    // Strong pieces get colour only, not the bold that styled() adds, which is why that helper is
    // not used here.
    for (const Piece &p : pieces)
        out += p.strong ? QStringLiteral("<font color=\"%1\">%2</font>").arg(danger, p.text.toHtmlEscaped()) : p.text.toHtmlEscaped();
    return out;
}

QString PurchaseSheetPage::balanceText() const
{
    QString out;
    for (const QVariant &piece : balancePieces())
        out += piece.toMap().value(QStringLiteral("text")).toString();
    return out;
}

QString PurchaseSheetPage::balanceNote() const
{
    // The discount and the wallet must both be there, and the wallet is dereferenced below. The
    // stackable product is left out, just as balancePieces() leaves out its counted value.
    if (!m_model || !m_model->useBalance() || m_model->isStackableProductSelected() || !m_model->discount()
        || !m_model->walletBalance())
        return {};
    // The rate is the service's; the sentence carries a percent sign, so it is a text of its own.
    return AppLanguageBundle::localizedFormat(QStringLiteral("当前钱包余额总数 %@"),
                                              czk::formatYuan(m_model->walletBalance()->canWithdraw))
           + text("元。使用余额支付时，消耗的余额付款时按130%计算");
}

bool PurchaseSheetPage::amountIsKorrin() const
{
    return m_model && m_model->method().isKorrin();
}

QString PurchaseSheetPage::amountText() const
{
    if (!m_model)
        return {};
    // Korrin is shown as a bare number, money with the yuan sign and two decimals. payLabel()
    // makes the same choice, so the button and the amount agree.
    if (amountIsKorrin())
        return QString::number(m_model->korrinCost());
    return QStringLiteral("¥") + czk::formatYuanFixed2(m_model->amountDue());
}

QString PurchaseSheetPage::originalAmountText() const
{
    if (!m_model || !m_model->canUseBalance() || !m_model->useBalance())
        return {};
    // The starting figure is the price after the coupon, not the list price. It is shown only when
    // the balance is in use, as a comparison for amountText().
    return AppLanguageBundle::localizedFormat(QStringLiteral("原价: ¥%@"), czk::formatYuanFixed2(m_model->priceAfterCoupon()));
}

bool PurchaseSheetPage::showsAutoRenewLink() const
{
    return hasProduct() && m_model->selectedProduct()->isAutoRenew();
}

QString PurchaseSheetPage::payLabel() const
{
    if (!m_model)
        return {};
    if (amountIsKorrin())
        return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付%@Korrin"), QString::number(m_model->korrinCost()));
    return AppLanguageBundle::localizedFormat(QStringLiteral("立即支付¥%@"), czk::formatYuanFixed2(m_model->amountDue()));
}

bool PurchaseSheetPage::canPay() const
{
    return m_model && m_model->canPay();
}

QString PurchaseSheetPage::checkoutHint() const
{
    return m_model ? m_model->displayedPayBlockReason().value_or(QString()) : QString();
}

QString PurchaseSheetPage::usageNotice() const
{
    return AppLanguageBundle::localizedFormat(
        QStringLiteral("【使用须知】Quorvel提供云端存储空间及增值服务，老乡付费获得对应使用权限。严禁存储 / 传播违法侵权内容，举报热线：%@。"),
        czk::ServiceHosts::current().reportHotline);
}

// ---- payment sheet

QString PurchaseSheetPage::paymentTitle() const
{
    return resultKind() == QStringLiteral("paid") ? text("支付成功") : text("支付");
}

// Reduces the poll states to four names on which the title, the message and the copy button
// depend. Failed, expired, not found and cancelled orders share "notCompleted"; a failed charge
// stays apart because it sends the buyer to support with the order number.
QString PurchaseSheetPage::resultKind() const
{
    using K = czk::OrderPollState::Kind;
    if (!m_model)
        return QStringLiteral("waiting");
    switch (m_model->pollState().kind) {
    case K::waiting:
        return QStringLiteral("waiting");
    case K::paid:
        return QStringLiteral("paid");
    case K::chargeFailed:
        return QStringLiteral("chargeFailed");
    case K::failed:
    case K::expired:
    case K::notFound:
    case K::cancelled:
        break;
    }
    return QStringLiteral("notCompleted");
}

QString PurchaseSheetPage::panelKind() const
{
    // Until the model has a cashier, there is nothing to pay with yet and the spinner stands in.
    // Cashier types not named below show it too.
    if (!m_model || !m_model->cashier())
        return QStringLiteral("spinner");
    const auto &value = m_model->cashier()->value;
    if (std::holds_alternative<czk::CashierSurface::ExternalWeb>(value))
        return QStringLiteral("externalWeb");
    if (std::holds_alternative<czk::CashierSurface::WeChatQR>(value))
        return QStringLiteral("qr");
    // Only a renewal code can turn into "signed"; an ordinary WeChat code remains "qr".
    if (std::holds_alternative<czk::CashierSurface::RenewalQR>(value))
        return m_model->renewalAlreadySigned() ? QStringLiteral("signed") : QStringLiteral("qr");
    return QStringLiteral("spinner");
}

QVariantList PurchaseSheetPage::orderRows() const
{
    QVariantList rows;
    if (!m_model || !m_model->preOrder())
        return rows;
    const auto &order = *m_model->preOrder();
    // The label is a source key and gets translated, while the value is shown exactly as given.
    auto row = [&](const char *label, const QString &value) {
        rows.append(QVariantMap{{QStringLiteral("label"), text(label)}, {QStringLiteral("value"), value}});
    };
    QString subject = order.subject;
    // An order without a subject borrows the selected product's name; with no product either, the
    // row stays but its value is empty.
    if (subject.isEmpty()) {
        const auto product = m_model->selectedProduct();
        subject = product ? product->name : QString();
    }
    row("商品", subject);
    row("金额", QStringLiteral("¥") + order.amountCNY);
    // The number may not be known yet, and then the row is left out instead of shown blank.
    if (const auto number = m_model->orderNumberText())
        row("订单号", *number);
    row("支付方式", paymentChannelName(order.payment));
    return rows;
}

QString PurchaseSheetPage::instructionImage() const
{
    // The Alipay picture applies only to a renewal code marked as Alipay. Everything else, a
    // missing cashier included, falls back to WeChat, as instructionText() does.
    if (m_model && m_model->cashier()) {
        if (const auto *renewal = std::get_if<czk::CashierSurface::RenewalQR>(&m_model->cashier()->value);
            renewal && renewal->alipay)
            return QStringLiteral("pay_alipay");
    }
    return QStringLiteral("pay_wechat_pay");
}

QString PurchaseSheetPage::instructionText() const
{
    if (m_model && m_model->cashier()) {
        if (const auto *renewal = std::get_if<czk::CashierSurface::RenewalQR>(&m_model->cashier()->value))
            return renewal->alipay ? text("请使用支付宝扫码签约自动续费") : text("请使用微信扫码签约自动续费");
    }
    return text("请使用微信扫码支付");
}

QString PurchaseSheetPage::countdownText() const
{
    return qrCountdownText(m_model ? m_model->qrSecondsLeft() : 0);
}

QString PurchaseSheetPage::statusText() const
{
    return m_model ? m_model->paymentStatusText() : QString();
}

// Uses m_model without a test in the chargeFailed branch: without a model resultKind() gives
// "waiting", so that branch can't be reached. showsCopyOrder() relies on the same rule.
QString PurchaseSheetPage::resultMessage() const
{
    const QString kind = resultKind();
    if (kind == QStringLiteral("paid"))
        return text("权益已生效，可在Quorvel中查看");
    if (kind == QStringLiteral("chargeFailed"))
        return AppLanguageBundle::localizedFormat(QStringLiteral("请联系客服并提供订单号 %@"),
                                                  m_model->orderNumberText().value_or(QString()));
    if (kind == QStringLiteral("notCompleted"))
        return statusText();
    return {};
}

bool PurchaseSheetPage::showsCopyOrder() const
{
    return resultKind() == QStringLiteral("chargeFailed") && m_model->orderNumberText().has_value();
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
    // The order counts: the coupon is picked with the new count already in place, and the discount
    // is requested last so that it covers both.
    m_model->setCount(count);
    m_model->autoSelectCoupon();
    m_model->refreshDiscount();
}

void PurchaseSheetPage::choosePayment(int option)
{
    // The number is checked before the cast to the enum. The bound takes korrin as the highest
    // value, so an option placed after it would be ignored here until the bound is moved.
    if (!m_model || option < 0 || option > int(Option::korrin))
        return;
    m_model->selectMethodOption(Option(option));
    m_model->refreshDiscount();
}

void PurchaseSheetPage::chooseBankKind(bool creditCard)
{
    if (!m_model)
        return;
    const czk::BankKind kind = creditCard ? czk::BankKind::creditCard : czk::BankKind::onlineBank;
    // Bank and kind go to the model in one call, so the chosen bank matches the list that
    // bankTiles() then shows. Here the parameter hides the creditCard() getter.
    m_model->selectBank(bankForKind(kind, m_model->selectedBank()), kind);
}

void PurchaseSheetPage::chooseBank(int index)
{
    if (!m_model)
        return;
    const QList<czk::Bank> banks = czk::BankCatalog::banks(m_model->bankKind());
    // An index outside the current list is ignored, for instance one that belonged to the longer
    // list of the other kind.
    if (index >= 0 && index < banks.size())
        m_model->selectBank(banks[index], m_model->bankKind());
}

void PurchaseSheetPage::editAccount(const QString &typed)
{
    if (!m_model)
        return;
    const QString kept = m_model->isXiaomiCoBranded() ? phoneDigits(typed) : typed;
    // Must be worked out before the write below, after which both texts would be equal. If "138"
    // is stored and "138a" is typed for a co-branded product, kept is "138" and changed is false,
    // yet the model is still notified because kept differs from typed.
    const bool changed = kept != m_model->targetInput();
    m_model->setTargetInput(kept);
    // A text the field had to trim stands in the field at once; an unchanged one starts nothing.
    if (changed || kept != typed)
        m_model->targetInputDidChange();
}

void PurchaseSheetPage::checkAccount()
{
    if (m_model)
        m_model->checkTargetAccount();
}

void PurchaseSheetPage::setCouponTicked(bool on)
{
    if (!m_model)
        return;
    m_model->setUseCoupon(on);
    m_model->refreshDiscount();
}

void PurchaseSheetPage::setBalanceTicked(bool on)
{
    // While a discount is on its way, ticks are dropped, so the balance choice can't change under
    // a request that is still open.
    if (!m_model || m_model->discountLoading())
        return;
    m_model->setUseBalance(on);
    m_model->refreshDiscount();
}

void PurchaseSheetPage::openAutoRenewAgreement()
{
    if (m_model)
        m_model->openAgreement(PurchaseCenterModel::autoRenewAgreementURL());
}

void PurchaseSheetPage::openRefundNotice()
{
    if (m_model)
        m_model->openRefundNotice();
}

void PurchaseSheetPage::pay()
{
    // The phase and canPay() are checked again at the moment of the call, whatever the button
    // showed. A second click that arrives after the confirm step has ended does nothing.
    if (m_model && m_model->phase().kind == PurchaseCenterModel::Phase::confirming && m_model->canPay())
        m_model->confirmPayment();
}

void PurchaseSheetPage::copyOrderNumber()
{
    if (!m_model || !isPaymentPhase(m_model->phase().kind))
        return;
    // The clipboard is cleared only once a number is at hand, so without one the user's earlier
    // clipboard content survives.
    if (const auto number = m_model->orderNumberText()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(*number);
    }
}

} // namespace quorvel
