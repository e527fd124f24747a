/*
 * Presents the environment's current membership guide as plain values and carries out the user's
 * answer to it. Nothing is cached: each getter reads the guide afresh, and the environment's
 * change signal is passed on as changed. Both buy and close end by clearing the guide in the
 * environment, which makes shown() false.
 */
#include "Quorvel/shell/mainwindow/MembershipGuidePrompt.h"

#include "Quorvel/shell/app/AppEnvironment.h"

namespace quorvel {

MembershipGuidePrompt::MembershipGuidePrompt(AppEnvironment &env,
                                             std::function<void(const std::optional<QString> &)> openPurchaseCenter,
                                             QObject *parent)
    : QObject(parent), m_env(env), m_openPurchaseCenter(std::move(openPurchaseCenter))
{
    connect(&m_env, &AppEnvironment::membershipGuideChanged, this, &MembershipGuidePrompt::changed);
}

bool MembershipGuidePrompt::shown() const
{
    return m_env.membershipGuide().has_value();
}

QString MembershipGuidePrompt::title() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->title : QString();
}

QString MembershipGuidePrompt::desc() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->desc : QString();
}

QString MembershipGuidePrompt::icon() const
{
    // With no guide the icon falls back to diamond, so the string is always that of a real enum
    // value.
    return toRaw(m_env.membershipGuide() ? m_env.membershipGuide()->icon : MembershipGuideIcon::diamond);
}

bool MembershipGuidePrompt::scrim() const
{
    // True when there is no guide; otherwise the guide decides.
    return !m_env.membershipGuide() || m_env.membershipGuide()->showScrim;
}

QString MembershipGuidePrompt::primary() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->primary.title : QString();
}

QString MembershipGuidePrompt::secondary() const
{
    const auto &guide = m_env.membershipGuide();
    return guide && guide->secondary ? guide->secondary->title : QString();
}

void MembershipGuidePrompt::buy(bool primary)
{
    // A copy, because the guide is cleared below before the callback runs. With no guide, a
    // repeated click for instance, nothing happens.
    const auto guide = m_env.membershipGuide();
    if (!guide)
        return;
    // buy(false) on a guide without a secondary button uses the primary anchor.
    const std::optional<QString> anchor =
        primary || !guide->secondary ? guide->primary.anchor : guide->secondary->anchor;
    // Cleared before the purchase centre opens, so a guide set during that callback is not wiped.
    m_env.setMembershipGuide(std::nullopt);
    if (m_openPurchaseCenter)
        m_openPurchaseCenter(anchor);
}

void MembershipGuidePrompt::close()
{
    m_env.setMembershipGuide(std::nullopt);
}

} // namespace quorvel
