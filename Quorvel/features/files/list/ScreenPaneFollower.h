#pragma once

#include "Quorvel/features/files/screen/FilesView.h"

#include <QObject>
#include <QPointer>

namespace quorvel {

// Points a region's helper at a file list screen: `bind` runs now and whenever the screen is
// given another pane. False when `next` is already the screen followed.
template<typename Owner>
bool followScreenPane(Owner *owner, QPointer<QObject> &view, QObject *next, void (Owner::*bind)())
{
    if (view == next)
        return false;
    if (view)
        QObject::disconnect(view, nullptr, owner, nullptr);
    view = next;
    if (auto *screen = qobject_cast<FilesView *>(next))
        QObject::connect(screen, &FilesView::modelChanged, owner, bind);
    (owner->*bind)();
    return true;
}

} // namespace quorvel
