/*
 * Runs the actions on cloud tasks and turns their outcome into a toast, an error message or the
 * end of an expired session. Pause, resume, retry, delete and clear each wrap one service call and
 * pass it to runAction, which awaits it, reports and reloads the list. Failures go through
 * handleError, which decides whether the user sees anything. Error messages are kept as UiText and
 * turned into a string at each read, which lets them follow a change of language.
 */
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel {

CloudDownloadViewModel::CloudDownloadViewModel(CloudDownloadServices services, QObject *parent)
    : CloudDownloadTasks(parent),
      m_services(services),
      m_service(std::make_shared<czk::CloudDownloadService>(services.screen.api)),
      m_lifetime(services.screen.lifetime.child()),
      m_list(*this),
      m_selection(*this),
      m_quota(*this),
      m_saveFolders(*this),
      m_adding(*this)
{
    // Gets the model's own lifetime token, so m_lifetime has to be set up before this line.
    m_toast = new FilesToast([clock = services.screen.clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &CloudDownloadViewModel::toastChanged);
    // The texts made from it (the selection and pager titles, the tabs' counts, the quota, the
    // rows' times) are read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // No data has changed here; the signals only make bound views read their texts again.
        emit tasksChanged();
        emit countsChanged();
        if (m_errorMessage)
            emit errorMessageChanged();
        emit quotaChanged();
        emit pagingChanged();
        emit selectionChanged();
    });
    connect(&m_services.screen.events, &AppEvents::filesPagingSettingsChanged, this, [this] {
        // Queued, so the paging change is applied from the event loop after the emitter has
        // returned, and is dropped if the model is destroyed first.
        QMetaObject::invokeMethod(this, [this] { m_list.applyPagingSettings(); }, Qt::QueuedConnection);
    });
}

CloudDownloadViewModel::~CloudDownloadViewModel()
{
    // Cancels the model's own child token, which the toast shares.
    m_lifetime.cancel();
}

const std::optional<ToastMessage> &CloudDownloadViewModel::toast() const
{
    return m_toast->current();
}

std::optional<QString> CloudDownloadViewModel::errorMessage() const
{
    if (!m_errorMessage)
        return std::nullopt;
    return m_errorMessage->text();
}

// Signals even when the new message equals the old one, so a repeated failure is announced again.
void CloudDownloadViewModel::setErrorMessage(std::optional<UiText> message)
{
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

// Stays silent when there is no message, unlike the setter.
void CloudDownloadViewModel::clearErrorMessage()
{
    if (m_errorMessage)
        setErrorMessage(std::nullopt);
}

QDateTime CloudDownloadViewModel::now() const
{
    return m_services.screen.clock->now();
}

// ---- task actions

QCoro::Task<void> CloudDownloadViewModel::runAction(std::function<QCoro::Task<void>()> call, QString doneText,
                                                    std::function<void()> onSuccess)
{
    // The model can be destroyed while the call is awaited; this pointer tells afterwards, and no
    // member may be touched before it is checked.
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service; // alive while the call runs
    const std::exception_ptr failure = co_await cloudcalls::failureOf(call());
    if (!self)
        co_return;
    // A failed action shows no toast, skips onSuccess and does not reload, so the selection stays
    // for another try.
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    // Runs before the reload, so deleted or cleared tasks have left the selection by the time the
    // list is fetched. The callbacks capture a bare this and rely on the check of self above.
    if (onSuccess)
        onSuccess();
    self->showToast(UiText::key(doneText), false);
    co_await self->load();
}

// The task comes by value and its hash is copied into the call, so neither depends on a list row
// that may vanish during the wait.
QCoro::Task<void> CloudDownloadViewModel::pause(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->pauseTask(hash); }, QStringLiteral("已暂停"));
}

QCoro::Task<void> CloudDownloadViewModel::resume(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->resumeTask(hash); },
                       QStringLiteral("已继续下载"));
}

QCoro::Task<void> CloudDownloadViewModel::retry(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->restartTask(hash); }, QStringLiteral("已重试"));
}

QCoro::Task<void> CloudDownloadViewModel::deleteTasks(QStringList hashes, bool deleteFiles)
{
    auto service = m_service;
    // Takes out just the deleted hashes; other selected tasks stay selected.
    co_await runAction([service, hashes, deleteFiles] { return service->deleteTasks(hashes, deleteFiles); },
                       QStringLiteral("已删除"), [this, hashes] { m_selection.remove(hashes); });
}

QCoro::Task<void> CloudDownloadViewModel::clear(czk::CloudClearFlag flag)
{
    auto service = m_service;
    // Drops the whole selection whichever flag was cleared, so clearing only failed records also
    // deselects running ones.
    co_await runAction([service, flag] { return service->clearTasks(flag); }, QStringLiteral("已清空"),
                       [this] { m_selection.clear(); });
}

void CloudDownloadViewModel::copySourceLink(const czk::CloudTask &task)
{
    // A task without a source link leaves the clipboard untouched and shows no toast.
    if (!task.sourceURL)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*task.sourceURL);
    // Read after both clipboard writes; a count taken earlier would not include the program's own
    // copy.
    ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
    showToast(UiText::key(QStringLiteral("链接已复制")), false);
}

// ---- toasts and errors

void CloudDownloadViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// Sorts a failure into three outcomes: none or a cancellation is ignored, an expired login ends
// the session without a message, and the rest becomes the error message.
void CloudDownloadViewModel::handleError(const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error))
        return;
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr; what is not an
        // APIError falls through to the generic wording below.
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isLoginExpired()) {
            m_services.screen.destinations.endExpiredSession();
            return;
        }
        // Worded when shown: a failure on screen across a change of language reads in the new one.
        setErrorMessage(UiText::composed([e] { return e.userMessage(); }));
        return;
    } catch (...) {
    }
    // Another failure's sentence of its own stands as it was worded; the generic one is looked up
    // when shown.
    const QString text = errorText(error);
    const QString generic = QStringLiteral("操作失败");
    // Text equal to the generic sentence in the current language is stored as its key, so it can
    // be translated again later; other text is stored as it is.
    setErrorMessage(text == czk::AppLanguageBundle::localized(generic) ? UiText::key(generic) : UiText::verbatim(text));
}

} // namespace quorvel
