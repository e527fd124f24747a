/*
 * Shows QML views as sheets over a window, one at a time, and hands each caller its answer through
 * a coroutine. present() queues a request; showNext() takes the front one, builds the view and its
 * frame and wires their signals to finish(). Once queued, a request ends only in finish(), whether
 * by an answer, a cancel, a closed frame, a failed build or a hidden window. A request is in at
 * most one of m_waiting and m_current, and ending the current one starts the next.
 */
#include "Quorvel/ui/SheetHost.h"

#include "Quorvel/components/Colors.h"
#include "Quorvel/ui/Answer.h"
#include "Quorvel/ui/QuickUi.h"
#include "Quorvel/ui/SignalRelay.h"
#include "platform/async/ThreadContext.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>


namespace quorvel {

namespace {

const QUrl kFrame(QStringLiteral("qrc:/Quorvel/ui/SheetFrame.qml"));
const QUrl kWindowFrame(QStringLiteral("qrc:/Quorvel/ui/SheetWindowFrame.qml"));

} // namespace

struct SheetHost::Request {
    QUrl view;
    QVariantMap properties;
    Presentation presentation = Presentation::automatic;
    platform::CancelToken::Registration registration;
    Answer<QVariant> answer;
    bool finished = false;
    // The frame (a Popup) and, inside it, the view; both go when the sheet ends.
    QPointer<QObject> frame;
    QPointer<QQuickItem> item;
};

SheetHost::SheetHost(QQuickWindow *window) : QObject(window), m_window(window)
{
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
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
    // The constructor makes the window the host's parent, so later calls find the same host here
    // and it goes with the window.
    if (auto *host = window->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new SheetHost(window);
}

QQuickItem *SheetHost::currentSheet() const
{
    return m_current ? m_current->item.data() : nullptr;
}

QQuickWindow *SheetHost::currentSheetWindow() const
{
    // Null while the current sheet is a popup inside the main window.
    return m_current ? qobject_cast<QQuickWindow *>(m_current->frame.data()) : nullptr;
}

int SheetHost::waitingCount() const
{
    return int(m_waiting.size());
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(QUrl view, QVariantMap properties, platform::CancelToken cancel,
                                                       Presentation presentation)
{
    auto request = std::make_shared<Request>();
    request->view = std::move(view);
    request->properties = std::move(properties);
    request->presentation = presentation;
    // finishAll() runs when the window hides, so a request queued after that would miss it.
    if (cancel.isCancelled() || !m_window || !m_window->isVisible())
        co_return std::nullopt;
    // The token may fire on any thread; the request ends on this one.
    QPointer<SheetHost> self(this);
    // Weak, because the request owns the registration; a strong pointer in its callback could keep
    // the request alive through itself.
    std::weak_ptr<Request> weak = request;
    request->registration = cancel.onCancel([self, weak] {
        platform::postTo(self.data(), [self, weak] {
            if (auto r = weak.lock(); r && self)
                self->finish(r, std::nullopt);
        });
    });
    m_waiting.push_back(request);
    if (!m_current)
        showNext();
    // showNext() may already have failed the request, so the answer can be given before it is
    // awaited.
    const Answer<QVariant> answer = request->answer;
    co_return co_await answer;
}

void SheetHost::showNext()
{
    // A view that can't be built ends without an answer and the loop tries the next. finish()
    // doesn't call showNext() for it, since it never became m_current.
    while (!m_current && !m_waiting.empty() && m_window) {
        std::shared_ptr<Request> request = m_waiting.front();
        m_waiting.pop_front();
        QQmlEngine *engine = QuickUi::engineOf(m_window);
        QQuickItem *content = m_window->contentItem();
        if (!engine) {
            qWarning("SheetHost: the window has no QML engine to make %s with", qUtf8Printable(request->view.toString()));
            finish(request, std::nullopt);
            continue;
        }
        QQmlComponent viewComponent(engine, request->view);
        QObject *made = viewComponent.isReady()
                            ? viewComponent.createWithInitialProperties(request->properties, engine->rootContext())
                            : nullptr;
        auto *item = qobject_cast<QQuickItem *>(made);
        // A view larger than the window gets its own window even when automatic: in an 800 by 600
        // content area, 820 by 400 does, while exactly 800 by 600 stays a popup.
        const bool ownWindow = item
                               && (request->presentation == Presentation::childWindow
                                   || item->implicitWidth() > content->width() || item->implicitHeight() > content->height());
        QQmlComponent frameComponent(engine, ownWindow ? kWindowFrame : kFrame);
        const QVariantMap frameProperties = ownWindow
                                                ? QVariantMap{{QStringLiteral("transientParent"), QVariant::fromValue<QObject *>(m_window.data())}}
                                                : QVariantMap{{QStringLiteral("parent"), QVariant::fromValue(content)}};
        QObject *frame = item ? frameComponent.createWithInitialProperties(frameProperties, engine->rootContext()) : nullptr;
        if (!frame || !item) {
            qWarning("SheetHost: cannot show %s: %s", qUtf8Printable(request->view.toString()),
                     qUtf8Printable(viewComponent.errorString() + frameComponent.errorString()));
            // Deletes made rather than item, which is null when the view's root is no QQuickItem.
            delete made;
            delete frame;
            finish(request, std::nullopt);
            continue;
        }
        // Keeps the QML garbage collector off both objects. finish() deletes the frame, and the
        // view goes with it as its child.
        QQmlEngine::setObjectOwnership(frame, QQmlEngine::CppOwnership);
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        frame->setParent(content);
        item->setParent(frame);
        request->frame = frame;
        request->item = item;
        // Set before open(), so that an ending during opening counts as the current sheet's and
        // moves the queue on.
        m_current = request;

        SignalRelay::connect(item, "answered(QVariant)", frame, [this, request](const QVariant &answer) {
            // A null value from the view counts as no answer, the same as a cancel.
            finish(request, answer.isNull() ? std::nullopt : std::optional(answer));
        });
        auto cancelled = [this, request](const QVariant &) { finish(request, std::nullopt); };
        SignalRelay::connect(item, "cancelled()", frame, cancelled);
        SignalRelay::connect(frame, "closed()", frame, cancelled);
        if (auto *sheetWindow = qobject_cast<QQuickWindow *>(frame)) {
            Colors::setScheme(sheetWindow, Colors::scheme(m_window));
            frame->setProperty("sheet", QVariant::fromValue(item));
        } else {
            frame->setProperty("contentItem", QVariant::fromValue(item));
        }
        QMetaObject::invokeMethod(frame, "open");
        emit currentSheetChanged();
    }
}

void SheetHost::finish(const std::shared_ptr<Request> &request, std::optional<QVariant> answer)
{
    // Endings can overlap, such as a posted cancel that runs after the user has answered; the
    // first one wins.
    if (request->finished)
        return;
    request->finished = true;
    request->registration = {};
    const bool wasCurrent = request == m_current;
    std::erase(m_waiting, request);
    // The caller goes on once the sheet's view is gone, so that what it gave the view (its
    // model) may go with the caller's coroutine.
    if (QObject *frame = request->frame.data()) {
        // Must come before the connect below, which it would otherwise remove; it also keeps
        // closed() from coming back here.
        QObject::disconnect(frame, nullptr, nullptr, nullptr);
        // Captures the answer and not the host, so the caller is still resumed if the host goes
        // before the frame.
        connect(frame, &QObject::destroyed, [answer = request->answer, value = std::move(answer)] { answer.give(value); });
        QMetaObject::invokeMethod(frame, "close");
        frame->deleteLater();
    } else {
        request->answer.give(std::move(answer));
    }
    if (wasCurrent) {
        // Cleared first, as showNext() does nothing while a sheet is current. The next sheet opens
        // before the deferred deletion of this frame resumes the earlier caller.
        m_current.reset();
        emit currentSheetChanged();
        showNext();
    }
}

void SheetHost::finishAll()
{
    // A copy, since finish() erases from m_waiting. The waiting requests end before the current
    // one, or finishing that would open the next of them.
    auto waiting = m_waiting;
    for (const auto &request : waiting)
        finish(request, std::nullopt);
    if (auto current = m_current)
        finish(current, std::nullopt);
}

} // namespace quorvel

