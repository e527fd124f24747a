#pragma once

#include "platform/async/Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

// What the state object of a main-window screen shares with the others: the screen's title
// (the untranslated text its sidebar row shows) and the clock every time and wait of the
// screen goes through. The window makes each one once and keeps it for its whole life.
// Main thread.
class ScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a screen's own model is made by the main window")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
public:
    ScreenModel(QString title, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);

    QString title() const { return m_title; }

protected:
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }

private:
    std::shared_ptr<platform::Clock> m_clock;
    QString m_title;
};

} // namespace quorvel
