#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

namespace quorvel {

// The network access of the audio player's views (their cover images): every request goes
// where the program's own traffic goes (its service route, its trusted authorities). Made by
// the QML engine on its loader threads.
class CoverNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

} // namespace quorvel
