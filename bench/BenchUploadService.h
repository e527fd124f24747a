#pragma once

// The stand-in service of the tests as the far end of the upload benchmarks (bench_upload,
// bench_upload_limit), and a client signed in to it with the upload service over it.

#include "tests/support/StandInService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadService.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <memory>

namespace bench {

// The shared stand-in, keeping what it receives in `folder` when that is a folder (it takes its
// storage folder from TMPDIR when it starts), every host routed to it.
inline quorvel::test::StandInService &standInStoringIn(const QByteArray &folder)
{
    const QByteArray ownTemporary = qgetenv("TMPDIR");
    if (std::filesystem::is_directory(folder.toStdString()))
        qputenv("TMPDIR", folder);
    auto &service = quorvel::test::StandInService::shared();
    if (ownTemporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", ownTemporary);
    service.routeAllHosts();
    return service;
}

struct UploadSetup {
    std::unique_ptr<czk::APIClient> client;
    std::unique_ptr<czk::UploadService> upload;
};

// The service reset, and a client of the demo account with the upload service over it.
inline UploadSetup signedIn(quorvel::test::StandInService &service)
{
    service.reset();
    UploadSetup setup;
    auto store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    store->setSession(czk::Session{service.signIn(), quorvel::test::StandInService::kDemoUserId});
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.deviceName = QStringLiteral("bench");
    setup.client = std::make_unique<czk::APIClient>(store, info, czk::RequestThrottle::makeDefault(), czk::ServiceHosts());
    auto cipher = std::make_shared<czk::RealECZarn>();
    setup.upload = std::make_unique<czk::UploadService>(*setup.client, cipher, cipher, cipher);
    return setup;
}

} // namespace bench
