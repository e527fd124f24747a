/*
 * Downloads a cloud file into memory and turns it into text. `fetch` wraps `download` for
 * previews: it checks that there is something to ask for, then turns an oversized body or an
 * exception into a toast. `download` itself reports the size through its out parameter and lets
 * errors through.
 */
#include "Quorvel/features/files/model/FilesFileText.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "platform/net/HttpExchange.h"

#include <QStringDecoder>

namespace quorvel {

namespace {

// Text of UTF-8 bytes, else of GB 18030 bytes, else nothing.
std::optional<QString> decodeText(const QByteArray &bytes)
{
    // The order matters: UTF-8 is strict enough to reject most other text, while GB 18030 could
    // read UTF-8 bytes as wrong characters. The bytes D6 D0 fail as UTF-8, since D0 cannot follow
    // D6, and then decode as one GB 18030 character.
    for (const auto encoding : {"UTF-8", "GB18030"}) {
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // for a next call.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QString>> FilesFileText::download(QString pickCode, bool *tooLarge)
{
    FilesViewModel &pane = m_pane;
    QPointer<FilesViewModel> self(&pane);
    std::shared_ptr<czk::DownloadAddressSource> source = m_addressSource();
    const czk::DownloadInfo info = co_await source->downloadInfo(pickCode);
    if (!self)
        co_return std::nullopt;
    czk::URLRequest prepared;
    prepared.url = info.url;
    prepared.timeoutInterval = 60;
    source->applyHeaders(prepared, info.cdnCookies);
    platform::HttpRequest request;
    request.url = info.url;
    request.headers = prepared.headers;
    request.idleTimeout = std::chrono::seconds(60);
    request.redirects = platform::RedirectMode::follow;
    // Read at most kMaxBytes; a longer body stops the exchange.
    auto body = std::make_shared<QByteArray>();
    // Shared, because both the data callback and this coroutine use the buffer and the flag.
    auto exceeded = std::make_shared<bool>(false);
    // A child token, so an oversized body cancels this one download and not the pane's other work.
    platform::CancelToken token = pane.m_lifetime.child();
    request.onData = [body, exceeded, token](const QByteArray &piece) {
        if (*exceeded)
            return;
        // Checked before appending, so the buffer never passes the limit: exactly 33554432 bytes
        // are accepted, one more stops the download.
        if (body->size() + piece.size() > kMaxBytes) {
            *exceeded = true;
            token.cancel();
            return;
        }
        body->append(piece);
    };
    platform::HttpResponse response;
    try {
        response = co_await platform::exchange(m_network(), std::move(request), token);
    } catch (...) {
        // An exception after our own cancellation is the expected end of an oversized download;
        // any other goes to the caller.
        if (!*exceeded)
            throw;
    }
    if (*exceeded) {
        *tooLarge = true;
        co_return std::nullopt;
    }
    if (response.status < 200 || response.status > 299)
        throw czk::APIError::http(response.status);
    co_return decodeText(*body);
}

QCoro::Task<std::optional<QString>> FilesFileText::fetch(czk::FileItem item)
{
    FilesViewModel &pane = m_pane;
    if (!item.pickCode || item.pickCode->isEmpty() || !pane.services())
        co_return std::nullopt;
    QPointer<FilesViewModel> self(&pane);
    std::exception_ptr failure;
    std::optional<QString> text;
    bool tooLarge = false;
    try {
        text = co_await download(*item.pickCode, &tooLarge);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before any use of `pane`, a plain reference that dangles once the pane is gone.
    if (!self)
        co_return std::nullopt;
    if (tooLarge) {
        pane.showToast(UiText::key(QStringLiteral("打开预览失败：")).followedBy(UiText::key(QStringLiteral("文件过大"))),
                       true);
        co_return std::nullopt;
    }
    if (failure) {
        pane.showPrefixedError(QStringLiteral("打开预览失败："), failure);
        co_return std::nullopt;
    }
    co_return text;
}

} // namespace quorvel
