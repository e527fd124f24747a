#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

class QQuickWindow;

namespace quorvel {

class PhotoViewerModel;

// The view-level state of one photo viewer: which overlays are open, the zoom entry, the
// photo's sideways drag, the trackpad swipe, and the keys of its window (heard before its
// items, except while a text field has the focus or the share sheet is open). Asks to close
// through `closeRequested`.
// Main thread.
class PhotoViewerViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the photo viewer window")
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm WRITE setShowDeleteConfirm NOTIFY changed)
    Q_PROPERTY(bool showInfo READ showInfo WRITE setShowInfo NOTIFY changed)
    Q_PROPERTY(bool showThumbnails READ showThumbnails NOTIFY changed)
    Q_PROPERTY(bool showGrid READ showGrid WRITE setShowGrid NOTIFY changed)
    Q_PROPERTY(bool editingZoom READ editingZoom NOTIFY changed)
    Q_PROPERTY(QString zoomInput READ zoomInput WRITE setZoomInput NOTIFY changed)
    // The share sheet is open, for the photo named.
    Q_PROPERTY(bool shareSheetShown READ shareSheetShown NOTIFY changed)
    Q_PROPERTY(QString shareName READ shareName NOTIFY changed)
    Q_PROPERTY(double switchDragOffset READ switchDragOffset NOTIFY dragChanged)
    // The drag offset goes back to 0 animated (a spring back) rather than at once.
    Q_PROPERTY(bool springingBack READ springingBack NOTIFY dragChanged)
public:
    static constexpr double kSwitchDistance = 60;
    static constexpr double kSwipeDistance = 50;

    explicit PhotoViewerViewState(PhotoViewerModel &model, QObject *parent = nullptr);
    ~PhotoViewerViewState() override;

    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    void setShowDeleteConfirm(bool show);
    bool showInfo() const { return m_showInfo; }
    void setShowInfo(bool show);
    bool showThumbnails() const { return m_showThumbnails; }
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool show);
    bool editingZoom() const { return m_editingZoom; }
    const QString &zoomInput() const { return m_zoomInput; }
    void setZoomInput(const QString &text);
    bool shareSheetShown() const { return m_shareItem.has_value(); }
    QString shareName() const { return m_shareItem ? m_shareItem->name : QString(); }
    double switchDragOffset() const { return m_switchDragOffset; }
    bool springingBack() const { return m_springingBack; }

    // Hears the window's keys and trackpad scrolling (one window at a time).
    void watch(QQuickWindow *window);

    // Esc: the delete card, else the info card, else the grid, else the viewer closes.
    Q_INVOKABLE void handleEscape();
    // A key of the viewer (Esc, the arrows); whether it acted.
    bool handleKey(int key);
    // A scroll of the trackpad (pixel deltas; `began` at a gesture's start); whether it was
    // taken. A notched wheel, and any scroll while the photo can pan, is let through.
    bool handleSwipe(QPointF pixelDelta, bool began);

    Q_INVOKABLE void dragChanged(double dx, double dy);
    Q_INVOKABLE void dragEnded(double dx, double dy);

    // The toolbar.
    Q_INVOKABLE void toggleThumbnails();
    Q_INVOKABLE void openInfo();
    Q_INVOKABLE void openDeleteConfirm();
    Q_INVOKABLE void beginZoomEditing();
    Q_INVOKABLE void commitZoomInput();
    // The field lost the focus without Return: the entry ends unapplied.
    Q_INVOKABLE void endZoomEditing();
    Q_INVOKABLE void rotate();
    // Opens the share sheet for the shown photo (nothing without one).
    Q_INVOKABLE void share();
    // However the share sheet closed.
    Q_INVOKABLE void closeShareSheet();
    // The cards.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void openFolder(const QString &id);
    // The share dialog's manage action: the sheet and the viewer close, the main window shows
    // the share links.
    Q_INVOKABLE void openShareManagement();

signals:
    void changed();
    void dragChanged();
    // The viewer is to close (its model already stopped).
    void closeRequested();
    // The share dialog is to open for the shown photo; its owner calls `closeShareSheet` when
    // it has closed.
    void shareRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSwitchDragOffset(double offset, bool springBack);
    void close();

    PhotoViewerModel &m_model;
    QPointer<QQuickWindow> m_window;
    bool m_showDeleteConfirm = false;
    bool m_showInfo = false;
    bool m_showThumbnails = true;
    bool m_showGrid = false;
    bool m_editingZoom = false;
    QString m_zoomInput = QStringLiteral("100");
    std::optional<QPointF> m_dragStart;
    // The photo the open share sheet is for.
    std::optional<czk::FileItem> m_shareItem;
    double m_switchDragOffset = 0;
    bool m_springingBack = false;
    double m_swipeAccumX = 0;
    bool m_swipeTriggered = false;
};

} // namespace quorvel
