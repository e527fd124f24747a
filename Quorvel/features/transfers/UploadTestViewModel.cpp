/*
 * Runs a trial upload of one file and keeps a log of it for the page. A dropped or chosen file
 * reaches upload(), which lets one run at a time through and starts a coroutine that checks the
 * file, hashes it on a pool thread, hands it to the upload service and logs the outcome. The
 * coroutine holds the model by a guarded pointer and tests it after waiting, since the model may
 * be gone by then.
 */
#include "Quorvel/features/transfers/UploadTestViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QTime>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace quorvel {

static_assert(int(UploadTestViewModel::LogKind::info) == UploadTestViewModel::LogInfo
                  && int(UploadTestViewModel::LogKind::success) == UploadTestViewModel::LogSuccess
                  && int(UploadTestViewModel::LogKind::error) == UploadTestViewModel::LogError,
              "the page compares the log's kinds as they are");

namespace {

// The SHA-1 of a file on a thread of the pool; a failure comes back as its message.
QFuture<std::pair<QString, QString>> hashOnPool(const QString &path)
{
    // Shared because a QPromise cannot be copied while the pool's function object must be, and
    // because it has to live on after this function returns.
    auto promise = std::make_shared<QPromise<std::pair<QString, QString>>>();
    QFuture<std::pair<QString, QString>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        std::pair<QString, QString> result;
        // The exception is turned into text on the worker, since it must not leave the pool
        // thread. The caller tells the cases apart by the second string: empty means the hash is
        // in the first.
        try {
            result.first = czk::FileSHA1::hash(path);
        } catch (const std::exception &e) {
            result.second = errorText(e);
        }
        promise->addResult(result);
        promise->finish();
    });
    return future;
}

} // namespace

UploadTestViewModel::UploadTestViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : ScreenModel(QStringLiteral("上传测试"), std::move(clock), parent)
{
}

UploadTestViewModel::UploadTestViewModel(czk::UploadService &uploads, std::shared_ptr<platform::Clock> clock,
                                         QObject *parent)
    : UploadTestViewModel(std::move(clock), parent)
{
    // Takes the address and no ownership, so the service has to live as long as a run may use it.
    // Without a service, a run still checks and hashes the file and then fails.
    m_uploads = &uploads;
}

UploadTestViewModel::~UploadTestViewModel() = default;

QVariantList UploadTestViewModel::logs() const
{
    QVariantList list;
    list.reserve(m_logs.size());
    for (const LogEntry &e : m_logs)
        list.append(QVariantMap{{QStringLiteral("time"), e.time},
                                {QStringLiteral("text"), e.text},
                                {QStringLiteral("kind"), int(e.kind)}});
    return list;
}

QString UploadTestViewModel::progressText() const
{
    // Rounds down, with a small addend for binary fractions: 0.57 * 100 is just under 57 and would
    // otherwise show 56. The range is enforced here, as setProgress() stores what it is given.
    return czk::AppLanguageBundle::localized(QStringLiteral("上传中… ")) + QString::number(int(std::floor(std::clamp(m_progress, 0.0, 1.0) * 100.0 + 1e-9))) +
           QLatin1Char('%');
}

void UploadTestViewModel::setTargetDirId(const QString &id)
{
    if (setIfChanged(m_targetDirId, id))
        emit stateChanged();
}

void UploadTestViewModel::setProgress(double progress)
{
    m_progress = progress;
    emit stateChanged();
}

void UploadTestViewModel::appendLog(const QString &text, LogKind kind)
{
    m_logs.append({clock()->now().toLocalTime().time().toString(QStringLiteral("HH:mm:ss")), text, kind});
    emit logsChanged();
}

void UploadTestViewModel::clearLogs()
{
    m_logs.clear();
    emit logsChanged();
}

void UploadTestViewModel::uploadDropped(const QList<QUrl> &urls)
{
    // One file per drop: the rest of the list is ignored.
    if (!urls.isEmpty())
        upload(urls.first());
}

