/*
 * Holds the chosen interface language and keeps the stored value, both lookup bundles and the
 * views in step. The constructor only reads the choice and points the bundles at it; setLanguage()
 * stores a new one, switches the bundles, then signals and posts the change.
 */
#include "Quorvel/shell/app/LocalizationManager.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"

namespace quorvel {

LocalizationManager &LocalizationManager::shared()
{
    // Never deleted, so no destructor runs for it at exit.
    static LocalizationManager *instance = new LocalizationManager(platform::UserDefaults::standard());
    return *instance;
}

LocalizationManager::LocalizationManager(platform::UserDefaults &defaults, QObject *parent)
    : LanguageChoice(parent), m_defaults(defaults)
{
    const QString stored = czk::AppLanguageBundle::kLanguage.read(m_defaults);
    m_language = kLanguages.contains(stored) ? stored : kLanguages.first();
    LanguageForwardingBundle::setLanguage(m_language);
    czk::AppLanguageBundle::setLanguage(m_language);
}

void LocalizationManager::setLanguage(const QString &code)
{
    // Returning here keeps a repeated or unknown code from being stored or announced.
    if (code == m_language || !kLanguages.contains(code))
        return;
    czk::AppLanguageBundle::kLanguage.write(m_defaults, code);
    m_defaults.set(kPreferredLanguagesKey, QStringList{code});
    // The lookups change before the published language, so views re-rendering on the change
    // already find the new texts; the notification comes last.
    LanguageForwardingBundle::setLanguage(code);
    czk::AppLanguageBundle::setLanguage(code);
    // Set before the signal, so a handler that calls language() gets the new code.
    m_language = code;
    emit languageChanged();
    platform::NotificationCenter::defaultCenter().post(kDidChangeNotification, {{kLanguageUserInfoKey, code}}, this);
}

} // namespace quorvel
