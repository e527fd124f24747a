/*
 * Talks to the service's log of recent operations: it builds each call's query or form, sends it
 * through one shared coroutine and turns the answer into records. The reading calls take the log
 * key, wait for the data, decode it strictly and convert it to a page, a list of items or a flag.
 * The writing calls end after the wait, as a refused answer already throws there and their data is
 * not looked at. Paging positions and cursors are the caller's to keep.
 */
#include "CoreZarnKit/fileops/RecentOperationsService.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/fileops/RecentOperationWire.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <algorithm>

namespace czk {

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

// An out-of-range limit is adjusted, not refused: 0 or -5 becomes 1, and 500 becomes 100.
QString clampedLimit(qint64 limit)
{
    return number(std::clamp(limit, RecentOperationsService::kMinLimit, RecentOperationsService::kMaxLimit));
}

// Decodes a data object with the record's strict reader; a shape it does not take is the
// API client's decoding error.
template<typename Record>
std::optional<Record> decodeData(const APIClient &client, const std::optional<nlohmann::json> &data,
                                 const QString &key)
{
    // Absent data is no error here; the callers turn it into an empty page, empty items or false.
    if (!data)
        return std::nullopt;
    try {
        return Record::decode(*data);
    } catch (const JsonDecodingError &e) {
        // The reader's message is logged with the endpoint's key and then carried by an APIError,
        // so callers need not know the JSON exception. Exceptions of other types pass through
        // unchanged.
        const QString description = QString::fromUtf8(e.what());
        client.log().error(QStringLiteral("解码失败 %{public}s: %{public}s"), key, description);
        throw APIError::decoding(description);
    }
}

} // namespace

QString RecentOperationsService::address(const QString &path) const
{
    return m_client.clientInfo().lifeURL(path, m_client.hosts());
}

// The endpoint and token are taken by value, so they live in the coroutine's frame while it is
// suspended and do not depend on the caller's variables.
QCoro::Task<std::optional<nlohmann::json>> RecentOperationsService::call(Endpoint endpoint,
                                                                         platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<nlohmann::json>(std::move(endpoint), std::move(token));
    // Runs before the data is handed out, so the data of a refused call is not decoded by a
    // caller.
    envelope.ensureSuccess();
    co_return envelope.data;
}

QCoro::Task<RecentOperationsPage> RecentOperationsService::fetchOperations(qint64 startTime, qint64 endTime,
                                                                           qint64 start, qint64 limit,
                                                                           std::optional<QString> lastData,
                                                                           qint64 operationType,
                                                                           platform::CancelToken token)
{
    QMap<QString, QString> query{
        {QStringLiteral("start_time"), number(startTime)},
        {QStringLiteral("end_time"), number(endTime)},
        {QStringLiteral("start"), number(start)},
        {QStringLiteral("limit"), clampedLimit(limit)},
        {QStringLiteral("operation_type"), number(operationType)},
    };
    if (lastData && !lastData->isEmpty())
        query.insert(QStringLiteral("last_data"), *lastData);
    Endpoint endpoint = Endpoint::get(address(QStringLiteral("life/recent_operations")), query);
    // The service may be gone when the answer comes (its screen closed): after the wait only the
    // client, which outlives every screen, is used.
    APIClient &client = m_client;
    // The key must be taken before the endpoint is moved into the call; decodeData needs it after
    // the wait.
    const QString key = client.logKey(endpoint);
    const auto data = co_await call(std::move(endpoint), std::move(token));
    co_return recentops::toPage(decodeData<recentops::RawData>(client, data, key));
}

QCoro::Task<RecentOperationsService::Items> RecentOperationsService::fetchItems(QString date, QString behaviorType,
                                                                                qint64 start, qint64 limit,
                                                                                platform::CancelToken token)
{
    const QMap<QString, QString> query{
        {QStringLiteral("date"), date},
        {QStringLiteral("behavior_type"), behaviorType},
        {QStringLiteral("start"), number(start)},
        {QStringLiteral("limit"), clampedLimit(limit)},
    };
    Endpoint endpoint = Endpoint::get(address(QStringLiteral("life/recent_operation_items")), query);
    // Bound before the wait, as in fetchOperations, so that nothing after it goes through `this`.
    APIClient &client = m_client;
    const QString key = client.logKey(endpoint);
    const auto data = co_await call(std::move(endpoint), std::move(token));
    const auto raw = decodeData<recentops::ItemsData>(client, data, key);
    Items result;
    if (!raw)
        co_return result;
    if (raw->list) {
        for (const auto &item : *raw->list)
            result.items.append(recentops::toItem(item));
    }
    // Set after the loop because the item count is the fallback. If a group has 50 files and a
    // page of 20 comes without a count, the total is 20, the size of that page.
    result.total = raw->count ? raw->count->value : result.items.size();
    co_return result;
}

QByteArray RecentOperationsService::deleteData(const QList<DeleteEntry> &entries)
{
    try {
        nlohmann::json array = nlohmann::json::array();
        for (const auto &entry : entries) {
            // Each inner pair starts with a string, so nlohmann/json builds an object from the
            // braces, giving for example [{"behavior_type":"browse_image","relation_id":"12"}].
            array.push_back({{"behavior_type", entry.behaviorType.toStdString()},
                             {"relation_id", entry.relationId.toStdString()}});
        }
        return QByteArray::fromStdString(array.dump());
    } catch (const nlohmann::json::exception &) {
        return QByteArrayLiteral("[]");
    }
}

QCoro::Task<void> RecentOperationsService::deleteEntries(QList<DeleteEntry> entries, std::optional<QString> lastData,
                                                         platform::CancelToken token)
{
    entries.removeIf([](const DeleteEntry &entry) { return entry.behaviorType.isEmpty() || entry.relationId.isEmpty(); });
    // Without this return, a list emptied by the filter would be sent as "[]".
    if (entries.isEmpty())
        co_return;
    QMap<QString, QString> form{{QStringLiteral("delete_data"), QString::fromUtf8(deleteData(entries))}};
    if (lastData && !lastData->isEmpty())
        form.insert(QStringLiteral("last_data"), *lastData);
    co_await call(Endpoint::post(address(QStringLiteral("life/recent_operations_del")), {}, form), std::move(token));
}

// A normal return means the service accepted the call. Nothing local changes, so a page loaded
// earlier still holds its old groups.
QCoro::Task<void> RecentOperationsService::clear(qint64 tabType, platform::CancelToken token)
{
    const QMap<QString, QString> form{{QStringLiteral("tab_type"), number(tabType)}};
    co_await call(Endpoint::post(address(QStringLiteral("life/recent_operations_clear")), {}, form), std::move(token));
}

QCoro::Task<bool> RecentOperationsService::fetchRecordingOption(platform::CancelToken token)
{
    Endpoint endpoint = Endpoint::get(address(QStringLiteral("calendar/recent_operations_getoption")));
    APIClient &client = m_client;
    const QString key = client.logKey(endpoint);
    const auto data = co_await call(std::move(endpoint), std::move(token));
    const auto option = decodeData<recentops::OptionData>(client, data, key);
    // Only an explicit 1 reads as on. Missing data, a missing member or another value gives false,
    // so false can also mean that the service did not say.
    co_return option && option->openLife && option->openLife->value == 1;
}

QCoro::Task<void> RecentOperationsService::setRecordingOption(bool on, platform::CancelToken token)
{
    const QMap<QString, QString> form{{QStringLiteral("open_life"), formFlag(on)}};
    co_await call(Endpoint::post(address(QStringLiteral("calendar/recent_operations_setoption")), {}, form),
                  std::move(token));
}

} // namespace czk
