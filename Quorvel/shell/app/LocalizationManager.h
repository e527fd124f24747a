#pragma once

#include "Quorvel/foundation/ui/LanguageChoice.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The interface language the user chose, independently of the system's: "zh-Hans", "zh-Hant" or
// "en". Keeps the choice in "appLanguage", points the string lookups of the kit
// (AppLanguageBundle) and of the screens (LanguageForwardingBundle, the UI layer's translator)
// at it, publishes it for the views and announces a change by the notification
// "Quorvel.appLanguageDidChange" (user info "language": the new code). Main thread.
class LocalizationManager : public quorvel::LanguageChoice {
    Q_OBJECT
public:
    static inline const QString kPreferredLanguagesKey = QStringLiteral("AppleLanguages");
    static inline const QString kDidChangeNotification = QStringLiteral("Quorvel.appLanguageDidChange");
    static inline const QString kLanguageUserInfoKey = QStringLiteral("language");
    static inline const QStringList kLanguages = {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
                                                  QStringLiteral("en")};

    // The process's one manager over the standard defaults, made on first use.
    static LocalizationManager &shared();

    // Starts from the stored choice ("zh-Hans" when there is none or it is not one of the three;
    // the stored value is left as it is) and points the lookups at it. Writes nothing, posts
    // nothing.
    explicit LocalizationManager(platform::UserDefaults &defaults, QObject *parent = nullptr);

    QString language() const override { return m_language; }

    // Switches to the code's language; the same language or an unknown code does nothing.
    Q_INVOKABLE void setLanguage(const QString &code) override;

private:
    platform::UserDefaults &m_defaults;
    QString m_language;
};

} // namespace quorvel
