/*
 * Makes network managers that pass each request through platform::routedRequest before Qt sends
 * it. The override sits in createRequest because get, post and the other calls all go through it.
 */
#include "Quorvel/foundation/ui/ServiceNetworkAccess.h"

#include "platform/net/NetworkAccess.h"

namespace quorvel {

namespace {
class ServiceRoutedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        return QNetworkAccessManager::createRequest(op, platform::routedRequest(request), data);
    }
};
} // namespace

QNetworkAccessManager *ServiceNetworkAccessFactory::create(QObject *parent)
{
    // The given parent owns the manager.
    return new ServiceRoutedNetworkAccessManager(parent);
}

} // namespace quorvel
