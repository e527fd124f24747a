#include "CoreZarnKit/update/UpdateDownloader.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/LocalFileNames.h"
#include "CoreZarnKit/update/UpdatePackageSignature.h"
#include "platform/async/SerialQueue.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/UrlError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <memory>
#include <optional>

namespace czk {

namespace {

const QString kNotHTTP = QStringLiteral("非HTTP响应");
const QString kCannotCreate = QStringLiteral("无法创建下载文件");
const QString kCannotWrite = QStringLiteral("无法写入下载文件");
const QString kInterrupted = QStringLiteral("下载中断，请重试");

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The name with " (n)" before its extension (the text after the last full stop, unless that
// stop is the name's first character).
QString numberedName(const QString &fileName, int n)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return QStringLiteral("%1 (%2)").arg(fileName).arg(n);
    return QStringLiteral("%1 (%2)%3").arg(fileName.left(dot)).arg(n).arg(fileName.mid(dot));
}

// Everything one download shares between the network's thread and its writing queue.
struct Transfer {
    std::unique_ptr<QFile> file;
    QByteArray buffer;
    qint64 received = 0;
    qint64 expected = -1;
    int status = 0;
    std::atomic<bool> writeFailed = false; // set on the queue
    platform::CancelToken stop;
    std::optional<APIError> failure;
    std::function<void(double)> progress;
    platform::SerialQueue queue{QStringLiteral("quorvel.update-download")};

    void report(double fraction) const
    {
        if (progress)
            progress(fraction);
    }
};

// Creates the first free name of the series exclusively, so a file made meanwhile by someone
// else is never opened. Null when no file could be made.
std::unique_ptr<QFile> createExclusively(const QString &folder, const QString &fileName)
{
    for (int n = 0; n < 10000; ++n) {
        auto file = std::make_unique<QFile>(QDir(folder).filePath(n == 0 ? fileName : numberedName(fileName, n)));
        if (file->exists())
            continue;
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (!file->exists())
            return nullptr; // not a clash: the folder refuses
    }
    return nullptr;
}

} // namespace

UpdateDownloader::UpdateDownloader()
{
    m_network.setCookieJar(nullptr);
}

QString UpdateDownloader::defaultDirectory()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads))
        return downloads;
    return QDir::tempPath();
}

QCoro::Task<QByteArray> UpdateDownloader::fetchSignature(QUrl url, platform::CancelToken token)
{
    token.throwIfCancelled();
    if (!isWebAddress(url))
        throw APIError::network(kNotHTTP);
    url.setPath(url.path() + QStringLiteral(".sig"));
    platform::HttpRequest request;
    request.url = url;
    request.setHeader("User-Agent", "Mozilla/5.0");
    request.redirects = platform::RedirectMode::follow;
    request.idleTimeout = std::chrono::seconds(60);
    // A signature is small: a longer answer is cut off rather than read whole.
    const platform::CancelToken stop = token.child();
    auto body = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    request.onData = [body, tooLong, stop](const QByteArray &chunk) {
        body->append(chunk);
        if (body->size() > UpdatePackageSignature::kMaxSignatureBytes) {
            *tooLong = true;
            stop.cancel();
        }
    };
    platform::HttpResponse response;
    try {
        response = co_await platform::exchange(m_network, request, stop);
    } catch (const platform::CancellationError &) {
        if (token.isCancelled() || !*tooLong)
            throw;
        throw APIError::network(kInterrupted);
    } catch (const platform::NetworkError &e) {
        throw APIError::network(APIClient::networkErrorKey(e.code()));
    }
    if (response.status < 200 || response.status > 299)
        throw APIError::http(response.status);
    co_return *body;
}

QString UpdateDownloader::fileNameFor(const QUrl &url)
{
    return LocalFileNames::safeLocalName(url.fileName(), kFallbackName);
}

QString UpdateDownloader::uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!QFile::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(numberedName(fileName, n));
        if (!QFile::exists(candidate))
            return candidate;
    }
}