void UploadTestViewModel::upload(const QUrl &file)
{
    if (m_uploading)
        return;
    // Set before the coroutine starts, so a second drop or choice during the run returns above.
    // run() clears it at its end.
    m_uploading = true;
    m_progress = 0;
    emit stateChanged();
    // A URL without the file scheme is used as text, so a bare "/tmp/a.bin" still works as a path,
    // and other text fails the existence check in run().
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    appendLog(QStringLiteral("开始上传：") + QFileInfo(path).fileName(), LogKind::info);
    auto task = run(this, path);
    Q_UNUSED(task);
}

QCoro::Task<void> UploadTestViewModel::run(QPointer<UploadTestViewModel> self, QString path)
{
    const QFileInfo info(path);
    // Stays null while things go well; a non-null text marks the failure and is logged once at the
    // end.
    QString failure;
    if (!info.exists() || !info.isFile()) {
        failure = QStringLiteral("文件不存在：") + path;
    } else {
        // No test of self is needed yet: the coroutine runs straight from upload() up to its first
        // wait.
        self->appendLog(QStringLiteral("文件大小：") + formatFileSize(info.size()) + QStringLiteral("，计算 SHA1…"),
                        LogKind::info);
        // Taken before hashing, so the time logged covers hashing and upload. The monotonic clock
        // is not disturbed by changes of the system time.
        const auto started = self->clock()->monotonic();
        const auto [sha1, hashError] = co_await hashOnPool(path);
        if (!self)
            co_return;
        if (!hashError.isEmpty()) {
            failure = hashError;
        } else {
            // The hash is only logged; uploadFile() below is not given it.
            self->appendLog(QStringLiteral("SHA1: ") + sha1, LogKind::info);
            if (!self->m_uploads) {
                failure = QStringLiteral("没有上传服务");
            } else {
                try {
                    // The progress callback gets its own guarded pointer, so a late call does
                    // nothing once the model is gone.
                    QPointer<UploadTestViewModel> guard = self;
                    const czk::UploadOutcome outcome = co_await self->m_uploads->uploadFile(
                        path, info.fileName(), self->m_targetDirId, 0, std::nullopt, std::nullopt,
                        [guard](double fraction) {
                            if (guard)
                                guard->setProgress(fraction);
                        });
                    if (!self)
                        co_return;
                    const double seconds =
                        std::chrono::duration<double>(self->clock()->monotonic() - started).count();
                    const QString elapsed = QString::asprintf("%.1fs", seconds);
                    // Any outcome other than uploaded is logged as an instant upload, so a new
                    // kind would need its own text here.
                    self->appendLog((outcome.kind == czk::UploadOutcome::Kind::uploaded
                                         ? QStringLiteral("✅ 上传完成（走 OSS）pickCode=")
                                         : QStringLiteral("✅ 秒传命中！pickCode=")) +
                                        outcome.pickCode + QStringLiteral("（耗时 ") + elapsed + QStringLiteral("）"),
                                    LogKind::success);
                } catch (const std::exception &e) {
                    failure = errorText(e);
                }
            }
        }
    }
    // An upload that throws arrives here without having tested self, so it is tested before the
    // log and the flag are touched.
    if (!self)
        co_return;
    if (!failure.isNull())
        self->appendLog(QStringLiteral("❌ 失败：") + failure, LogKind::error);
    self->m_uploading = false;
    emit self->stateChanged();
}

void UploadTestViewModel::chooseFile(QQuickItem *from)
{
    if (m_uploading)
        return;
    // Made once, for the window of the first caller, and reused afterwards. Without a window there
    // is no chooser and the call does nothing.
    if (!m_chooser && from && from->window())
        m_chooser = std::make_shared<QuickFileChooser>(from->window());
    if (!m_chooser)
        return;
    // The coroutine shares ownership of the chooser, which therefore outlives the model if that
    // goes while the dialog is open. A drop may start a run meanwhile; upload() then ignores the
    // chosen file.
    auto choose = [](QPointer<UploadTestViewModel> self, std::shared_ptr<FileChooser> chooser) -> QCoro::Task<void> {
        FileChooserRequest request;
        request.mode = FileChooserRequest::Mode::openFile;
        const std::optional<QList<QUrl>> urls = co_await chooser->choose(request);
        if (self && urls && !urls->isEmpty())
            self->upload(urls->first());
    }(this, m_chooser);
    Q_UNUSED(choose);
}

} // namespace quorvel
