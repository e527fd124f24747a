/*
 * Works out the strip's avatar and texts on each read from the account state and the centre's
 * membership part. The model is held by a QPointer, so badge and validity become empty once it is
 * gone. The account is a plain reference and must outlive the strip.
 */
#include "Quorvel/features/purchase/PurchaseCenterAccountStrip.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"

namespace quorvel {

using czk::AppLanguageBundle;

PurchaseCenterAccountStrip::PurchaseCenterAccountStrip(PurchaseCenterModel &model, AccountState &account, QObject *parent)
    : QObject(parent), m_model(&model), m_account(account)
{
}

bool PurchaseCenterAccountStrip::showsAccount() const
{
    return m_account.userInfo().has_value();
}

QUrl PurchaseCenterAccountStrip::avatarURL() const
{
    const auto &user = m_account.userInfo();
    return user && user->avatarURL ? *user->avatarURL : QUrl();
}

QString PurchaseCenterAccountStrip::badgeName() const
{
    return m_model ? m_model->membership().vipBadgeName().value_or(QString()) : QString();
}

QString PurchaseCenterAccountStrip::vipText() const
{
    const auto &user = m_account.userInfo();
    // The same fallback name serves both a missing user and a user without a display name.
    const QString name = user ? user->vipDisplayName().value_or(QStringLiteral("原石用户")) : QStringLiteral("原石用户");
    return AppLanguageBundle::localized(name);
}

QString PurchaseCenterAccountStrip::validityText() const
{
    return m_model ? m_model->membership().vipValidityText().value_or(QString()) : QString();
}

QString PurchaseCenterAccountStrip::usageText() const
{
    const auto &space = m_account.spaceInfo();
    // Until the space figures are known the text is empty rather than a line with blank numbers.
    if (!space)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ / %@"), space->usedFormatted, space->totalFormatted);
}

} // namespace quorvel
