#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

namespace quorvel {

// Calls a function when a signal of a QML object fires, the signal found by its signature
// ("answered(QVariant)", "accepted()"); its first argument, if any, is passed on. The relay
// is a child of `owner` and goes with it; the connection returned cuts it alone (other
// connections of the sender, Qt's own among them, stay).
class SignalRelay : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant &)>;

    // Invalid (and no relay) when the sender has no such signal.
    static QMetaObject::Connection connect(QObject *sender, const char *signature, QObject *owner, Handler handler);

private slots:
    void fired();
    void firedWith(const QVariant &argument);

private:
    SignalRelay(Handler handler, QObject *owner) : QObject(owner), m_handler(std::move(handler)) {}
    Handler m_handler;
};

} // namespace quorvel
