#include "Quorvel/app/Application.h"
#include "Quorvel/app/QuorvelApp.h"
#include "Quorvel/ui/QuickUi.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("zarn.com"));
    // The start-up work (migrations, registered defaults) runs before anything reads the user
    // defaults; the root view's logic makes the environment when it first needs it.
    quorvel::QuorvelApp quorvelApp(quorvel::QuorvelApp::Dependencies::standard());
    quorvel::QuickUi::installApplication(app);
    quorvel::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}
