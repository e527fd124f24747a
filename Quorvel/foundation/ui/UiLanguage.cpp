/*
 * Switches the interface language in two places, the forwarding bundle and the kit's bundle, then
 * has the registered engines evaluate their texts again. languageChanged comes last, so its
 * listeners find both tables switched. The font half keeps no state: it classifies a text
 * character by character and puts the family with narrow quotes first for Latin text.
 */
#include "Quorvel/foundation/ui/UiLanguage.h"

#include "Quorvel/foundation/ui/AppTranslator.h"

#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace quorvel {

UiLanguage &UiLanguage::shared()
{
    // Never deleted, so code that runs during static destruction can still reach it.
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
    // All three must agree: if either bundle was set to another language apart from this object,
    // the switch runs again although m_code matches.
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

namespace {

// The Noto Sans CJK member whose quotes and apostrophes are proportional (the Latin glyphs).
const QString kLatinQuotesFamily = QStringLiteral("Noto Sans CJK JP");

bool isCjk(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        break;
    }
    // Punctuation and forms of the CJK blocks, which belong to no script of their own.
    return (c >= 0x2E80 && c <= 0x33FF) || (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

bool UiLanguage::isLatinText(QStringView text)
{
    bool letters = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF takes two UTF-16 units: U+20000 arrives as D840 DC00, and only
        // the joined code point is recognised as Han.
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isCjk(c))
            return false;
        // One letter is enough, but the scan goes on because a later CJK character still decides:
        // "Hello" gives true, "Hello 你" false, and "123" false for want of a letter.
        if (!letters && QChar::isLetter(c)) {
            const QChar::Script script = QChar::script(c);
            letters = script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic;
        }
    }
    return letters;
}

QStringList UiLanguage::fontFamilies(const QString &code, bool latinText)
{
    if (latinText)
        return {kLatinQuotesFamily, fontFamily(code)};
    return {fontFamily(code)};
}

} // namespace quorvel
