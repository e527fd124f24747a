#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

class PortalColorScheme;

// Whether the system appearance is dark right now, published for a window that follows it
// ("auto"). Each change the desktop reports leads, one turn of the event loop later, to a
// refresh() that publishes only a value that differs, so changes that end where they began
// publish nothing. Made before the application object exists, it reports light for good.
// Main thread.
class SystemAppearanceObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged FINAL)

public:
    // Over the program's portal source.
    explicit SystemAppearanceObserver(QObject *parent = nullptr);
    // Over the given source (tests); none: light for good.
    SystemAppearanceObserver(PortalColorScheme *source, QObject *parent);

    bool isDark() const { return m_isDark; }
    // The system's appearance now: dark only when the source prefers dark.
    bool systemIsDark() const;
    // Re-reads it and publishes a change only when it differs.
    Q_INVOKABLE void refresh();

signals:
    void isDarkChanged();

private:
    QPointer<PortalColorScheme> m_source;
    bool m_isDark = false;
};

} // namespace quorvel
