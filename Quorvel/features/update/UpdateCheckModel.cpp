/*
 * Runs the version check and the package download as coroutines and turns their outcomes into the
 * state the window reads. check() goes through runCheck() to setPhase(); startDownload() goes
 * through runDownload() to openVerified(), which deletes or hands over the saved file. The model
 * may be destroyed, or the work replaced, during any wait, so after each result arrives the
 * coroutines test a QPointer and a token, and for checks a generation number, before they touch a
 * member.
 */
#include "Quorvel/features/update/UpdateCheckModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/update/UpdatePackageSignature.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QFile>
#include <QPointer>

#include <sys/xattr.h>

#include <cmath>

namespace quorvel {

namespace {

// The error's user text, or `fallback` for anything that is not an API error; made when shown.
UiText userText(const std::exception_ptr &error, const char *fallback)
{
    // An exception_ptr reveals its type only by being rethrown. It must not be null, so callers
    // test it first.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        // The error is captured by copy because the text is composed later, when this exception
        // object may be gone.
        return UiText::composed([e] { return e.userMessage(); });
    } catch (...) {
        return UiText::key(fallback);
    }
}

// Cancellation arrives in two forms: the platform's own exception, or an API error of the
// cancelled kind.
bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::CancellationError &) {
        return true;
    } catch (const czk::APIError &e) {
        return e.kind() == czk::APIError::Case::cancelled;
    } catch (...) {
        return false;
    }
}

// Marks a saved file with the address it was downloaded from, as browsers do.
bool markOrigin(const QString &path, const QUrl &origin)
{
    const QByteArray file = QFile::encodeName(path);
    // The attribute gets the percent-encoded form, so a space in the address is stored as %20. The
    // call fails, and the result is false, where the file system takes no user attributes.
    const QByteArray value = origin.toString(QUrl::FullyEncoded).toUtf8();
    return ::setxattr(file.constData(), "user.xdg.origin.url", value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

UpdateCheckModel::UpdateCheckModel(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)),
      m_currentVersion(m_deps.currentVersion.isEmpty() ? QStringLiteral("-") : m_deps.currentVersion)
{
    // The failure texts are looked up on reading, so announcing a change is enough to make the
    // window fetch them in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit phaseChanged();
        emit downloadChanged();
    });
}

UpdateCheckModel::~UpdateCheckModel()
{
    // Coroutines hold their own copies of the tokens and can outlast the model, so they still see
    // this cancellation.
    m_lifetime.cancel();
}

int UpdateCheckModel::percentOf(double fraction)
{
    // The finite test comes first because clamp would let a NaN through to the rounding. 1.7 gives
    // 100, -0.2 gives 0 and NaN gives 0.
    return std::isfinite(fraction) ? int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) : 0;
}

void UpdateCheckModel::setPhase(Phase phase, std::optional<czk::UpdateInfo> info, UiText failure)
{
    m_phase = phase;
    // During a new check the previous result's info stays, so version, notes and canDownload do
    // not vanish meanwhile. The other phases replace it, and upToDate and failed clear it.
    if (phase != Phase::checking)
        m_info = std::move(info);
    m_failureText = std::move(failure);
    emit phaseChanged();
}

void UpdateCheckModel::setDownload(DownloadState state, double fraction, UiText failure)
{
    m_downloadState = state;
    m_fraction = fraction;
    m_downloadFailure = std::move(failure);
    // The rejection belongs to a finished download, so any other state clears it. All fields are
    // set before the signal, so readers see them together.
    if (state != DownloadState::done)
        m_packageRejected = false;
    emit downloadChanged();
}

void UpdateCheckModel::check()
{
    setPhase(Phase::checking);
    // The task is not kept: a QCoro task starts at once and runs on without its handle.
    runCheck();
}

QCoro::Task<void> UpdateCheckModel::runCheck()
{
    // Overlapping checks: the latest started one decides.
    const qint64 generation = ++m_checkGeneration;
    // Copied into the coroutine, as the model may be gone when the wait ends. With two quick
    // checks numbered 1 and 2, the first answer finds m_checkGeneration at 2 and is dropped,
    // whichever comes in first.
    QPointer<UpdateCheckModel> self(this);
    const platform::CancelToken lifetime = m_lifetime;
    std::optional<czk::UpdateInfo> info;
    std::exception_ptr error;
    try {
        // Without a checker the check ends like a failed request, in Phase::failed, instead of
        // calling through null.
        if (!m_deps.checker)
            throw platform::CancellationError();
        info = co_await m_deps.checker->checkForUpdate();
    } catch (...) {
        error = std::current_exception();
    }
    // self has to be tested first, since m_checkGeneration is a member of the model.
    if (!self || lifetime.isCancelled() || generation != m_checkGeneration)
        co_return;
    if (error)
        setPhase(Phase::failed, std::nullopt, userText(error, "检查失败，请稍后再试"));
    else if (info)
        setPhase(Phase::available, std::move(info));
    else
        setPhase(Phase::upToDate);
}

