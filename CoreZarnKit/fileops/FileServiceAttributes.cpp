// The operations of the file service on attributes, properties and duplicates.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/fileops/FileOperationAnswers.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {
using Form = QMap<QString, QString>;
} // namespace

QCoro::Task<void> FileService::setStarred(QStringList ids, bool star)
{
    const Form form{{QStringLiteral("file_id"), ids.join(u',')}, {QStringLiteral("star"), formFlag(star)}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/star")), {}, form));
}

QCoro::Task<void> FileService::setTop(QStringList ids, bool top)
{
    const Form form{{QStringLiteral("file_id"), ids.join(u',')}, {QStringLiteral("top"), formFlag(top)}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/top")), {}, form));
}

QCoro::Task<void> FileService::setScore(QString fileId, qint64 score)
{
    const Form form{{QStringLiteral("file_id"), fileId}, {QStringLiteral("score"), QString::number(score)}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/score")), {}, form));
}

QCoro::Task<void> FileService::setDescription(QString fileId, QString text)
{
    const Form form{{QStringLiteral("fid"), fileId}, {QStringLiteral("file_desc"), text}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/edit")), {}, form));
}

QCoro::Task<QString> FileService::fetchDescription(QString fileId)
{
    const auto response = co_await m_client.send(Endpoint::get(
        webAPIURL(QStringLiteral("files/desc")),
        {{QStringLiteral("file_id"), fileId}, {QStringLiteral("format"), QStringLiteral("json")}}));
    try {
        co_return answers::DescriptionResponse::decode(strict::parseBody(response.body)).desc.value_or(QString());
    } catch (const JsonDecodingError &) {
        co_return QString();
    }
}

QCoro::Task<void> FileService::setShowPlayLength(QString fileId, bool show)
{
    const Form form{{QStringLiteral("fid"), fileId}, {QStringLiteral("show_play_long"), formFlag(show)}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/edit")), {}, form));
}

QCoro::Task<void> FileService::setCover(QString fileId, QString coverFileId)
{
    const Form form{{QStringLiteral("fid"), fileId}, {QStringLiteral("fid_cover"), coverFileId}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/edit")), {}, form));
}

QCoro::Task<FileService::CoverDisplayResult> FileService::setCoverDisplay(QStringList ids, bool show)
{
    const Form form{{QStringLiteral("file_id"), ids.join(u',')}, {QStringLiteral("show"), formFlag(show)}};
    const auto envelope =
        co_await m_client.request<answers::CoverData>(Endpoint::post(webAPIURL(QStringLiteral("files/cover")), {}, form));
    envelope.ensureSuccess();
    co_return answers::coverDisplayResult(envelope.data);
}

QCoro::Task<QMap<QString, qint64>> FileService::folderPlayLengths(QStringList folderIds)
{
    if (folderIds.isEmpty())
        co_return {};
    const auto session = m_client.sessionStore().session();
    const Form form{
        {QStringLiteral("user_id"), session ? QString::number(session->userId) : QStringLiteral("0")},
        {QStringLiteral("folder_ids"), folderIds.join(u',')},
    };
    const QString url = QStringLiteral("https://") + m_client.hosts().auxiliary + QStringLiteral("/getFolderPlaylong");
    const auto response = co_await m_client.send(Endpoint::post(url, {}, form));
    const nlohmann::json body = strict::parseBody(response.body);
    // An answer that only refuses would read as no durations at all.
    ensureNotRefused(body);
    const auto answer = answers::FolderPlayLengthResponse::decode(body);
    co_return answer.data.value_or(QMap<QString, qint64>());
}

QCoro::Task<FileProperties> FileService::fetchProperties(QString fileId, bool isFolder)
{
    const QMap<QString, QString> query{
        {isFolder ? QStringLiteral("cid") : QStringLiteral("fid"), fileId},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    const auto response = co_await m_client.send(Endpoint::get(webAPIURL(QStringLiteral("category/get")), query));
    const nlohmann::json body = strict::parseBody(response.body);
    // The properties answer has no state of its own; one that carries a false state is a
    // refusal, not a file without properties.
    ensureNotRefused(body);
    const auto answer = answers::PropertiesResponse::decode(body);
    co_return answers::fileProperties(answer, m_client.languageCookie());
}

QCoro::Task<QList<DuplicateFile>> FileService::fetchDuplicates(QString fileId)
{
    const auto envelope = co_await m_client.request<QList<DuplicateFile>>(
        Endpoint::get(webAPIURL(QStringLiteral("files/get_repeat_sha")), {{QStringLiteral("file_id"), fileId}}));
    co_return envelope.unwrap();
}

} // namespace czk
