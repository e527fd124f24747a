/*
 * Drives one batch rename from the opening of a service session, through previews of the names the
 * rules give, to the final submit. Notices, rows, rules, history, CSV and saved combinations live
 * in helper objects that call back here when a preview or a new session is needed. Rule changes go
 * through schedulePreview, whose pause ends in refreshPreview; that needs the session id in
 * m_reqId and opens a session itself when there is none. Since state can change during any
 * co_await, answers are checked against counters taken before the wait.
 */
#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

namespace {

// Closes a session on the service in the background; holds only its own copy of the service.
QCoro::Task<void> closeInBackground(czk::FileService service, QString reqId)
{
    // Closing is best effort: nobody awaits this task, so a failure is dropped here.
    try {
        co_await service.closeRenameSession(reqId);
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> previewAfterPause(std::weak_ptr<BatchRenameViewModel> weak, std::shared_ptr<platform::Clock> clock,
                                    platform::CancelToken token, qint64 generation)
{
    try {
        co_await clock->sleep(BatchRenameViewModel::kPreviewPause, token);
    } catch (const std::exception &) {
        co_return;
    }
    // The token can be cancelled after the sleep has ended but before this task resumes.
    if (token.isCancelled())
        co_return;
    // The model is locked only after the pause, so a waiting preview does not keep a closed
    // dialog's model alive; from here the strong pointer holds it until the refresh ends.
    auto model = weak.lock();
    if (!model)
        co_return;
    co_await model->refreshPreview(generation);
}

} // namespace

std::shared_ptr<BatchRenameViewModel> BatchRenameViewModel::create(BatchRenameServices services, QList<czk::FileItem> items)
{
    // The lambda outlives the services parameter, so it captures the address of the upload service
    // itself, which must outlive the uploader.
    czk::UploadService *uploads = &services.uploads;
    BatchRenameCsv::Uploader uploader = [uploads](QString path, QString name, QString target) {
        return uploads->uploadFile(std::move(path), std::move(name), std::move(target));
    };
    return create(services.api, std::move(uploader), std::move(services.clock), std::move(items));
}

std::shared_ptr<BatchRenameViewModel> BatchRenameViewModel::create(czk::APIClient &client,
                                                                   BatchRenameCsv::Uploader uploader,
                                                                   std::shared_ptr<platform::Clock> clock,
                                                                   QList<czk::FileItem> items)
{
    // Plain new, because the constructor is private and std::make_shared could not reach it.
    return std::shared_ptr<BatchRenameViewModel>(
        new BatchRenameViewModel(client, std::move(uploader), std::move(clock), std::move(items)));
}

BatchRenameViewModel::BatchRenameViewModel(czk::APIClient &client, BatchRenameCsv::Uploader uploader,
                                           std::shared_ptr<platform::Clock> clock, QList<czk::FileItem> items)
    : m_fileService(client), m_clock(std::move(clock))
{
    // These callbacks must not run during construction: weak_from_this is still empty and
    // shared_from_this throws until create has wrapped the object in its shared_ptr.
    const auto retainer = [this] { return retain(); };
    const auto preview = [this] { schedulePreview(); };
    // Order matters: the notices and the rules come first because helpers built further down take
    // references to them.
    m_notices = new BatchRenameNotices(m_clock, this);
    m_rules = new BatchRenameRules(preview, this);
    m_rows = new BatchRenameRows(std::move(items), *m_notices, [this](bool then) { reopenSession(then); }, this);
    m_history = new BatchRenameHistory(m_fileService, *m_notices,
                                       {.fileIds = [this] { return m_rows->fileIds(); },
                                        .retain = retainer,
                                        .restored =
                                            [this](qint64 count) {
                                                // Looked up when a restore ends, not now, so the
                                                // host can set onRestored after create returns.
                                                if (onRestored)
                                                    onRestored(count);
                                            }},
                                       this);
    m_csv = new BatchRenameCsv(std::move(uploader), *m_rules, *m_notices,
                               {.fileNames = [this] { return m_rows->fileNames(); }, .retain = retainer, .imported = preview},
                               this);
    m_commonRules =
        new BatchRenameCommonRules(m_fileService, *m_rules, *m_notices, {.retain = retainer, .applied = preview}, this);
    // The saved combinations' names read their rule kinds in the language shown, which the rows'
    // texts follow.
    connect(m_rows, &BatchRenameRows::textsChanged, m_commonRules, &BatchRenameCommonRules::changed);
}

BatchRenameViewModel::~BatchRenameViewModel()
{
    m_previewToken.cancel();
}

void BatchRenameViewModel::setSubmitting(bool on)
{
    if (setIfChanged(m_isSubmitting, on))
        emit isSubmittingChanged();
}

void BatchRenameViewModel::setPreviewing(bool on)
{
    if (setIfChanged(m_isPreviewing, on))
        emit isPreviewingChanged();
}

// ---- Session

QCoro::Task<void> BatchRenameViewModel::openSession(bool quiet)
{
    // Keeps the model alive across the wait, even if the caller drops its pointer.
    auto self = shared_from_this();
    const qint64 generation = ++m_sessionGeneration;
    // m_reqId stays empty until the new answer arrives. A preview that lands in this gap opens a
    // session of its own, which supersedes this one.
    if (m_reqId) {
        closeInBackground(m_fileService, *m_reqId);
        m_reqId.reset();
    }
    try {
        const QString id = co_await m_fileService.openRenameSession(m_rows->entries());
        // Another open or a close happened during the wait, so this id has no owner and is closed
        // on the service instead of stored. With opens 1 and 2 in flight, answer 1 meets counter 2
        // and is closed, while answer 2 is kept, in whichever order they arrive.
        if (m_sessionGeneration != generation || m_isFinished)
            closeInBackground(m_fileService, id);
        else
            m_reqId = id;
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br] openSession 失败 quiet=%{bool}d: %{public}s"), quiet, errorText(error));
        if (!quiet)
            m_notices->setErrorAlert(BatchRenameNotices::failureText(error, "打开批量重命名失败"));
    }
}

void BatchRenameViewModel::closeSession()
{
    m_previewToken.cancel();
    m_isFinished = true;
    // Makes a session request still in flight stale, so its id is closed on arrival.
    ++m_sessionGeneration;
    if (m_reqId)
        closeInBackground(m_fileService, *m_reqId);
    m_reqId.reset();
}

void BatchRenameViewModel::reopenSession(bool thenPreview)
{
    // The model is passed as a parameter because parameters are copied into the coroutine's frame;
    // a capture would die with the temporary lambda at the first suspension.
    [](std::shared_ptr<BatchRenameViewModel> model, bool preview) -> QCoro::Task<void> {
        co_await model->openSession(false);
        if (preview)
            model->schedulePreview();
    }(shared_from_this(), thenPreview);
}

// ---- Preview

void BatchRenameViewModel::schedulePreview()
{
    m_previewToken.cancel();
    // A cancelled token stays cancelled, so the new wait needs a fresh one.
    m_previewToken = platform::CancelToken();
    // Cancelling stops only the pause. The number catches a preview already sent: if request 1 is
    // in flight when an edit makes the counter 2, its names are not applied.
    const qint64 generation = ++m_previewGeneration;
    previewAfterPause(weak_from_this(), m_clock, m_previewToken, generation);
}

QCoro::Task<void> BatchRenameViewModel::refreshPreview(qint64 generation)
{
    auto self = shared_from_this();
    if (!m_reqId) {
        if (m_isFinished)
            co_return;
        co_await openSession(true);
        // openSession reports failure by leaving m_reqId empty, not by throwing; it is also empty
        // when the new session was superseded.
        if (!m_reqId) {
            AppLog::batchRename().error(QStringLiteral("[br] refreshPreview 放弃：reqId 仍为 nil（自愈失败）"));
            co_return;
        }
    }
    setPreviewing(true);
    czk::BatchRenameResetResult result;
    try {
        result = co_await m_fileService.previewRenames(*m_reqId, m_rules->all());
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br] resetNames 抛错: %{public}s"), errorText(error));
        setPreviewing(false);
        co_return;
    }
    // Read after the answer, so this may be newer than the list that was sent; only the log below
    // depends on it.
    const auto &rules = m_rules->all();
    const bool hasCSV = std::any_of(rules.cbegin(), rules.cend(),
                                    [](const auto &rule) { return rule.type == czk::RenameRuleType::csv; });
    if (hasCSV) {
        QStringList firstNames;
        for (const auto &name : result.names.mid(0, 5))
            firstNames << name.newName;
        AppLog::batchRename().debug(QStringLiteral("[br-csv] reset_names 返回 errno=%ld names=%{public}s"), result.errnoCode,
                                    firstNames.join(u'|'));
    }
    // The rules changed during the wait, so these names belong to an older list and must not reach
    // the rows.
    if (m_previewGeneration != generation) {
        setPreviewing(false);
        co_return;
    }
    m_rows->applyNames(result.names);
    // The names are applied even when nothing matched; the toast comes on top of them.
    if (result.errnoCode == kNoMatchErrno)
        m_notices->setToast(BatchRenameNotices::text("没查找到字符，请重试"));
    setPreviewing(false);
}

