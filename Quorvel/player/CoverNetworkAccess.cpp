/*
 * Supplies the QML engine with network managers that pass each request through
 * platform::routedRequest before Qt sends it.
 */
#include "Quorvel/player/CoverNetworkAccess.h"

#include "platform/net/NetworkAccess.h"

namespace quorvel {

namespace {
class RoutedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // get, post and the manager's other request calls all end in this virtual, so one override
    // covers them.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        return QNetworkAccessManager::createRequest(op, platform::routedRequest(request), data);
    }
};
} // namespace

QNetworkAccessManager *CoverNetworkAccessFactory::create(QObject *parent)
{
    return new RoutedNetworkAccessManager(parent);
}

} // namespace quorvel
