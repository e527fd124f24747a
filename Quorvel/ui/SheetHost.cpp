#include "Quorvel/ui/SheetHost.h"

#include "platform/async/ThreadContext.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <coroutine>
#include <functional>

namespace quorvel {

namespace {

const QUrl kFrame(QStringLiteral("qrc:/Quorvel/ui/SheetFrame.qml"));

} // namespace

struct SheetHost::Request {
    QUrl view;
    QVariantMap properties;
    platform::CancelToken token;
    platform::CancelToken::Registration registration;
    bool done = false;
    std::optional<QVariant> answer;
    std::coroutine_handle<> waiter;
    // The frame (a Popup) and, inside it, the view; both go when the sheet ends.
    QPointer<QObject> frame;
    QPointer<QQuickItem> item;
};

namespace {

// Hears one sheet: its view's answered() and cancelled(), and its frame closing (Esc).
class SheetRelay : public QObject {
    Q_OBJECT
public:
    using Finish = std::function<void(std::optional<QVariant>)>;
    SheetRelay(Finish finish, QObject *parent) : QObject(parent), m_finish(std::move(finish)) {}

public slots:
    void answered(const QVariant &answer) { m_finish(answer.isNull() ? std::nullopt : std::optional(answer)); }
    void cancelled() { m_finish(std::nullopt); }

private:
    Finish m_finish;
};

// Resumes the presenting coroutine once its request is done.
class RequestAwaiter {
public:
    template<typename R>
    explicit RequestAwaiter(std::shared_ptr<R> request) : m_done(&request->done), m_waiter(&request->waiter), m_keep(request)
    {
    }
    bool await_ready() const noexcept { return *m_done; }
    void await_suspend(std::coroutine_handle<> handle) { *m_waiter = handle; }
    void await_resume() const noexcept {}

private:
    bool *m_done;
    std::coroutine_handle<> *m_waiter;
    std::shared_ptr<void> m_keep;
};

bool connectSignal(QObject *sender, const char *signature, QObject *receiver, const char *slotSignature)
{
    const int signal = sender->metaObject()->indexOfSignal(signature);
    const int slot = receiver->metaObject()->indexOfSlot(slotSignature);
    if (signal < 0 || slot < 0)
        return false;
    return bool(QObject::connect(sender, sender->metaObject()->method(signal), receiver, receiver->metaObject()->method(slot)));
}

} // namespace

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
    if (auto *host = window->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new SheetHost(window);
}

QQuickItem *SheetHost::currentSheet() const
{
    return m_current ? m_current->item.data() : nullptr;
}

int SheetHost::waitingCount() const
{
    return int(m_waiting.size());
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(QUrl view, QVariantMap properties, platform::CancelToken cancel)
{
    auto request = std::make_shared<Request>();
    request->view = std::move(view);
    request->properties = std::move(properties);
    request->token = cancel;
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
    m_waiting.push_back(request);
    if (!m_current)
        showNext();
    RequestAwaiter awaiter(request);
    co_await awaiter;
    co_return request->answer;
}

void SheetHost::showNext()
{
    while (!m_current && !m_waiting.empty() && m_window) {
        std::shared_ptr<Request> request = m_waiting.front();
        m_waiting.pop_front();
        QQmlEngine *engine = qmlEngine(m_window->contentItem());
        if (!engine)
            engine = qmlEngine(m_window);
        QQuickItem *content = m_window->contentItem();
        if (!engine) {
            // A window without views has no engine to make a sheet with.
            const auto children = content->childItems();
            for (QQuickItem *child : children) {
                if ((engine = qmlEngine(child)))
                    break;
            }
        }
        if (!engine) {
            qWarning("SheetHost: the window has no QML engine to make %s with", qUtf8Printable(request->view.toString()));
            finish(request, std::nullopt);
            continue;
        }
        QQmlComponent frameComponent(engine, kFrame);
        QObject *frame = frameComponent.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(content)}},
                                                                    engine->rootContext());
        QQmlComponent viewComponent(engine, request->view);
        QObject *made = viewComponent.isReady()
                            ? viewComponent.createWithInitialProperties(request->properties, engine->rootContext())
                            : nullptr;
        auto *item = qobject_cast<QQuickItem *>(made);
        if (!frame || !item) {
            qWarning("SheetHost: cannot show %s: %s", qUtf8Printable(request->view.toString()),
                     qUtf8Printable(viewComponent.errorString() + frameComponent.errorString()));
            delete made;
            delete frame;
            finish(request, std::nullopt);
            continue;
        }
        QQmlEngine::setObjectOwnership(frame, QQmlEngine::CppOwnership);
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        frame->setParent(content);
        item->setParent(frame);
        request->frame = frame;
        request->item = item;
        m_current = request;

        auto *relay = new SheetRelay([this, request](std::optional<QVariant> answer) { finish(request, std::move(answer)); },
                                     frame);
        connectSignal(item, "answered(QVariant)", relay, "answered(QVariant)");
        connectSignal(item, "cancelled()", relay, "cancelled()");
        connectSignal(frame, "closed()", relay, "cancelled()");
        frame->setProperty("contentItem", QVariant::fromValue(item));
        QMetaObject::invokeMethod(frame, "open");
        emit currentSheetChanged();
    }
}

void SheetHost::finish(const std::shared_ptr<Request> &request, std::optional<QVariant> answer)
{
    if (request->done)
        return;
    request->done = true;
    request->answer = std::move(answer);
    request->registration = {};
    const bool wasCurrent = request == m_current;
    std::erase(m_waiting, request);
    if (QObject *frame = request->frame.data()) {
        QObject::disconnect(frame, nullptr, nullptr, nullptr);
        QMetaObject::invokeMethod(frame, "close");
        frame->deleteLater();
    }
    // The presenting coroutine goes on in a later turn of the loop, never inside the signal
    // that ended the sheet.
    platform::postTo(platform::currentThreadContext(), [request] {
        if (auto waiter = std::exchange(request->waiter, {}))
            waiter.resume();
    });
    if (wasCurrent) {
        m_current.reset();
        emit currentSheetChanged();
        showNext();
    }
}

void SheetHost::finishAll()
{
    auto waiting = m_waiting;
    for (const auto &request : waiting)
        finish(request, std::nullopt);
    if (auto current = m_current)
        finish(current, std::nullopt);
}

} // namespace quorvel

#include "SheetHost.moc"
