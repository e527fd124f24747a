#include "Quorvel/features/webbridge/WebLoginAuthReceiver.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/features/webbridge/WebLoginAuthorization.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

const QString kRefused = QStringLiteral("用户拒绝");
const QString kTimedOut = QStringLiteral("超时未处理");
const QString kCountdownFormat = QStringLiteral("确认后将授权该账号登录网页版，剩余 %@ 秒未确认将自动取消");

} // namespace

WebLoginAuthConfirmModel::WebLoginAuthConfirmModel(AccountState &account, WebLoginAuthorization &authorization,
                                                   QObject *parent)
    : QObject(parent), m_authorization(authorization)
{
    const qint64 userId = account.session() ? account.session()->userId : 0;
    m_accountId = QString::number(userId);
    // Without a user record the name is the account's number, and there is no picture.
    m_userName = account.userInfo() ? account.userInfo()->name : m_accountId;
    if (account.userInfo() && account.userInfo()->avatarURL)
        m_avatarURL = *account.userInfo()->avatarURL;
}

QString WebLoginAuthConfirmModel::countdownBefore() const
{
    return czk::AppLanguageBundle::localized(kCountdownFormat).section(QStringLiteral("%@"), 0, 0);
}

QString WebLoginAuthConfirmModel::countdownAfter() const
{
    return czk::AppLanguageBundle::localized(kCountdownFormat).section(QStringLiteral("%@"), 1);
}

void WebLoginAuthConfirmModel::countDown()
{
    if (m_confirming)
        return;
    --m_remaining;
    emit changed();
    if (m_remaining < 1)
        m_authorization.dismissRequest(kTimedOut);
}

void WebLoginAuthConfirmModel::refuse()
{
    m_authorization.dismissRequest(kRefused);
}

void WebLoginAuthConfirmModel::confirm()
{
    if (m_confirming)
        return;
    m_confirming = true;
    emit changed();
    runConfirm();
}

QCoro::Task<void> WebLoginAuthConfirmModel::runConfirm()
{
    QPointer<WebLoginAuthConfirmModel> self = this;
    const std::optional<QString> failure = co_await m_authorization.confirmRequest();
    // On success the environment emptied its request and the sheet closes.
    if (!self || !failure)
        co_return;
    m_failureText = *failure;
    m_confirming = false;
    emit changed();
}

WebLoginAuthReceiver::WebLoginAuthReceiver(WebLoginAuthServices services, std::shared_ptr<platform::Clock> clock,
                                           Presenter presenter, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_clock(std::move(clock)), m_presenter(std::move(presenter)),
      m_lifetime(m_services.screen.lifetime.child())
{
    connect(&m_services.authorization, &WebLoginAuthorization::requestChanged, this, &WebLoginAuthReceiver::follow);
    // A request that came before the main window shows at once.
    QMetaObject::invokeMethod(this, &WebLoginAuthReceiver::follow, Qt::QueuedConnection);
}

WebLoginAuthReceiver::~WebLoginAuthReceiver()
{
    m_lifetime.cancel();
}

void WebLoginAuthReceiver::setView(QQuickItem *view)
{
    if (!setIfChanged(m_view, view))
        return;
    emit viewChanged();
    follow();
}

void WebLoginAuthReceiver::follow()
{
    const std::optional<WebLoginAuthRequest> &pending = m_services.authorization.request();
    const std::optional<QUuid> id = pending ? std::optional<QUuid>(pending->id) : std::nullopt;
    if (id == m_shown)
        return;
    // Until the main window's view is there, the request waits.
    if (id && !m_presenter && !(m_view && m_view->window()))
        return;
    // Another request, or none: the sheet shown goes (its request is no longer pending).
    m_sheet.cancel();
    m_shown = id;
    if (id)
        show(*id);
}

QCoro::Task<void> WebLoginAuthReceiver::show(QUuid id)
{
    QPointer<WebLoginAuthReceiver> self = this;
    const platform::CancelToken sheet = m_lifetime.child();
    m_sheet = sheet;
    auto model = std::make_unique<WebLoginAuthConfirmModel>(m_services.screen.account, m_services.authorization);
    m_current = model.get();
    emit currentChanged();
    tick(m_current, m_clock, sheet);
    const QUrl url(QStringLiteral("qrc:/Quorvel/features/webbridge/WebLoginAuthConfirmSheet.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(model.get())}};
    if (m_presenter) {
        co_await m_presenter(url, properties, sheet);
    } else if (m_view && m_view->window()) {
        co_await SheetHost::of(m_view->window())
            ->present(url, properties, sheet, SheetHost::Presentation::automatic, SheetHost::Over::anySheet());
    }
    sheet.cancel();
    if (!self)
        co_return;
    // Closed while its request is still the pending one (Escape, the window): refused.
    const std::optional<WebLoginAuthRequest> &pending = self->m_services.authorization.request();
    if (pending && pending->id == id)
        self->m_services.authorization.dismissRequest(kRefused);
    if (self->m_shown == id) {
        self->m_shown.reset();
        self->m_current = nullptr;
        emit self->currentChanged();
    }
}

QCoro::Task<void> WebLoginAuthReceiver::tick(QPointer<WebLoginAuthConfirmModel> model,
                                             std::shared_ptr<platform::Clock> clock, platform::CancelToken token)
{
    try {
        while (model && !token.isCancelled()) {
            co_await clock->sleep(1.0, token);
            if (!model || token.isCancelled())
                co_return;
            model->countDown();
        }
    } catch (const platform::CancellationError &) {
    }
}

} // namespace quorvel
