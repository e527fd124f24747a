#include "Quorvel/app/Application.h"
#include "Quorvel/ui/QuickUi.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    quorvel::QuickUi::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("zarn.com"));
    quorvel::QuickUi::installApplication(app);
    quorvel::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}
