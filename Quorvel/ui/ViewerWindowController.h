#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QString>

class QQmlEngine;

namespace quorvel {

// What the viewers that open from the file lists share until their own screens exist: the
// files handed over, where the viewer starts, and a window titled by the file that names it
// and says which viewer it is, at the anchor window's frame (else `fallbackSize`, centred).
// Closing the window ends the controller. Main thread.
class ViewerWindowController : public QObject {
    Q_OBJECT
public:
    ~ViewerWindowController() override;

    const QList<czk::FileItem> &items() const { return m_items; }
    qsizetype index() const { return m_index; }
    // The file shown first; none for an empty list.
    std::optional<czk::FileItem> currentItem() const;
    QQuickWindow *window() const { return m_window; }
    // Closes the window; the controller goes with it.
    void close();

    // The engine of the viewers' and the document window's views, made on first use (the
    // document window's view brings its own web profile).
    static QQmlEngine &engine();
    // A window naming `title` with `detail` below it; null when it cannot be made.
    static QQuickWindow *openWindow(const QString &title, const QString &detail, QSize fallbackSize);

signals:
    void closed();

protected:
    ViewerWindowController(QList<czk::FileItem> items, qsizetype index, QObject *parent = nullptr);
    void showWindow(const QString &detail, QSize fallbackSize);

private:
    QList<czk::FileItem> m_items;
    qsizetype m_index = 0;
    QPointer<QQuickWindow> m_window;
    bool m_closing = false;
};

} // namespace quorvel
