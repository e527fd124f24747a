#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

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
