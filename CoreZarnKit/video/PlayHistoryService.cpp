/*
 * Reads and writes a file's play position at one address, files/history: a GET asks for one
 * record, a POST form stores a new time. Pick code and category together select the record in both
 * calls.
 */
#include "CoreZarnKit/video/PlayHistoryService.h"

#include "CoreZarnKit/video/VideoJson.h"

namespace czk {

PlayHistoryService::PlayHistoryService(APIClient &client) : m_client(client) {}

QCoro::Task<std::optional<qint64>> PlayHistoryService::fetch(QString pickCode, qint64 category, platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/history");
    const auto envelope = co_await m_client.request<nlohmann::json>(
        Endpoint::get(url, {{QStringLiteral("pick_code"), pickCode},
                            {QStringLiteral("fetch"), QStringLiteral("one")},
                            {QStringLiteral("category"), QString::number(category)}}),
        token);
    // Must come before the data is looked at, or a refusal would pass for "no position kept".
    envelope.ensureSuccess();
    // An accepted answer whose data is missing or is no object, such as an empty array, means
    // there is no position; it is not an error.
    if (!envelope.data || !envelope.data->is_object())
        co_return std::nullopt;
    co_return videojson::lenientInt(*envelope.data, "time");
}

QCoro::Task<void> PlayHistoryService::update(QString pickCode, qint64 time, qint64 category, platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/history");
    const auto envelope = co_await m_client.request<EmptyData>(
        Endpoint::post(url, {},
                       QMap<QString, QString>{{QStringLiteral("op"), QStringLiteral("update")},
                                              {QStringLiteral("pick_code"), pickCode},
                                              {QStringLiteral("time"), QString::number(time)},
                                              {QStringLiteral("category"), QString::number(category)}}),
        token);
    // The answer carries nothing to return, so this check is the only way a caller learns that the
    // position was refused.
    envelope.ensureSuccess();
}

} // namespace czk
