#include "Quorvel/app/Application.h"

#include "Quorvel/ui/QuickUi.h"
#include "platform/net/NetworkAccess.h"

#include <QDebug>

namespace quorvel {

const QUrl &Application::mainWindowUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Quorvel/app/Main.qml"));
    return url;
}

bool Application::start()
{
    if (!platform::applyNetworkEnvironment())
        qWarning() << "Quorvel: ignoring an unusable QUORVEL_SERVICE_BASE or QUORVEL_TEST_CA";
    QuickUi::setUpEngine(m_engine);
    m_engine.load(mainWindowUrl());
    return !m_engine.rootObjects().isEmpty();
}

} // namespace quorvel
