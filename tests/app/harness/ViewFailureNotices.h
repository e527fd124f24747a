#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QtTest/QTest>

namespace quorvel::test {

// The program's notices (showProgramNotice) shown under the name given.
inline QList<QMessageBox *> shownNotices(const QString &objectName)
{
    QList<QMessageBox *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->objectName() == objectName && box->isVisible())
            shown.append(box);
    }
    return shown;
}

// The notices shown that a window or sheet cannot be shown (tellViewCannotShow).
inline QList<QMessageBox *> viewFailureNotices()
{
    return shownNotices(QStringLiteral("viewCannotShow"));
}

// Closes them, so that the next case starts without one.
inline void closeViewFailureNotices()
{
    for (QMessageBox *box : viewFailureNotices())
        box->close();
    QTest::qWait(0);
}

} // namespace quorvel::test
