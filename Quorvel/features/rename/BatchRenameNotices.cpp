/*
 * Keeps the dialog's toast and error texts and turns failures into text for the user. A timed
 * coroutine clears a toast; setting another text first cancels the token of the timer before it,
 * so an old timer does not clear a newer text.
 */
#include "Quorvel/features/rename/BatchRenameNotices.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace quorvel {

BatchRenameNotices::BatchRenameNotices(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
}

BatchRenameNotices::~BatchRenameNotices()
{
    m_toastToken.cancel();
}

void BatchRenameNotices::setToast(std::optional<QString> text)
{
    m_toastToken.cancel();
    m_toast = std::move(text);
    emit toastChanged();
    if (!m_toast)
        return;
    m_toastToken = platform::CancelToken();
    // The lambda captures nothing because its temporary object is gone once this statement ends,
    // while parameters live on in the coroutine's frame.
    [](QPointer<BatchRenameNotices> notices, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kToastDuration, token);
        } catch (const std::exception &) {
            co_return;
        }
        // The object may be destroyed or the token cancelled during the sleep, so both are checked
        // again. Clearing calls setToast once more, which returns before starting a timer.
        if (notices && !token.isCancelled())
            notices->setToast(std::nullopt);
    }(this, m_clock, m_toastToken);
}

QString BatchRenameNotices::text(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

QString BatchRenameNotices::failureText(const std::exception &error, const char *fallback)
{
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error))
        return api->userMessage();
    return text(fallback);
}

void BatchRenameNotices::setErrorAlert(std::optional<QString> text)
{
    m_errorAlert = std::move(text);
    emit errorAlertChanged();
}

} // namespace quorvel
