/*
 * Keeps one window's colour scheme in step with the stored choice and the system's appearance.
 * Both sources' signals and a change of window lead to the same apply(), which recomputes the
 * scheme from scratch, so the order in which they arrive does not matter.
 */
#include "Quorvel/foundation/chrome/AppearancePinnedWindowRoot.h"

#include "Quorvel/foundation/chrome/AppearanceMode.h"
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "Quorvel/foundation/chrome/SystemAppearanceObserver.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>

namespace quorvel {

AppearancePinnedWindowRoot::AppearancePinnedWindowRoot(QQuickItem *parent)
    : AppearancePinnedWindowRoot(AppearancePreference::shared(), nullptr, parent)
{
}

AppearancePinnedWindowRoot::AppearancePinnedWindowRoot(AppearancePreference &preference,
                                                       SystemAppearanceObserver *systemAppearance, QQuickItem *parent)
    : QQuickItem(parent), m_preference(preference),
      // One observer for the root's whole life.
      m_systemAppearance(systemAppearance ? systemAppearance : new SystemAppearanceObserver(this))
{
    connect(&m_preference, &AppearancePreference::appearanceChanged, this, &AppearancePinnedWindowRoot::apply);
    connect(m_systemAppearance, &SystemAppearanceObserver::isDarkChanged, this, &AppearancePinnedWindowRoot::apply);
    apply();
}

void AppearancePinnedWindowRoot::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // An item built before it enters a window had none to colour in the constructor; this call
    // catches up. Leaving a window also arrives here, with window() null.
    if (change == ItemSceneChange)
        apply();
}

void AppearancePinnedWindowRoot::apply()
{
    const ColorScheme scheme = appearanceColorScheme(m_preference.appearance(), m_systemAppearance->isDark());
    // Set even when m_scheme is unchanged, because the window may be a new one.
    if (QQuickWindow *win = window())
        Colors::setScheme(win, scheme);
    if (setIfChanged(m_scheme, scheme))
        emit darkChanged();
}

} // namespace quorvel