// ---- Submit

QCoro::Task<std::optional<qint64>> BatchRenameViewModel::submit()
{
    auto self = shared_from_this();
    // Names and count are taken before the wait, so the number reported is the one sent, even if a
    // row is edited meanwhile.
    const QMap<QString, QString> names = m_rows->changedNames();
    const qint64 count = m_rows->changedCount();
    if (count == 0) {
        m_notices->setToast(BatchRenameNotices::text("没有需要重命名的文件"));
        co_return std::nullopt;
    }
    // A name the folder would hold twice, or one the service refuses, is not sent: the rows
    // show why, and the alert names the first.
    const QStringList problems = m_rows->problems();
    // Problems run parallel to the rows, so one index serves both lists; the first non-empty text
    // stops the submit before anything is sent.
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (problems[i].isEmpty())
            continue;
        m_notices->setErrorAlert(czk::AppLanguageBundle::localizedFormat(QStringLiteral("“%@”：%@"),
                                                                         m_rows->all()[i].newName, problems[i]));
        co_return std::nullopt;
    }
    setSubmitting(true);
    try {
        co_await m_fileService.batchRename(names);
    } catch (const std::exception &error) {
        m_notices->setErrorAlert(BatchRenameNotices::failureText(error, "批量重命名失败"));
        setSubmitting(false);
        co_return std::nullopt;
    }
    setSubmitting(false);
    co_return count;
}

// ---- The dialog

void BatchRenameViewModel::start()
{
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        co_await model->openSession(false);
        // Runs even when no session could be opened, as openSession handles its own failure; the
        // preview then tries again quietly.
        co_await model->m_commonRules->load();
        // The dialog may have closed during either wait.
        if (!model->m_isFinished)
            model->schedulePreview();
    }(shared_from_this());
}

void BatchRenameViewModel::confirm()
{
    // submit runs at once up to its first suspension, so the flag is already set when a second
    // click arrives.
    if (m_isSubmitting)
        return;
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        const std::optional<qint64> count = co_await model->submit();
        // An empty result means nothing was renamed; submit has already shown why, and the host is
        // not told.
        if (count && model->onFinished)
            model->onFinished(*count);
    }(shared_from_this());
}

} // namespace quorvel
