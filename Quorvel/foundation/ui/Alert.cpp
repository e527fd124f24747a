/*
 * Turns an alert into the values its sheet reads, awaits the answer and narrows it to a valid
 * button index. presentAlert serves callers that can await; askInWindowOf starts it detached for
 * those that cannot and reports through a callback, with a token that is cancelled when the page
 * or the owner is destroyed.
 */
#include "Quorvel/foundation/ui/Alert.h"

#include "Quorvel/foundation/ui/AlertTexts.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

namespace quorvel {

QCoro::Task<std::optional<int>> presentAlert(SheetHost &host, Alert alert, platform::CancelToken cancel, SheetHost::Over over)
{
    QVariantList buttons;
    int primaryIndex = -1;
    for (const Alert::Button &button : alert.buttons) {
        // The first primary button wins. The size before the append is this button's index, so a
        // plain button followed by a primary one gives 1; with no primary it stays -1.
        if (button.primary && primaryIndex < 0)
            primaryIndex = int(buttons.size());
        buttons.append(QVariantMap{{QStringLiteral("title"), button.title.text()}, {QStringLiteral("primary"), button.primary},
                                   {QStringLiteral("destructive"), button.destructive}});
    }
    // Lives while the sheet shows: the view reads its texts from it.
    AlertTexts texts(alert);
    const auto answer = co_await host.ask<int>(QUrl(QStringLiteral("qrc:/Quorvel/foundation/ui/AlertSheet.qml")),
                                               {{QStringLiteral("texts"), QVariant::fromValue(&texts)},
                                                {QStringLiteral("buttons"), buttons},
                                                {QStringLiteral("primaryIndex"), primaryIndex}},
                                               cancel, SheetHost::Presentation::automatic, over);
    // An index outside the list counts as no answer, so a caller may index its buttons with the
    // result.
    if (!answer || *answer < 0 || *answer >= alert.buttons.size())
        co_return std::nullopt;
    co_return answer;
}

bool askInWindowOf(QQuickItem *from, QObject *owner, Alert alert, std::function<void(std::optional<int>)> answered)
{
    SheetHost *host = from && from->window() ? SheetHost::of(from->window()) : nullptr;
    if (!host || !owner)
        return false;
    platform::CancelToken token;
    const auto cancel = [token] { token.cancel(); };
    const QMetaObject::Connection fromGone = QObject::connect(from, &QObject::destroyed, cancel);
    const QMetaObject::Connection ownerGone = QObject::connect(owner, &QObject::destroyed, cancel);
    // Everything is passed as a parameter and nothing captured: the lambda is a temporary that
    // dies before the coroutine ends, while parameters live in the coroutine's frame.
    auto ask = [](SheetHost *host, Alert alert, platform::CancelToken token, QPointer<QObject> owner,
                  QMetaObject::Connection fromGone, QMetaObject::Connection ownerGone,
                  std::function<void(std::optional<int>)> answered) -> QCoro::Task<void> {
        const std::optional<int> pressed = co_await presentAlert(*host, std::move(alert), token);
        QObject::disconnect(fromGone);
        QObject::disconnect(ownerGone);
        // A cancelled token outranks the index, so a button pressed as the page went is reported
        // as no answer.
        if (owner)
            answered(token.isCancelled() ? std::nullopt : pressed);
    }(host, std::move(alert), token, QPointer<QObject>(owner), fromGone, ownerGone, std::move(answered));
    // Destroying a QCoro task does not stop its coroutine, which runs on after this function
    // returns.
    Q_UNUSED(ask);
    return true;
}

} // namespace quorvel
