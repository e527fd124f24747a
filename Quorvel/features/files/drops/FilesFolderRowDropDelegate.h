#pragma once

#include "Quorvel/features/files/drops/CrumbDrag.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqml.h>

#include <functional>

class QWindow;

namespace quorvel {

// The drop handling of a folder row (`FilesFolderRowDropDelegate`): a drag of cloud entries
// (the internal move type) lights the row up and drops into that folder; files from the file
// manager light up the whole pane (the screen is told) and are uploaded where the pane is.
// File URLs win: a drag that carries both is a file drop. A row's DropArea forwards its drag's
// formats and URLs; the delegate proposes the action and hands the drop to `performDrop`.
class FilesFolderRowDropDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool internalMoveTargeted READ internalMoveTargeted NOTIFY internalMoveTargetedChanged FINAL)

public:
    // The MIME type of the internal move payload.
    static inline const QString kInternalMoveType = QString::fromLatin1(CrumbDrag::moveType);

    enum DropKind { NoDrop, FileDrop, InternalMoveDrop };
    Q_ENUM(DropKind)

    // What a drag carries: file URLs first, else the internal move type, else nothing usable.
    static DropKind kindOf(const QStringList &formats, const QList<QUrl> &urls);

    using QObject::QObject;

    bool internalMoveTargeted() const { return m_internalMoveTargeted; }

    // The row's drop action: takes the kind the drop is read as; answers whether it took it.
    std::function<bool(DropKind)> performDrop;

    Q_INVOKABLE void dropEntered(const QStringList &formats, const QList<QUrl> &urls);
    // The proposed action: copy for files, move for the internal type, none otherwise.
    Q_INVOKABLE int dropUpdated(const QStringList &formats, const QList<QUrl> &urls);
    Q_INVOKABLE void dropExited();
    Q_INVOKABLE bool validateDrop(const QStringList &formats, const QList<QUrl> &urls) const;
    Q_INVOKABLE bool drop(const QStringList &formats, const QList<QUrl> &urls);

signals:
    void internalMoveTargetedChanged();
    // A drag entered the row.
    void dropSessionStarted();
    // Whether files from the file manager are over the row (the pane lights up).
    void finderTargetChanged(bool targeted);
    // The drop to perform, for a QML owner (after performDrop, when one is set).
    void dropRequested(int kind);

private:
    void updateTargeting(const QStringList &formats, const QList<QUrl> &urls);
    void setInternalMoveTargeted(bool targeted);

    bool m_internalMoveTargeted = false;
};

// The teardown of the screen's file drop zone when its view goes: the zone leaves its
// window's interceptor (when the window still exists) and the window is forgotten.
void dismantleDropZone(QPointer<QWindow> &registeredWindow, const QUuid &zoneId);

} // namespace quorvel
