#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The interface language the user chose ("zh-Hans", "zh-Hant" or "en"), as the settings show and
// switch it. The shell's LocalizationManager keeps it: it stores the choice and points the string
// lookups at it. An implementation names this base qualified (`public quorvel::LanguageChoice`):
// QML's type registration finds a base by the name written there, and only so knows its properties.
// Main thread.
class LanguageChoice : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    using QObject::QObject;

    virtual QString language() const = 0;
    // Switches to the code's language; the same language or an unknown code does nothing.
    Q_INVOKABLE virtual void setLanguage(const QString &code) = 0;

signals:
    void languageChanged();
};

} // namespace quorvel
