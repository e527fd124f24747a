#include "Quorvel/shell/mainwindow/ShareReceivePresenter.h"

#include "platform/log/LogCaught.h"

namespace quorvel {

ShareReceivePresenter::ShareReceivePresenter(ShareReceiveServices services, std::shared_ptr<platform::Clock> clock,
                                             std::function<bool()> isLocked,
                                             std::function<void(UiText, bool)> windowToast, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_clock(std::move(clock)), m_isLocked(std::move(isLocked)),
      m_windowToast(std::move(windowToast))
{
}

void ShareReceivePresenter::setContext(std::optional<ShareReceiveContext> context)
{
    if (context && m_isLocked && m_isLocked()) {
        m_heldContext = std::move(context);
        return;
    }
    m_heldContext.reset();
    if (m_context == context)
        return;
    m_context = std::move(context);
    // The sheet of the old model goes with the change; the model itself one change later, so
    // that no binding of the leaving sheet reads a deleted object.
    if (m_retiredModel)
        m_retiredModel->deleteLater();
    m_retiredModel = m_model;
    m_model = nullptr;
    if (m_context) {
        auto *model = new ShareReceiveViewModel(m_services, m_context->shareCode, m_context->receiveCode, this);
        m_model = model;
        // The first successful save schedules the close, once.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(model->saving(), &ShareReceiveSaving::transferChanged, this, [this, model, connection] {
            if (!model->saving()->transferSucceeded())
                return;
            disconnect(*connection);
            auto task = closeLater(QPointer<ShareReceivePresenter>(this), QPointer<ShareReceiveViewModel>(model), m_clock);
            Q_UNUSED(task);
        });
    }
    emit contextChanged();
}

QCoro::Task<void> ShareReceivePresenter::closeLater(QPointer<ShareReceivePresenter> self,
                                                    QPointer<ShareReceiveViewModel> model,
                                                    std::shared_ptr<platform::Clock> clock)
{
    try {
        co_await clock->sleep(kCloseDelay);
    } catch (...) {
        platform::logCaught("ShareReceivePresenter：等待关闭分享接收");
        co_return;
    }
    // A context opened meanwhile (another link from the clipboard) is not the one that saved.
    if (!self || !model || model != self->m_model)
        co_return;
    // What the sheet says as it goes (the save's confirmation) is still read in the window.
    const std::optional<ToastMessage> said = model->toast();
    self->close(model);
    if (said && self->m_windowToast)
        self->m_windowToast(said->message, said->isError);
}

void ShareReceivePresenter::close(ShareReceiveViewModel *model)
{
    if (model && model == m_model)
        setContext(std::nullopt);
}

void ShareReceivePresenter::lockDidOpen()
{
    if (std::optional<ShareReceiveContext> held = std::exchange(m_heldContext, std::nullopt))
        setContext(std::move(held));
}

} // namespace quorvel
