#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The user default "appearance" as the views see it: its text ("auto" when absent, any other
// stored text as it is), announced whenever it changes, from whichever place wrote it. QML:
// the singleton AppearancePreference; the settings' picker binds `appearance` both ways.
// Main thread.
class AppearancePreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged FINAL)

public:
    explicit AppearancePreference(platform::UserDefaults &defaults, QObject *parent = nullptr);
    static AppearancePreference &shared();
    static AppearancePreference *create(QQmlEngine *, QJSEngine *);

    QString appearance() const;
    // Stores the text (even one that is none of the modes, as the picker never writes those).
    void setAppearance(const QString &raw);
    // Whether the stored choice draws a window dark, given the system's appearance.
    Q_INVOKABLE static bool drawsDark(const QString &stored, bool systemIsDark);

signals:
    void appearanceChanged();

private:
    platform::UserDefaults &m_defaults;
};

} // namespace quorvel
