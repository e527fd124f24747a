/*
 * Turns keys, trackpad scrolls, drags and toolbar calls into calls on the photo viewer's model,
 * and keeps the flags that QML binds to. Key presses and pixel scrolls come through the event
 * filter that watch() installs, while QML calls the invokable methods directly. For drags and
 * scrolls the model's canPan() decides whether the movement belongs to the photo's offset or may
 * switch photos. Closing goes through close(), which tears the model down before it emits
 * closeRequested.
 */
#include "Quorvel/features/photo/PhotoViewerViewState.h"

#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerTexts.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/EscapeLayers.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

namespace quorvel {

PhotoViewerViewState::PhotoViewerViewState(PhotoViewerModel &model, QObject *parent) : QObject(parent), m_model(model) {}

PhotoViewerViewState::~PhotoViewerViewState()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void PhotoViewerViewState::setShowDeleteConfirm(bool show)
{
    if (setIfChanged(m_showDeleteConfirm, show))
        emit changed();
}

void PhotoViewerViewState::setShowInfo(bool show)
{
    if (setIfChanged(m_showInfo, show))
        emit changed();
}

void PhotoViewerViewState::setShowGrid(bool show)
{
    if (setIfChanged(m_showGrid, show))
        emit changed();
}

void PhotoViewerViewState::setZoomInput(const QString &text)
{
    if (setIfChanged(m_zoomInput, text))
        emit changed();
}

void PhotoViewerViewState::watch(QQuickWindow *window)
{
    // The filter leaves the old window first, so a single window feeds this state; passing null
    // just ends the watching.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void PhotoViewerViewState::close()
{
    m_model.teardown();
    emit closeRequested();
}

void PhotoViewerViewState::handleEscape()
{
    // One thing per press: the confirmation, the information, the grid, a running slideshow,
    // and only then the viewer.
    EscapeLayers::press(m_window,
                        {
                            {m_showDeleteConfirm, [this] { setShowDeleteConfirm(false); }},
                            {m_showInfo, [this] { setShowInfo(false); }},
                            {m_showGrid, [this] { setShowGrid(false); }},
                            {m_model.isSlideshow(), [this] { m_model.stopSlideshow(); }},
                        },
                        [this] { close(); });
}

bool PhotoViewerViewState::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        handleEscape();
        return true;
    case Qt::Key_Left:
        m_model.showPrevious();
        return true;
    case Qt::Key_Right:
        m_model.showNext();
        return true;
    case Qt::Key_Down:
        m_model.zoomOut();
        return true;
    case Qt::Key_Up:
        m_model.zoomIn();
        return true;
    // eventFilter returns this result, so a key refused here travels on to the window and its
    // items, while a handled one stops.
    default:
        return false;
    }
}

bool PhotoViewerViewState::handleSwipe(QPointF pixelDelta, bool began)
{
    if (m_model.canPan())
        return false;
    // Without this reset a new gesture would add to the last one's sum and stay blocked by its
    // latch.
    if (began) {
        m_swipeAccumX = 0;
        m_swipeTriggered = false;
    }
    // A step that is mainly vertical, or exactly diagonal, is let through and adds nothing to the
    // sum.
    if (std::fabs(pixelDelta.x()) <= std::fabs(pixelDelta.y()))
        return false;
    m_swipeAccumX += pixelDelta.x();
    // The latch allows one photo per gesture. Steps of -20, -20 and -15 sum to -55, which passes
    // 50 and shows the next photo; later sideways steps are still taken but switch nothing.
    if (!m_swipeTriggered && std::fabs(m_swipeAccumX) > kSwipeDistance) {
        m_swipeTriggered = true;
        // Content moved to the left shows the next photo.
        if (m_swipeAccumX < 0)
            m_model.showNext();
        else
            m_model.showPrevious();
    }
    return true;
}

bool PhotoViewerViewState::eventFilter(QObject *watched, QEvent *event)
{
    // The window also sends events while it is destroyed, when it is no longer a QQuickWindow:
    // it is compared only while it still is one.
    const auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window || window != m_window)
        return QObject::eventFilter(watched, event);
    // The share sheet keeps its keys (Esc closes it, not the viewer) and its scrolling.
    if (m_shareItem)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // A text being edited (the zoom entry) keeps its keys.
        const QQuickItem *focused = m_window->activeFocusItem();
        // inherits() compares class names as text, so Qt's private headers for these types are not
        // needed.
        if (focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")))
            return false;
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    }
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Only a trackpad gives pixel deltas; a notched wheel scrolls whatever it is over.
        if (wheel->pixelDelta().isNull())
            return false;
        // Only ScrollBegin starts a new sum, so momentum steps after the fingers lift still count
        // towards the same gesture and cannot switch a second photo.
        return handleSwipe(QPointF(wheel->pixelDelta()), wheel->phase() == Qt::ScrollBegin);
    }
    return QObject::eventFilter(watched, event);
}

