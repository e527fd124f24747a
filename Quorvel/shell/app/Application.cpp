#include "Quorvel/shell/app/Application.h"

#include "Quorvel/shell/app/QuorvelApp.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "platform/net/NetworkAccess.h"

namespace quorvel {

const QUrl &Application::mainWindowUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Quorvel/shell/app/Main.qml"));
    return url;
}

bool Application::start(QuorvelApp &app)
{
    // A later call makes a new main window (the delegate's, when none is left) in the same engine.
    if (!m_prepared) {
        m_prepared = true;
        if (!platform::applyNetworkEnvironment())
            AppLog::startup().warning(QStringLiteral("忽略不可用的 QUORVEL_SERVICE_BASE 或 QUORVEL_TEST_CA"));
        QuickUi::setUpEngine(m_engine);
    }
    m_engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    const qsizetype windows = m_engine.rootObjects().size();
    m_engine.load(mainWindowUrl());
    return m_engine.rootObjects().size() > windows;
}

} // namespace quorvel