QCoro::Task<QString> UpdateDownloader::download(QUrl url, QString folder, std::function<void(double)> progress,
                                                platform::CancelToken token)
{
    token.throwIfCancelled();
    if (!isWebAddress(url))
        throw APIError::network(kNotHTTP);
    const QString fileName = fileNameFor(url);

    auto transfer = std::make_shared<Transfer>();
    transfer->progress = std::move(progress);
    // Our own failures (a file that cannot be made) stop the exchange through this token.
    const platform::CancelToken stop = token.child();
    transfer->stop = stop;

    platform::HttpRequest request;
    request.url = url;
    request.setHeader("User-Agent", "Mozilla/5.0");
    request.redirects = platform::RedirectMode::follow;
    request.idleTimeout = std::chrono::seconds(60);
    request.onHead = [transfer, folder, fileName, stop](int status, const platform::HeaderList &headers) {
        transfer->status = status;
        if (status < 200 || status > 299 || transfer->file || transfer->failure)
            return;
        bool ok = false;
        const qint64 length = platform::headerValue(headers, "content-length").value_or(QByteArray()).toLongLong(&ok);
        transfer->expected = ok ? length : -1;
        transfer->file = createExclusively(folder, fileName);
        if (!transfer->file) {
            transfer->failure = APIError::network(kCannotCreate);
            stop.cancel();
            return;
        }
        transfer->queue.async([transfer] { transfer->report(0); });
    };
    request.onData = [transfer](const QByteArray &chunk) {
        if (!transfer->file || transfer->failure)
            return; // a redirect's or a refusal's body
        transfer->buffer.append(chunk);
        transfer->received += chunk.size();
        const qint64 wholeBlocks = transfer->buffer.size() / kBlockSize;
        if (wholeBlocks == 0)
            return;
        // The offset in the package of the buffer's first byte.
        const qint64 start = transfer->received - transfer->buffer.size();
        QByteArray blocks = transfer->buffer.left(wholeBlocks * kBlockSize);
        transfer->buffer.remove(0, wholeBlocks * kBlockSize);
        transfer->queue.async([transfer, blocks = std::move(blocks), start] {
            // A cancelled exchange may still hand over a chunk that was on its way; by the time
            // its write comes up the package may be discarded already (closed on this queue).
            if (!transfer->file->isOpen())
                return;
            for (qint64 at = 0; at < blocks.size() && !transfer->writeFailed; at += kBlockSize) {
                if (transfer->file->write(blocks.constData() + at, kBlockSize) != kBlockSize) {
                    // A full disk or a refused write: the rest of the package is not fetched.
                    transfer->writeFailed = true;
                    transfer->stop.cancel();
                    return;
                }
                if (transfer->expected > 0)
                    transfer->report(std::min(1.0, double(start + at + kBlockSize) / double(transfer->expected)));
            }
        });
    };

    // Whatever happens below, a file that was made and is not handed back goes.
    auto discard = [transfer]() -> QCoro::Task<void> {
        co_await transfer->queue.run([transfer] {
            if (transfer->file) {
                transfer->file->close();
                transfer->file->remove();
            }
        });
    };

    std::exception_ptr failure;
    platform::HttpResponse response;
    try {
        response = co_await platform::exchange(m_network, request, stop);
    } catch (const platform::CancellationError &) {
        if (token.isCancelled())
            failure = std::current_exception();
        else if (transfer->failure)
            failure = std::make_exception_ptr(*transfer->failure);
        else
            failure = std::make_exception_ptr(APIError::network(kInterrupted)); // a write failed
    } catch (const platform::NetworkError &e) {
        // Once the package streams, a lost connection is an interrupted download.
        failure = std::make_exception_ptr(transfer->file ? APIError::network(kInterrupted)
                                                         : APIError::network(APIClient::networkErrorKey(e.code())));
    }
    if (failure) {
        co_await discard();
        std::rethrow_exception(failure);
    }
    if (response.status < 200 || response.status > 299) {
        co_await discard();
        throw APIError::http(response.status);
    }
    if (!transfer->file) {
        // A 2xx answer whose head never came through (no body at all): an empty package file.
        transfer->file = createExclusively(folder, fileName);
        if (!transfer->file)
            throw APIError::network(kCannotCreate);
        transfer->report(0);
    }
    const bool written = co_await transfer->queue.run([transfer] {
        if (transfer->writeFailed)
            return false;
        const QByteArray rest = std::exchange(transfer->buffer, QByteArray());
        if (!rest.isEmpty() && transfer->file->write(rest) != rest.size())
            return false;
        if (!transfer->file->flush())
            return false;
        transfer->report(1);
        transfer->file->close();
        return true;
    });
    if (!written) {
        co_await discard();
        throw APIError::network(kInterrupted);
    }
    co_return transfer->file->fileName();
}

} // namespace czk
