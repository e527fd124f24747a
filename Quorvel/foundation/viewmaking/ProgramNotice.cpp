#include "Quorvel/foundation/viewmaking/ProgramNotice.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvel {

void showProgramNotice(QPointer<QMessageBox> &shown, const QString &objectName, const QString &title,
                       const QString &message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (shown && shown->isVisible()) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton);
    // The program's own word for it, as its alerts have it (Qt's "OK" is not translated here).
    box->addButton(czk::AppLanguageBundle::localized(QStringLiteral("好")), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(objectName);
    shown = box;
    box->show();
}

} // namespace quorvel
