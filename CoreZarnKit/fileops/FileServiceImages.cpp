// The image operations of the file service: preview addresses, live-photo videos, EXIF.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/ebook/ZipArchive.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QNetworkCookie>

namespace czk {

namespace {

// Both preview calls build their request here, so they ask for the same thing and differ only in
// how they read the answer.
Endpoint imageEndpoint(const FileService &service, const QString &pickCode)
{
    return Endpoint::get(service.webAPIURL(QStringLiteral("files/image")),
                         {{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("format"), QStringLiteral("json")}});
}

} // namespace

QCoro::Task<ImagePreviewInfo> FileService::imagePreview(QString pickCode)
{
    const auto envelope = co_await m_client.request<ImagePreviewInfo>(imageEndpoint(*this, pickCode));
    co_return envelope.unwrap();
}

// The cookies come from the raw response, so this goes through send and decodes the wrapper
// itself, where imagePreview leaves that to the envelope.
QCoro::Task<FileService::ImagePreviewWithCookies> FileService::imagePreviewWithCookies(QString pickCode)
{
    const auto response = co_await m_client.send(imageEndpoint(*this, pickCode));

    // The answer's wrapper: three optional members, each of its own type or the whole fails.
    std::optional<QString> error;
    std::optional<ImagePreviewInfo> data;
    try {
        const auto v = strict::parseBody(response.body);
        strict::requireObject(v, "answer");
        // The value is dropped; the read is there for its type check. Whether the call succeeds
        // depends on data being present, not on state.
        strict::optionalBool(v, "state");
        error = strict::optionalString(v, "error");
        if (const auto *payload = strict::optionalMember(v, "data"))
            data = ImagePreviewInfo::decode(*payload);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    // The service's own error text comes first, and the localized text stands in when error is
    // absent. An error that arrives next to data is ignored.
    if (!data)
        throw APIError::server(0, error ? *error : AppLanguageBundle::localized(QStringLiteral("获取图片信息失败")));

    ImagePreviewWithCookies result{*data, {}};
    // A response without an address still returns the preview, with no cookies.
    if (!response.url.isEmpty()) {
        for (const auto &cookie : response.setCookies())
            result.cookies.insert(QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()));
    }
    co_return result;
}

// Returns the first video in the order of entryNames. A package that cannot be read and one
// without a video both give nullopt, so the caller cannot tell them apart.
std::optional<QByteArray> FileService::livePhotoVideoData(const QByteArray &package)
{
    try {
        const ZipArchive archive(package);
        for (const auto &name : archive.entryNames()) {
            // Lower case serves the test alone, so "IMG_1.MOV" matches; the entry is then fetched
            // under its original name.
            const QString lower = name.toLower();
            if (lower.endsWith(QLatin1String(".mov")) || lower.endsWith(QLatin1String(".mp4")))
                return archive.data(name);
        }
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

QCoro::Task<PhotoExifInfo> FileService::photoExif(QString fileId, std::optional<QString> sha1)
{
    QMap<QString, QString> query{{QStringLiteral("file_id"), fileId}, {QStringLiteral("format"), QStringLiteral("json")}};
    // An empty hash counts as a missing one, so file_sha1 is not sent blank.
    if (sha1 && !sha1->isEmpty())
        query.insert(QStringLiteral("file_sha1"), *sha1);
    const auto envelope =
        co_await m_client.request<PhotoExifInfo>(Endpoint::get(webAPIURL(QStringLiteral("photo/photoexif")), query));
    co_return envelope.unwrap();
}

} // namespace czk
