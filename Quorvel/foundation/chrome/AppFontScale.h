#pragma once

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The application-wide text-size level (0 smallest, 1 normal, 4 largest), kept in the user
// default "appFontScale". One shared instance; QML sees it as the singleton AppFontScale.
//
// The stored value is read once, when the instance is made: clamped into 0...4 but not written
// back (a stored 7 stays 7 while the level is 4); a missing value stores and uses 1. Every
// effective change stores the new level and raises `version`, which counts changes within
// this run. Main thread only.
class AppFontScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int level READ level NOTIFY levelChanged FINAL)
    Q_PROPERTY(int version READ version NOTIFY versionChanged FINAL)

public:
    explicit AppFontScale(platform::UserDefaults &defaults, QObject *parent = nullptr);

    // The instance over the standard user defaults, made on first use.
    static AppFontScale &shared();
    static AppFontScale *create(QQmlEngine *, QJSEngine *);

    int level() const { return m_level; }
    int version() const { return m_version; }

    // Clamps into 0...4; a level equal to the current one changes and writes nothing.
    Q_INVOKABLE void setLevel(int level);
    // The drawn point size of a base size at the current level (FontScale::scaledSize).
    Q_INVOKABLE double size(double baseSize) const;
    // The same at a given level. QML sizes that follow the level besides texts (a symbol drawn
    // at a text size) bind `AppFontScale.scaledSize(12, AppFontScale.level)`, so that they
    // follow changes; texts use FontScaled.
    Q_INVOKABLE static double scaledSize(double baseSize, int level);

signals:
    void levelChanged();
    void versionChanged();

private:
    platform::UserDefaults &m_defaults;
    int m_level = 1;
    int m_version = 0;
};

} // namespace quorvel
