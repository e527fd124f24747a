#include "Quorvel/foundation/ui/SheetHost.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Answer.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/DialogNames.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/ModalKeys.h"
#include "Quorvel/foundation/ui/PopupRequests.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SignalRelay.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"
#include "platform/async/ThreadContext.h"

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>


namespace quorvel {

namespace {

const QUrl kFrame(QStringLiteral("qrc:/Quorvel/foundation/ui/SheetFrame.qml"));
const QUrl kWindowFrame(QStringLiteral("qrc:/Quorvel/foundation/ui/SheetWindowFrame.qml"));

} // namespace

struct SheetHost::Request {
    QUrl view;
    QVariantMap properties;
    Presentation presentation = Presentation::automatic;
    std::optional<ColorScheme> scheme;
    platform::CancelToken::Registration registration;
    Answer<QVariant> answer;
    bool finished = false;
    // The frame (a Popup, or a window of its own) and, inside it, the view; both go when the
    // sheet ends. A Popup frame is opened and closed through its requests (a child of it).
    QPointer<QObject> frame;
    QPointer<PopupRequests> requests;
    QPointer<QQuickItem> item;
    // What had the keyboard in the window below when the sheet opened, and whether the keyboard
    // had brought it there (its mark showed): it has the keyboard back when the sheet ends.
    QPointer<QQuickItem> focusBefore;
    bool focusBeforeMarked = false;
    // The host's own connections to the view's and the frame's signals, cut as the sheet ends:
    // only these (the frame's other connections, Qt's own such as the accessibility cache's
    // watch of its end, and those of whoever else watches it, stay until it goes).
    std::vector<QMetaObject::Connection> relays;
};

SheetHost::SheetHost(QQuickWindow *window) : QObject(window), m_window(window)
{
    // A window the lock hides (held) keeps its sheets for the unlock.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && !m_held)
            finishAll();
    });
}

SheetHost::~SheetHost()
{
    finishAll();
}

SheetHost *SheetHost::of(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *host = window->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new SheetHost(window);
}

QQuickItem *SheetHost::currentSheet() const
{
    return m_shown.empty() ? nullptr : m_shown.back()->item.data();
}

QQuickWindow *SheetHost::currentSheetWindow() const
{
    return m_shown.empty() ? nullptr : qobject_cast<QQuickWindow *>(m_shown.back()->frame.data());
}

int SheetHost::shownCount() const
{
    return int(m_shown.size());
}

