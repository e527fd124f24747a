#include "Quorvel/app/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationDomain(QStringLiteral("zarn.com"));
    quorvel::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}
