#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QUrl>

namespace czk {

// Base addresses of two web services, built on the deployment's hosts.
struct ServiceBases {
    // The cloud-download tasks service: https://<cloud-download host>/web/ (closing slash).
    static QUrl cloudDownload(const ServiceHosts &hosts = ServiceHosts::current());
    // The shared-folder service: https://<web-API host>/usershare (no closing slash; the
    // service appends paths such as "/shareinfo").
    static QUrl familyShare(const ServiceHosts &hosts = ServiceHosts::current());
};

} // namespace czk