int SheetHost::waitingCount() const
{
    return int(m_waiting.size());
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(QUrl view, QVariantMap properties, platform::CancelToken cancel,
                                                       Presentation presentation, Over over,
                                                       std::optional<ColorScheme> scheme)
{
    auto request = std::make_shared<Request>();
    request->view = std::move(view);
    request->properties = std::move(properties);
    request->presentation = presentation;
    request->scheme = scheme;
    if (cancel.isCancelled() || !m_window || !m_window->isVisible())
        co_return std::nullopt;
    // The token may fire on any thread; the request ends on this one.
    QPointer<SheetHost> self(this);
    std::weak_ptr<Request> weak = request;
    request->registration = cancel.onCancel([self, weak] {
        platform::postTo(self.data(), [self, weak] {
            if (auto r = weak.lock(); r && self)
                self->finish(r, std::nullopt);
        });
    });
    const Answer<QVariant> answer = request->answer;
    if (m_held)
        m_heldRequests.push_back({request, over.from(), over.any()});
    else
        dispatch(request, over);
    co_return co_await answer;
}

void SheetHost::dispatch(const std::shared_ptr<Request> &request, const Over &over)
{
    if (!m_shown.empty() && (over.any() || belongsToShown(over.from()))) {
        show(request);
    } else {
        m_waiting.push_back(request);
        showNext();
    }
}

void SheetHost::setHeld(bool held)
{
    if (!setIfChanged(m_held, held))
        return;
    if (held)
        return;
    // In the order asked; a request from a sheet that ended meanwhile waits its turn.
    auto released = std::exchange(m_heldRequests, {});
    for (const HeldRequest &entry : released) {
        if (!entry.request->finished)
            dispatch(entry.request, entry.any ? Over::anySheet() : Over(entry.from.data()));
    }
    showNext();
}

bool SheetHost::belongsToShown(const QObject *from) const
{
    if (!from)
        return false;
    for (const auto &request : m_shown) {
        const QObject *item = request->item.data();
        const QObject *frame = request->frame.data();
        for (const QObject *o = from; o; o = o->parent()) {
            if (o == item || o == frame)
                return true;
        }
        for (auto *i = qobject_cast<const QQuickItem *>(from); i; i = i->parentItem()) {
            if (i == item)
                return true;
        }
        for (const QVariant &value : request->properties) {
            if (value.metaType().flags().testFlag(QMetaType::PointerToQObject) && value.value<QObject *>() == from)
                return true;
        }
    }
    return false;
}

void SheetHost::showNext()
{
    while (!m_held && m_shown.empty() && !m_waiting.empty() && m_window && m_window->isVisible()) {
        std::shared_ptr<Request> request = m_waiting.front();
        m_waiting.pop_front();
        show(request);
    }
}

bool SheetHost::show(const std::shared_ptr<Request> &request)
{
    QQmlEngine *engine = QuickUi::engineOf(m_window);
    if (!engine) {
        AppLog::quick().warning(QStringLiteral("SheetHost：窗口没有 QML 引擎，无法创建 %{public}s"), request->view.toString());
        finish(request, std::nullopt);
        return false;
    }
    // A sheet over a sheet that has a window of its own goes over that window.
    QQuickWindow *below = currentSheetWindow();
    if (!below)
        below = m_window;
    QQuickItem *content = below->contentItem();
    if (QQuickItem *focused = ItemTypes::item(below->activeFocusItem()); focused && focused != content) {
        request->focusBefore = focused;
        request->focusBeforeMarked = focused->property("visualFocus").toBool();
    }
    std::unique_ptr<QQuickItem> made = makeView<QQuickItem>(*engine, request->view, AppLog::quick(),
                                                            QStringLiteral("表单 ") + request->view.toString(),
                                                            {.properties = request->properties});
    // A sheet in another scheme than the window below carries it in a window of its own.
    const ColorScheme scheme = request->scheme.value_or(m_sheetScheme.value_or(Colors::scheme(below)));
    const bool ownWindow = made
                           && (request->presentation == Presentation::childWindow || scheme != Colors::scheme(below)
                               || made->implicitWidth() > content->width() || made->implicitHeight() > content->height());
    auto requests = ownWindow ? nullptr : std::make_unique<PopupRequests>();
    const QVariantMap frameProperties = ownWindow
                                            ? QVariantMap{{QStringLiteral("transientParent"), QVariant::fromValue<QObject *>(below)}}
                                            : QVariantMap{{QStringLiteral("parent"), QVariant::fromValue(content)},
                                                          {QStringLiteral("requests"), QVariant::fromValue<QObject *>(requests.get())}};
    std::unique_ptr<QObject> madeFrame = made ? makeView(*engine, ownWindow ? kWindowFrame : kFrame, AppLog::quick(),
                                                         QStringLiteral("表单的框架"), {.properties = frameProperties})
                                              : nullptr;
    if (!madeFrame) {
        // The caller hears no answer, as when the sheet is cancelled; the user, who asked for it,
        // is told it cannot show.
        made.reset();
        finish(request, std::nullopt);
        tellViewCannotShow();
        return false;
    }
    QQuickItem *item = made.release();
    QObject *frame = madeFrame.release();
    QQmlEngine::setObjectOwnership(frame, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    frame->setParent(content);
    item->setParent(frame);
    request->frame = frame;
    request->item = item;
    if (requests) {
        requests->setParent(frame);
        request->requests = requests.release();
    }
    m_shown.push_back(request);

    auto cancelled = [this, request](const QVariant &) { finish(request, std::nullopt); };
    request->relays = {
        SignalRelay::connect(item, "answered(QVariant)", frame,
                             [this, request](const QVariant &answer) {
                                 finish(request, answer.isNull() ? std::nullopt : std::optional(answer));
                             }),
        SignalRelay::connect(item, "cancelled()", frame, cancelled),
        SignalRelay::connect(frame, "closed()", frame, cancelled),
    };
    if (auto *sheetWindow = qobject_cast<QQuickWindow *>(frame)) {
        Colors::setScheme(sheetWindow, scheme);
        frame->setProperty("sheet", QVariant::fromValue(item));
    } else {
        frame->setProperty("contentItem", QVariant::fromValue(item));
    }
    updateTop();
    if (auto *sheetWindow = qobject_cast<QQuickWindow *>(frame)) {
        sheetWindow->show();
        // Named by its heading before anything can read it: a window on the bus without a name
        // is a frame named '' (the watch of DialogNames names it again once it is laid out, and
        // at a change of the language).
        DialogNames::nameWindow(sheetWindow);
        sheetWindow->requestActivate();
        // A sheet whose view takes no control's focus has its keys on its default button, as a
        // popup's have (ModalKeys).
        if (QQuickItem *focused = sheetWindow->activeFocusItem();
            !focused || focused == sheetWindow->contentItem() || focused == item) {
            if (QQuickItem *button = ModalKeys::defaultButton(item))
                button->forceActiveFocus(Qt::PopupFocusReason);
        }
    } else {
        emit request->requests->openRequested();
    }
    if (!ownWindow)
        holdKeysWhileOnTop(below, request);
    emit currentSheetChanged();
    return true;
}

void SheetHost::holdKeysWhileOnTop(QQuickWindow *window, const std::shared_ptr<Request> &request)
{
    // A sheet in the window holds its keys: what had them before (a web page clicked to open it)
    // may take them back a while after the sheet showed, on a loaded machine, and Esc then went
    // to the page. The window's popups (the sheet's, its menus') all lie in its overlay.
    const std::weak_ptr<Request> weak = request;
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, request->frame.data(), [this, window, weak] {
        const std::shared_ptr<Request> shown = weak.lock();
        if (!shown || m_shown.empty() || m_shown.back() != shown || !shown->item)
            return;
        QQuickItem *focused = ItemTypes::item(window->activeFocusItem());
        if (!focused)
            return;
        for (const QQuickItem *item = focused; item; item = item->parentItem()) {
            if (item->inherits("QQuickOverlay"))
                return;
        }
        shown->item->forceActiveFocus(Qt::PopupFocusReason);
    });
}

void SheetHost::updateTop()
{
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (QObject *frame = m_shown[i]->frame.data())
            frame->setProperty("covered", i + 1 < m_shown.size());
    }
}

