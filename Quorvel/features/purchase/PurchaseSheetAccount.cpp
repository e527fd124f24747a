/*
 * Works out the account field's texts and flags on every read from the model's target account, its
 * co-branding and the active tab. Nothing is cached here, so the one changed signal, passed on
 * from the page, is enough for QML to read everything again. accountStatus is the base of the
 * status text, and showsAccountFound guards the values of the row of the account found. Typed text
 * goes the other way: editAccount trims it if needed, stores it in the model and then reports the
 * change.
 */
#include "Quorvel/features/purchase/PurchaseSheetAccount.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseSheetPage.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

namespace quorvel {


// The page is the parent and deletes this object, so a plain reference to it is enough. The model
// is held by a QPointer, which turns null when the model goes, so reads have to test it first.
PurchaseSheetAccount::PurchaseSheetAccount(PurchaseCenterModel &model, PurchaseSheetPage &page)
    : QObject(&page), m_model(&model), m_page(page)
{
    connect(&page, &PurchaseSheetPage::changed, this, &PurchaseSheetAccount::changed);
}

QString PurchaseSheetAccount::phoneDigits(const QString &text)
{
    QString digits;
    // Whole code points are needed here: a digit outside the basic plane is two surrogates in
    // UTF-16, and neither half counts as a digit.
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        // The category decides, not digitValue, which also gives a value for signs such as "²". So
        // "１3-8²" becomes "138".
        if (QChar::category(char32_t(c)) != QChar::Number_DecimalDigit)
            continue;
        digits.append(QChar(u'0' + QChar::digitValue(char32_t(c))));
        if (digits.size() == 11)
            break;
    }
    return digits;
}

bool PurchaseSheetAccount::showsAccount() const
{
    return m_model && m_model->showsTargetField();
}

QString PurchaseSheetAccount::accountLabel() const
{
    // The Korrin tab is tested first, so its label wins even when the model reports a co-branded
    // product.
    if (m_page.isKorrinTab())
        return localized("赠送老乡");
    if (m_model && m_model->isXiaomiCoBranded())
        return localized("充值手机号");
    return localized("开通账号");
}

QString PurchaseSheetAccount::accountPlaceholder() const
{
    return m_model && m_model->isXiaomiCoBranded() ? localized("请输入zuID绑定的手机号") : localized("输入手机号或Zarn账号");
}

QString PurchaseSheetAccount::accountStatus() const
{
    if (!m_model)
        return QStringLiteral("idle");
    using K = PurchaseCenterModel::TargetState::Kind;
    switch (m_model->targetAccount().state().kind) {
    case K::idle:
        // The hint stands only beside an empty field of a product that is not co-branded; once a
        // text is typed, the idle state shows nothing.
        return m_model->targetAccount().input().isEmpty() && !m_model->isXiaomiCoBranded() ? QStringLiteral("hint")
                                                                                           : QStringLiteral("idle");
    case K::checking:
        return QStringLiteral("checking");
    case K::ok:
        // An account that was found has its own row, so the field shows no state beside it.
        return QStringLiteral("idle");
    case K::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}

QString PurchaseSheetAccount::accountStatusText() const
{
    const QString status = accountStatus();
    if (status == QLatin1String("hint"))
        return m_page.isKorrinTab() ? localized("输入后自动校验，赠送必填") : localized("不填则为自己购买");
    if (status == QLatin1String("checking"))
        return localized("查询中...");
    // "failed" can only come from a model that exists, so the model needs no second test here.
    if (status == QLatin1String("failed"))
        return m_model->targetAccount().state().message;
    return {};
}

QStringList PurchaseSheetAccount::accountHelpNotes() const
{
    if (m_page.isKorrinTab())
        return {localized("1. 输入手机号或 Zarn 账号，将为该老乡充值Korrin"), localized("2. 不能赠送给自己"),
                localized("3. 虚拟增值服务购买成功后不支持退款")};
    return {m_model && m_model->isXiaomiCoBranded() ? localized("1. 仅支持使用已绑定zuID的手机号充值")
                                                    : localized("1. 输入手机号或 Zarn 账号，可为该账号购买增值服务"),
            localized("2. 输入他人账号时，将为对方购买增值服务"), localized("3. 长期VIP无法为自己购买VIP服务，但可赠送他人"),
            localized("4. 虚拟增值服务购买成功后不支持退款")};
}

bool PurchaseSheetAccount::showsAccountFound() const
{
    // Holding an account is not enough: while the state is checking or failed, the row stays
    // hidden. A true result also proves that the model and the account exist, which the getters
    // below rely on when they dereference both.
    return m_model && m_model->targetAccount().account()
           && m_model->targetAccount().state().kind == PurchaseCenterModel::TargetState::Kind::ok;
}

QUrl PurchaseSheetAccount::accountAvatar() const
{
    return showsAccountFound() ? m_model->targetAccount().account()->avatarURL.value_or(QUrl()) : QUrl();
}

QString PurchaseSheetAccount::accountName() const
{
    if (!showsAccountFound())
        return {};
    const auto &account = *m_model->targetAccount().account();
    // A name that is set wins, even over the unregistered mark; the fallback text appears only
    // when there is no name at all.
    if (account.name)
        return *account.name;
    return account.isUnregisteredMobile ? localized("未注册手机号") : QString();
}

QString PurchaseSheetAccount::accountIdText() const
{
    return showsAccountFound() ? localized("Zarn账号：") + m_model->targetAccount().account()->userId : QString();
}

QString PurchaseSheetAccount::accountForOtherText() const
{
    if (!showsAccountFound() || !m_model->isBuyingForOther())
        return {};
    return m_page.isKorrinTab() ? localized("将为该老乡充值") : localized("将为该账号购买");
}

bool PurchaseSheetAccount::accountUnregistered() const
{
    return showsAccountFound() && m_model->targetAccount().account()->isUnregisteredMobile;
}

void PurchaseSheetAccount::editAccount(const QString &typed)
{
    if (!m_model)
        return;
    const QString kept = m_model->isXiaomiCoBranded() ? phoneDigits(typed) : typed;
    const bool changed = kept != m_model->targetAccount().input();
    // The text must be stored before inputDidChange, which is handed no text. With "138" stored
    // for a co-branded product, typing "138a" keeps "138": nothing changed, yet the trimmed text
    // is still reported so that the field drops the "a".
    m_model->targetAccount().setInput(kept);
    // A text the field had to trim stands in the field at once; an unchanged one starts nothing.
    if (changed || kept != typed)
        m_model->targetAccount().inputDidChange();
}

void PurchaseSheetAccount::checkAccount()
{
    if (m_model)
        m_model->targetAccount().check();
}

} // namespace quorvel
