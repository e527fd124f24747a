/*
 * Keeps the text-size level in step with the user defaults and tells bindings when it changes,
 * leaving clamping and scaling to czk::FontScale.
 */
#include "Quorvel/foundation/chrome/AppFontScale.h"

#include "CoreZarnKit/support/FontScale.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

#include <QJSEngine>

namespace quorvel {

AppFontScale::AppFontScale(platform::UserDefaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    const QString &key = czk::FontScale::defaultsKey;
    if (m_defaults.hasStoredValue(key)) {
        m_level = czk::FontScale::clampedLevel(m_defaults.integer(key));
    } else {
        m_defaults.set(key, qint64(czk::FontScale::defaultLevel));
        m_level = czk::FontScale::defaultLevel;
    }
}

AppFontScale &AppFontScale::shared()
{
    // Never deleted, so references to it hold until the process ends.
    static auto *instance = new AppFontScale(platform::UserDefaults::standard());
    return *instance;
}

AppFontScale *AppFontScale::create(QQmlEngine *, QJSEngine *)
{
    AppFontScale *instance = &shared();
    // Without this the QML engine would take ownership of the singleton and delete it with itself,
    // while C++ still uses it.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void AppFontScale::setLevel(int level)
{
    const int clamped = czk::FontScale::clampedLevel(level);
    if (!setIfChanged(m_level, clamped))
        return;
    // Sent before the level is stored and the version raised, so a levelChanged handler sees the
    // new level with the old version.
    emit levelChanged();
    m_defaults.set(czk::FontScale::defaultsKey, qint64(clamped));
    ++m_version;
    emit versionChanged();
}

double AppFontScale::size(double baseSize) const
{
    return scaledSize(baseSize, m_level);
}

double AppFontScale::scaledSize(double baseSize, int level)
{
    return czk::FontScale::scaledSize(baseSize, level);
}

} // namespace quorvel
