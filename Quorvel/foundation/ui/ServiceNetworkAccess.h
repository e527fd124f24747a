#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

namespace quorvel {

// The network access of every QML engine of the program (QuickUi::setUpEngine): what its views
// load over the network (covers, thumbnails, pictures of the service) goes where the program's
// own traffic goes, by its service route and to its trusted authorities. Made by the QML engine,
// on its loader threads too.
class ServiceNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

} // namespace quorvel
