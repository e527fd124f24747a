#pragma once

#include <QPointer>
#include <QString>

class QMessageBox;

namespace quorvel {

// A notice of the program where no view of its own can tell: a Qt Widgets message box, which
// needs no QML, not modal and without a loop of its own, with the program's "好" as its button.
// `shown` keeps the one open: a second call brings it forward instead of opening another. Nothing
// without a QApplication (tests without widgets). Main thread.
void showProgramNotice(QPointer<QMessageBox> &shown, const QString &objectName, const QString &title,
                       const QString &message);

} // namespace quorvel
