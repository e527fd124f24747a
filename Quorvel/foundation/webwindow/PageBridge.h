#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace quorvel {

// The one object a page of ours reaches over the web channel: a single method and no
// properties, so that the channel hands the page nothing of the program but it. Each post goes
// to the receiver as it came (the secret is the receiver's to check). Main thread.
class PageBridge : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString &secret, const QVariant &body)>;

    PageBridge(Receiver receiver, QObject *parent);

    Q_INVOKABLE void post(const QString &secret, const QVariant &body);

private:
    Receiver m_receiver;
};

} // namespace quorvel
