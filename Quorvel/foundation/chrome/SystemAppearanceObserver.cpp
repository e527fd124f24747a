/*
 * Mirrors the source's dark flag into a property, reading it once at construction and again in a
 * queued refresh() after each change.
 */
#include "Quorvel/foundation/chrome/SystemAppearanceObserver.h"

#include "Quorvel/foundation/chrome/PortalColorScheme.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCoreApplication>

namespace quorvel {

SystemAppearanceObserver::SystemAppearanceObserver(QObject *parent)
    : SystemAppearanceObserver(QCoreApplication::instance() ? &PortalColorScheme::shared() : nullptr, parent)
{
}

SystemAppearanceObserver::SystemAppearanceObserver(PortalColorScheme *source, QObject *parent)
    : QObject(parent), m_source(source)
{
    m_isDark = systemIsDark();
    // Queued, so refresh() reads the value current when it runs: light to dark to light within one
    // turn queues two refreshes that both find light.
    if (source)
        connect(source, &PortalColorScheme::changed, this, &SystemAppearanceObserver::refresh, Qt::QueuedConnection);
}

bool SystemAppearanceObserver::systemIsDark() const
{
    // The guarded pointer turns null if the source is destroyed, which then reads as light.
    return m_source && m_source->isDark();
}

void SystemAppearanceObserver::refresh()
{
    const bool dark = systemIsDark();
    if (setIfChanged(m_isDark, dark))
        emit isDarkChanged();
}

} // namespace quorvel
