/*
 * Relays one key of the user defaults as a signal and keeps no copy of the value. A write travels
 * through the defaults and comes back as valueChanged, so setAppearance itself emits nothing.
 */
#include "Quorvel/foundation/chrome/AppearancePreference.h"

#include "Quorvel/foundation/chrome/AppearanceMode.h"
#include "platform/defaults/UserDefaults.h"

#include <QJSEngine>

namespace quorvel {

AppearancePreference::AppearancePreference(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    connect(&m_defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == kAppearanceDefaultsKey)
            emit appearanceChanged();
    });
}

AppearancePreference &AppearancePreference::shared()
{
    // Deliberately never deleted, so references to it stay valid until the process ends.
    static auto *instance = new AppearancePreference(platform::UserDefaults::standard());
    return *instance;
}

AppearancePreference *AppearancePreference::create(QQmlEngine *, QJSEngine *)
{
    AppearancePreference *instance = &shared();
    // Without this the QML engine could delete the object that C++ callers share through shared().
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString AppearancePreference::appearance() const
{
    return m_defaults.string(kAppearanceDefaultsKey).value_or(toRaw(AppearanceMode::automatic));
}

void AppearancePreference::setAppearance(const QString &raw)
{
    m_defaults.set(kAppearanceDefaultsKey, raw);
}

bool AppearancePreference::drawsDark(const QString &stored, bool systemIsDark)
{
    return appearanceColorScheme(stored, systemIsDark) == ColorScheme::dark;
}

} // namespace quorvel
