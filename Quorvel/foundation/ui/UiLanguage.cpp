#include "Quorvel/foundation/ui/UiLanguage.h"

#include "Quorvel/foundation/ui/AppTranslator.h"

#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace quorvel {

UiLanguage &UiLanguage::shared()
{
    static auto *instance = new UiLanguage;
    return *instance;
}

void UiLanguage::install(QCoreApplication &app)
{
    if (m_translator)
        return;
    m_translator = new AppTranslator(&app);
    app.installTranslator(m_translator);
}

void UiLanguage::registerEngine(QQmlEngine *engine)
{
    m_engines.removeAll(nullptr);
    if (engine && !m_engines.contains(engine))
        m_engines.append(engine);
}

QString UiLanguage::code() const
{
    return czk::AppLanguageBundle::currentLanguage();
}

void UiLanguage::setLanguage(const QString &code)
{
    if (code == m_code && code == LanguageForwardingBundle::language() && code == czk::AppLanguageBundle::currentLanguage())
        return;
    // The screens' lookup (the translator asks the forwarding bundle), then the kit's texts
    // that view models format.
    LanguageForwardingBundle::select(code);
    czk::AppLanguageBundle::setLanguage(code);
    m_code = code;
    m_engines.removeAll(nullptr);
    for (const auto &engine : std::as_const(m_engines))
        engine->retranslate();
    emit languageChanged();
}

QString UiLanguage::fontFamily(const QString &code)
{
    return code == QLatin1String("zh-Hant") ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC");
}

} // namespace quorvel
