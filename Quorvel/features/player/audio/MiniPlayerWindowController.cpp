#include "Quorvel/features/player/audio/MiniPlayerWindowController.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/WindowTitle.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtMath>

namespace quorvel {

namespace {

QQmlEngine &engine()
{
    static QPointer<QQmlEngine> engine;
    if (!engine) {
        engine = new QQmlEngine;
        QuickUi::setUpEngine(*engine);
        qAddPostRoutine([] { delete engine.data(); });
    }
    return *engine;
}

// The panel has no title bar, but the window manager can still close it (a key, a task list):
// that close is the player's own close button, which stops the player; the window manager's
// close alone would only hide the panel with the player running. The panel goes by the
// player's close (`MiniPlayerWindowController::close`), never by a close event.
class MiniPanelCloseRoute : public QObject {
public:
    explicit MiniPanelCloseRoute(QQuickWindow *window) : QObject(window) { window->installEventFilter(this); }

    std::function<void()> onClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::Close)
            return false;
        event->ignore();
        // After the event: the player's close deletes the panel.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onClose)
                    onClose();
            },
            Qt::QueuedConnection);
        return true;
    }
};

// The one panel of the process and its close route, while the panel lives.
struct MiniPanel {
    QPointer<QQuickWindow> window;
    QPointer<MiniPanelCloseRoute> route;
};

MiniPanel &thePanel()
{
    static MiniPanel panel;
    return panel;
}

QPointer<QQuickWindow> &slot()
{
    return thePanel().window;
}

} // namespace

QUrl &MiniPlayerWindowController::viewURL()
{
    static QUrl url(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml"));
    return url;
}

QQuickWindow *MiniPlayerWindowController::panel()
{
    return slot();
}

QSize MiniPlayerWindowController::panelSize(QSize fitting)
{
    return QSize(fitting.width() < 200 ? 268 : fitting.width(), fitting.height() < 40 ? 62 : fitting.height());
}

bool MiniPlayerWindowController::show(AudioPlayerModel *model, std::function<void()> onRestore, std::function<void()> onClose)
{
    // The view first: a panel whose view cannot be made is neither made nor emptied.
    std::function<void()> closing = onClose;
    auto *handlers = new MiniPlayerActions(std::move(onRestore), std::move(onClose));
    QQuickItem *view = makeView<QQuickItem>(engine(), viewURL(), AppLog::window(), QStringLiteral("迷你播放器窗口"),
                                            {.properties = {{QStringLiteral("model"), QVariant::fromValue(model)},
                                                            {QStringLiteral("actions"), QVariant::fromValue<QObject *>(handlers)}}})
                           .release();
    if (!view) {
        delete handlers;
        tellViewCannotShow();
        return false;
    }
    QQuickWindow *window = slot();
    const bool created = !window;
    if (created) {
        window = new QQuickWindow;
        setWindowKind(window, WindowKind::audioPlayer);
        window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        window->setColor(Qt::transparent);
        window->setTitle(QStringLiteral("Quorvel"));
        thePanel().route = new MiniPanelCloseRoute(window);
        slot() = window;
    }
    if (MiniPanelCloseRoute *route = thePanel().route)
        route->onClose = std::move(closing);
    // A new view for every show: the old one (maybe another model's) goes.
    for (QQuickItem *child : window->contentItem()->childItems()) {
        child->setParentItem(nullptr);
        child->deleteLater();
    }
    handlers->setParent(view);
    view->setParent(window->contentItem());
    view->setParentItem(window->contentItem());
    // The view goes with its model, at once: a model released while the panel is put away (a
    // new track opened) or taken along by its coordinator (the main window closed) would
    // otherwise leave every binding of the view reading a model that is no more. The model's
    // destroyed() comes before the views hear that it went.
    if (model) {
        const QPointer<QQuickItem> shown(view);
        QObject::connect(model, &QObject::destroyed, view, [shown] { delete shown.data(); });
    }
    // The window manager and screen readers name the panel by the track it plays: the title
    // follows every track the panel moves on to, for as long as this view shows the model. A
    // track without a title is "未知音频", as the panel shows it, in the language shown.
    if (model) {
        const auto retitle = [window, model] {
            WindowTitle::follow(*window, model->title().isEmpty() ? UiText::key("未知音频") : UiText::verbatim(model->title()));
        };
        retitle();
        QObject::connect(model, &AudioPlayerModel::titleChanged, view, [window, view, retitle] {
            // A view the next show has replaced waits for its deletion: it names nothing.
            if (view->parentItem() == window->contentItem())
                retitle();
        });
    }

    const QSize size = panelSize(QSize(qCeil(view->implicitWidth()), qCeil(view->implicitHeight())));
    view->setSize(size);
    window->resize(size);
    if (created) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->setPosition(area.right() + 1 - size.width() - kScreenInset, area.bottom() + 1 - size.height() - kScreenInset);
        }
    }
    window->show();
    return true;
}

void MiniPlayerWindowController::orderOut()
{
    if (QQuickWindow *window = slot())
        window->hide();
}

void MiniPlayerWindowController::close()
{
    QQuickWindow *window = slot();
    if (!window)
        return;
    slot() = nullptr;
    window->hide();
    window->deleteLater();
}

} // namespace quorvel
