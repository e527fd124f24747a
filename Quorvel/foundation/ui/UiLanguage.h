#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

class QCoreApplication;
class QQmlEngine;

namespace quorvel {

class AppTranslator;

// The interface language of the screens. QML texts are written `qsTr("下一步")`: our
// translator answers them through LanguageForwardingBundle, and a change of
// language retranslates every registered engine at once. Main thread only.
class UiLanguage : public QObject {
    Q_OBJECT
public:
    static UiLanguage &shared();

    // Installs the translator on the application (once).
    void install(QCoreApplication &app);
    // Engines whose texts follow language changes; an engine is forgotten when destroyed.
    void registerEngine(QQmlEngine *engine);

    // "zh-Hans", "zh-Hant" or "en".
    QString code() const;
    // Switches the string tables, retranslates every registered engine and announces the
    // change; the current code changes nothing.
    void setLanguage(const QString &code);

    // The family texts are drawn in: Noto Sans CJK TC for Traditional Chinese, SC otherwise.
    static QString fontFamily(const QString &code);
    QString fontFamily() const { return fontFamily(code()); }
    // The families a text is drawn in (`latinText`: isLatinText of it). The Chinese families draw
    // the quotes and apostrophes that Latin text shares with Chinese (’ “ ” ‘) a full character
    // wide, as Chinese text sets them, and Qt takes each character from the first family that has
    // it, whatever the script around it. So a text of Latin (or Greek, Cyrillic) letters without
    // any CJK character is drawn first in Noto Sans CJK JP, the same typeface whose Latin letters
    // are those of the Chinese families and whose quotes are the narrow Latin ones; any other text
    // (Chinese, and mixed text) in the language's family alone.
    static QStringList fontFamilies(const QString &code, bool latinText);
    QStringList fontFamilies(bool latinText) const { return fontFamilies(code(), latinText); }
    // Whether a text is Latin text in that sense: a letter of the Latin, Greek or Cyrillic script
    // and no character of the CJK scripts, their punctuation or their full-width forms.
    static bool isLatinText(QStringView text);

signals:
    void languageChanged();

private:
    UiLanguage() = default;
    AppTranslator *m_translator = nullptr;
    // The language last applied here.
    QString m_code;
    QList<QPointer<QQmlEngine>> m_engines;
};

} // namespace quorvel
