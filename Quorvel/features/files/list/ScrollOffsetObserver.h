#pragma once

#include "Quorvel/foundation/components/FlickableScrollTarget.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

class FilesView;

// `FilesView.ScrollOffsetObserver`: an invisible item placed in the content of the list's (or
// grid's) Flickable. Once it is in a window inside a Flickable it hands that list to the
// screen (scroll memory and marquee auto-scroller), then reports the list's offset to it, at
// most once per turn of the event loop: while the window polishes before drawing the next
// frame, so that rows entering the list's window are in that frame, or else on the next turn
// of the event loop (a window that draws nothing). It takes no input.
class ScrollOffsetObserver : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The property's type, whole for moc only: the screen's header stays out of this one.
    Q_MOC_INCLUDE("Quorvel/features/files/screen/FilesView.h")
    Q_PROPERTY(quorvel::FilesView *view READ view WRITE setView NOTIFY viewChanged FINAL)
public:
    explicit ScrollOffsetObserver(QQuickItem *parent = nullptr);

    FilesView *view() const;
    void setView(FilesView *view);
    // Queues one report for the next frame or turn of the event loop, whichever comes first;
    // further changes before it are absorbed.
    Q_INVOKABLE void scheduleReport();

signals:
    void viewChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;
    void updatePolish() override;

private:
    void install();
    // Gives the screen the list and the pointer reader, and reports the starting offset.
    void handOver();
    void report();

    QPointer<FilesView> m_view;
    QPointer<QQuickItem> m_flickable;
    std::shared_ptr<FlickableScrollTarget> m_target;
    bool m_notifyPending = false;
};

} // namespace quorvel