void UpdateCheckModel::startDownload()
{
    if (m_downloadState == DownloadState::downloading || !m_info || !m_info->downloadURL)
        return;
    setDownload(DownloadState::downloading, 0);
    // An earlier download may be done while its signature is still being fetched. Cancelling its
    // token makes that coroutine stop before it opens anything. After done or failed, a new start
    // is allowed.
    m_download.cancel();
    m_download = m_lifetime.child();
    // The address is passed by value, because a later check may replace m_info while the download
    // runs.
    runDownload(*m_info->downloadURL, m_download);
}

void UpdateCheckModel::cancelDownload()
{
    // Cancelled before the state changes, so the coroutine finds its token cancelled when it
    // resumes and leaves the idle state alone.
    m_download.cancel();
    setDownload(DownloadState::idle);
}

void UpdateCheckModel::handleProgress(double fraction)
{
    // From the download's writing thread; applied on ours while the download still runs.
    QMetaObject::invokeMethod(
        this,
        [this, fraction, token = m_download] {
            // A queued fraction can arrive late: a 0.9 delivered after the download finished at 1
            // would otherwise put the state back to downloading.
            if (!token.isCancelled() && m_downloadState == DownloadState::downloading)
                setDownload(DownloadState::downloading, fraction);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> UpdateCheckModel::runDownload(QUrl url, platform::CancelToken token)
{
    QPointer<UpdateCheckModel> self(this);
    const QString folder = m_deps.downloadFolder.isEmpty() ? czk::UpdateDownloader::defaultDirectory() : m_deps.downloadFolder;
    QString path;
    std::exception_ptr error;
    try {
        path = co_await m_downloader.download(url, folder, [self](double fraction) {
            if (self)
                self->handleProgress(fraction);
        }, token);
    } catch (...) {
        error = std::current_exception();
    }
    // Tested before the error, so whatever a cancelled download ended with is not shown as a
    // failure.
    if (!self || token.isCancelled())
        co_return;
    if (error) {
        if (!isCancellation(error))
            setDownload(DownloadState::failed, 0, userText(error, "下载失败，请重试"));
        co_return;
    }
    // Stored before the signal, so a reader reacting to done finds the path. Done means saved; the
    // signature is checked after it.
    m_downloadedPath = path;
    setDownload(DownloadState::done, 1);
    co_await openVerified(path, url, token);
}

QCoro::Task<void> UpdateCheckModel::openVerified(QString path, QUrl url, platform::CancelToken token)
{
    QPointer<UpdateCheckModel> self(this);
    QByteArray signature;
    try {
        signature = co_await m_downloader.fetchSignature(url, token);
    } catch (...) {
        platform::logCaught("UpdateCheckModel：下载签名");
        // No signature to be had counts as a bad one.
    }
    if (!self || token.isCancelled())
        co_return;
    const std::optional<QByteArray> key = m_deps.trustedKey ? m_deps.trustedKey : czk::UpdatePackageSignature::trustedKey();
    // The key is tested first because it is dereferenced in the same condition. With no key
    // nothing can be verified, and the package is deleted just as with a bad signature. The state
    // stays done, with packageRejected set beside it.
    if (!key || !czk::UpdatePackageSignature::verify(path, signature, *key)) {
        QFile::remove(path);
        m_packageRejected = true;
        emit downloadChanged();
        co_return;
    }
    // Unmarked, the package stays where it was saved and is not opened.
    if (markOrigin(path, url) && m_deps.openPackage)
        m_deps.openPackage(path);
}

void UpdateCheckModel::skipShownVersion()
{
    // Does nothing when no version is shown or no store was given.
    if (m_info && m_deps.defaults)
        skip(*m_deps.defaults, m_info->latestString);
}

void UpdateCheckModel::skip(platform::UserDefaults &defaults, const QString &version)
{
    // There is one stored value, so skipping "2.1" after "2.0" means "2.0" is no longer skipped.
    kSkippedVersion.write(defaults, version);
}

// Compares the exact text, without reading it as numbers: a stored "1.2" does not skip "1.2.0".
bool UpdateCheckModel::isSkipped(platform::UserDefaults &defaults, const QString &version)
{
    // None stored skips no version, not even an empty one.
    return kSkippedVersion.value(defaults) == version;
}

} // namespace quorvel