// Both fields are written before the single signal, so bindings read a matching pair. The
// dragChanged without arguments is that signal; the one with two is the handler below.
void PhotoViewerViewState::setSwitchDragOffset(double offset, bool springBack)
{
    if (offset == m_switchDragOffset && springBack == m_springingBack)
        return;
    m_switchDragOffset = offset;
    m_springingBack = springBack;
    emit dragChanged();
}

void PhotoViewerViewState::dragChanged(double dx, double dy)
{
    if (!m_model.canPan()) {
        if (std::fabs(dx) > std::fabs(dy))
            setSwitchDragOffset(dx, false);
        return;
    }
    // dx and dy count from the drag's start, not from the last call, so the starting offset is
    // kept. From x = 10, calls with dx 5 and then 8 give 15 and 18, not 23.
    if (!m_dragStart)
        m_dragStart = m_model.offset();
    m_model.setOffset(*m_dragStart + QPointF(dx, dy));
}

void PhotoViewerViewState::dragEnded(double dx, double dy)
{
    Q_UNUSED(dy);
    // Cleared on every end, so the next drag takes its start from the model's offset at that time.
    m_dragStart.reset();
    if (m_model.canPan())
        return;
    // With 5 photos, dx = -60 at index 2 shows the next one; at index 4 there is none, so the drag
    // falls through to the spring back.
    if (dx <= -kSwitchDistance && m_model.index() < m_model.count() - 1) {
        setSwitchDragOffset(0, false);
        m_model.showNext();
        return;
    }
    if (dx >= kSwitchDistance && m_model.index() > 0) {
        setSwitchDragOffset(0, false);
        m_model.showPrevious();
        return;
    }
    setSwitchDragOffset(0, true);
}

void PhotoViewerViewState::toggleThumbnails()
{
    m_showThumbnails = !m_showThumbnails;
    emit changed();
}

void PhotoViewerViewState::openInfo()
{
    m_model.stopSlideshow();
    m_model.loadExif();
    setShowInfo(true);
}

void PhotoViewerViewState::openDeleteConfirm()
{
    m_model.stopSlideshow();
    setShowDeleteConfirm(true);
}

void PhotoViewerViewState::beginZoomEditing()
{
    // The field is set directly rather than through setZoomInput, so one signal reports both the
    // text and the editing state.
    m_zoomInput = QString::number(m_model.transform()->shownPercent());
    m_editingZoom = true;
    emit changed();
}

void PhotoViewerViewState::commitZoomInput()
{
    // An entry that yields no percent leaves the zoom alone. The clamp comes before the narrowing
    // to int: 5000000000 would not fit, and becomes 100000.
    if (const auto percent = photoviewer::zoomEntryPercent(m_zoomInput))
        m_model.setZoomPercent(int(std::clamp<qint64>(*percent, 0, 100000)));
    // Read back from the model, so the field shows the percent in effect rather than what was
    // typed.
    m_zoomInput = QString::number(m_model.transform()->shownPercent());
    m_editingZoom = false;
    emit changed();
}

void PhotoViewerViewState::endZoomEditing()
{
    // commitZoomInput() has already cleared the flag, so a loss of focus that follows it emits
    // nothing.
    if (!m_editingZoom)
        return;
    m_editingZoom = false;
    emit changed();
}

void PhotoViewerViewState::rotate()
{
    m_model.rotateRight();
}

void PhotoViewerViewState::share()
{
    auto item = m_model.currentItem();
    if (!item || m_shareItem)
        return;
    // Stored before the signals go out, so shareName is ready for their receivers. Until
    // closeShareSheet() resets it, eventFilter leaves keys and scrolling alone.
    m_shareItem = std::move(item);
    emit changed();
    emit shareRequested();
}

void PhotoViewerViewState::closeShareSheet()
{
    if (!m_shareItem)
        return;
    m_shareItem.reset();
    emit changed();
}

void PhotoViewerViewState::confirmDelete()
{
    setShowDeleteConfirm(false);
    m_model.deleteCurrent([this] { close(); });
}

void PhotoViewerViewState::openFolder(const QString &id)
{
    setShowInfo(false);
    AppEvents &events = m_model.screenServices().events;
    close();
    events.requestFolder(id);
}

void PhotoViewerViewState::openShareManagement()
{
    // The item is dropped here, so the closeShareSheet() call made when the dialog ends finds
    // nothing and emits nothing.
    closeShareSheet();
    emit m_model.screenServices().events.shareListRequested();
    close();
}

} // namespace quorvel
