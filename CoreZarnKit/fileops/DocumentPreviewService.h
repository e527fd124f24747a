#pragma once

#include "CoreZarnKit/api/APIClient.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace czk {

// Tells the service that the user opened a document. Holds only its API client (which must
// outlive it).
class DocumentPreviewService {
public:
    explicit DocumentPreviewService(APIClient &client) : m_client(client) {}

    // An empty pick code sends nothing. Fails with APIError.
    QCoro::Task<void> reportBehavior(QString pickCode);

private:
    APIClient &m_client;
};

} // namespace czk