void SheetHost::finish(const std::shared_ptr<Request> &request, std::optional<QVariant> answer)
{
    if (request->finished)
        return;
    request->finished = true;
    request->registration = {};
    const auto shown = std::find(m_shown.begin(), m_shown.end(), request);
    const bool wasShown = shown != m_shown.end();
    if (wasShown) {
        // The sheets opened over it end with it, the top one first.
        while (m_shown.back() != request)
            finish(m_shown.back(), std::nullopt);
        m_shown.pop_back();
    }
    std::erase(m_waiting, request);
    std::erase_if(m_heldRequests, [&request](const HeldRequest &entry) { return entry.request == request; });
    // The caller goes on once the sheet's view is gone, so that what it gave the view (its
    // model) may go with the caller's coroutine.
    // Cut, not deleted: the relay whose handler runs now may be one of them.
    for (const QMetaObject::Connection &relay : std::exchange(request->relays, {}))
        QObject::disconnect(relay);
    if (QObject *frame = request->frame.data()) {
        connect(frame, &QObject::destroyed, [answer = request->answer, value = std::move(answer)] { answer.give(value); });
        if (auto *sheetWindow = qobject_cast<QQuickWindow *>(frame))
            sheetWindow->close();
        else if (request->requests)
            emit request->requests->closeRequested();
        frame->deleteLater();
    } else {
        request->answer.give(std::move(answer));
    }
    if (!wasShown)
        return;
    restoreFocus(request);
    updateTop();
    // The sheet below takes the keyboard back, unless the lock holds it: into the control of it
    // that had the keys when this one opened (the field typed in before a question over it),
    // else the sheet itself.
    if (!m_held && !m_shown.empty() && m_window && m_window->isVisible()) {
        if (QQuickItem *top = m_shown.back()->item.data()) {
            if (QQuickWindow *window = top->window())
                window->requestActivate();
            QQuickItem *back = request->focusBefore.data();
            if (back && top->isAncestorOf(back) && back->isVisible() && back->isEnabled())
                back->forceActiveFocus(request->focusBeforeMarked ? Qt::TabFocusReason : Qt::OtherFocusReason);
            else
                top->forceActiveFocus(Qt::PopupFocusReason);
        }
    }
    emit currentSheetChanged();
    showNext();
}

void SheetHost::restoreFocus(const std::shared_ptr<Request> &request)
{
    QPointer<QQuickItem> back = request->focusBefore;
    if (!back)
        return;
    const Qt::FocusReason reason = request->focusBeforeMarked ? Qt::TabFocusReason : Qt::OtherFocusReason;
    // After the frame has closed (a popup that closes leaves the focus on the window's content),
    // unless the keyboard went elsewhere meanwhile (the sheet's action opened another sheet, or
    // moved on to another control).
    QMetaObject::invokeMethod(
        this,
        [this, back, reason] {
            if (!back || !back->isVisible() || !back->isEnabled() || !m_shown.empty())
                return;
            QQuickWindow *window = back->window();
            if (!window)
                return;
            if (ModalKeys::keysTakenInWindow(window))
                return;
            back->forceActiveFocus(reason);
        },
        Qt::QueuedConnection);
}

void SheetHost::finishAll()
{
    for (const HeldRequest &entry : std::exchange(m_heldRequests, {}))
        finish(entry.request, std::nullopt);
    auto waiting = m_waiting;
    for (const auto &request : waiting)
        finish(request, std::nullopt);
    if (!m_shown.empty())
        finish(m_shown.front(), std::nullopt);
}

} // namespace quorvel
