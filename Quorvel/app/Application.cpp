/*
 * Prepares the QML engine and loads the root window into it, handing the root object the
 * application object as its "app" property.
 */
#include "Quorvel/app/Application.h"

#include "Quorvel/app/QuorvelApp.h"
#include "Quorvel/ui/QuickUi.h"
#include "platform/net/NetworkAccess.h"

#include <QDebug>

namespace quorvel {

const QUrl &Application::mainWindowUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Quorvel/app/Main.qml"));
    return url;
}

bool Application::start(QuorvelApp &app)
{
    if (!platform::applyNetworkEnvironment())
        qWarning() << "Quorvel: ignoring an unusable QUORVEL_SERVICE_BASE or QUORVEL_TEST_CA";
    QuickUi::setUpEngine(m_engine);
    // Initial properties must be set before load(), which creates the root object with them.
    m_engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    m_engine.load(mainWindowUrl());
    return !m_engine.rootObjects().isEmpty();
}

} // namespace quorvel
