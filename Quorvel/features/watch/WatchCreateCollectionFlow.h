#pragma once

#include "Quorvel/features/watch/WatchShelfScreen.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The video library home's creation of a collection: while the screen's `showCreate` is on, the
// create sheet shows over the home's window (its cover picker stacks over it); the new entry's
// page then opens through the screen, and a cancelled sheet turns `showCreate` off. Turning
// `showCreate` off from elsewhere closes the sheet. Main thread.
class WatchCreateCollectionFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::WatchShelfScreen *screen READ screen WRITE setScreen NOTIFY screenChanged FINAL)
    // The sheet shows.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)
public:
    explicit WatchCreateCollectionFlow(QObject *parent = nullptr);
    ~WatchCreateCollectionFlow() override;

    WatchShelfScreen *screen() const { return m_screen; }
    void setScreen(WatchShelfScreen *screen);
    bool active() const { return m_active; }

signals:
    void screenChanged();
    void activeChanged();

private:
    static QCoro::Task<void> run(QPointer<WatchCreateCollectionFlow> self, platform::CancelToken token);
    // Starts or ends the sheet as the screen asks.
    void follow();
    void setActive(bool active);

    QPointer<WatchShelfScreen> m_screen;
    QMetaObject::Connection m_panels;
    QMetaObject::Connection m_view;
    QMetaObject::Connection m_model;
    bool m_active = false;
    platform::CancelToken m_sheet;
};

} // namespace quorvel
