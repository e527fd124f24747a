/*
 * Talks to the service's archive extraction calls: the from_json functions turn each answer's data
 * into a small payload struct, and the ExtractService coroutines build the form or query, await
 * the client and map that payload to the caller's type. Payload members stay optional so that each
 * call decides for itself whether an absent value is an error, a default or an empty result. No
 * state is kept between calls: the pick code ties pushing, polling, listing and downloading to one
 * archive, and the id from addExtract ties progress and cancelling to one task.
 */
#include "CoreZarnKit/archive/ExtractService.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// The payloads of the calls. Every key is optional; integers are read leniently, texts and
// flags strictly (a mistyped one makes the payload undecodable, which the envelope reads as
// no payload).
std::optional<qint64> flexibleInteger(const nlohmann::json &object, const char *key)
{
    if (auto value = decodeOptionalMember<FlexibleInt>(object, key))
        return value->value;
    return std::nullopt;
}

struct PushData {
    std::optional<qint64> unzip_status;
};
// nlohmann/json finds this overload by argument-dependent lookup, so each from_json here has to
// stay in the namespace of its payload struct.
void from_json(const nlohmann::json &json, PushData &out)
{
    strict::requireObject(json, "data");
    out.unzip_status = flexibleInteger(json, "unzip_status");
}

struct StatusData {
    struct Status {
        std::optional<qint64> unzip_status;
        std::optional<qint64> progress;
    };
    std::optional<Status> extract_status;
};
void from_json(const nlohmann::json &json, StatusData &out)
{
    strict::requireObject(json, "data");
    // A missing extract_status leaves the optional empty, which fetchStatus treats as an error; an
    // object without the two numbers still counts as present.
    if (const auto *status = strict::optionalMember(json, "extract_status")) {
        strict::requireObject(*status, "extract_status");
        out.extract_status = StatusData::Status{flexibleInteger(*status, "unzip_status"),
                                                flexibleInteger(*status, "progress")};
    }
}

struct ListingData {
    QList<ExtractEntry> list;
    std::optional<QString> has_file;
    std::optional<QString> next_marker;
    QStringList paths;
};
void from_json(const nlohmann::json &json, ListingData &out)
{
    strict::requireObject(json, "data");
    if (const auto *list = strict::optionalMember(json, "list")) {
        if (!list->is_array())
            throw JsonDecodingError("member \"list\" is not an array");
        for (const auto &item : *list) {
            strict::requireObject(item, "list item");
            ExtractEntry entry;
            entry.fileName = strict::optionalString(item, "file_name").value_or(QString());
            entry.size = flexibleInteger(item, "size").value_or(0);
            entry.ico = strict::optionalString(item, "ico").value_or(QString());
            const auto category = flexibleInteger(item, "file_category");
            // Only category 0 marks a folder; an absent category makes the entry a file. An item
            // with file_name "a" and file_category 0 gets the id "d/a", with file_category 1 or
            // none "f/a".
            entry.isFolder = category && *category == 0;
            out.list.append(entry);
        }
    }
    out.has_file = strict::optionalString(json, "has_file");
    out.next_marker = strict::optionalString(json, "next_marker");
    if (const auto *paths = strict::optionalMember(json, "paths")) {
        if (!paths->is_array())
            throw JsonDecodingError("member \"paths\" is not an array");
        for (const auto &node : *paths) {
            strict::requireObject(node, "paths item");
            // A level without a name is skipped, so paths can be shorter than the service's array:
            // a, an unnamed node and b give [a, b].
            if (auto name = strict::optionalString(node, "file_name"))
                out.paths << *name;
        }
    }
}

struct FolderFilesData {
    QList<ExtractSubEntry> entries;
};
void from_json(const nlohmann::json &json, FolderFilesData &out)
{
    // This call's data is the array itself, not an object that contains one.
    if (!json.is_array())
        throw JsonDecodingError("data is not an array");
    for (const auto &item : json) {
        strict::requireObject(item, "data item");
        out.entries.append(ExtractSubEntry{strict::optionalString(item, "fn").value_or(QString()),
                                           flexibleInteger(item, "si").value_or(0),
                                           strict::optionalString(item, "pt").value_or(QString())});
    }
}

struct LimitData {
    std::optional<bool> limit_state;
};
void from_json(const nlohmann::json &json, LimitData &out)
{
    strict::requireObject(json, "data");
    out.limit_state = strict::optionalBool(json, "limit_state");
}

struct AddData {
    std::optional<QString> extract_id;
};
void from_json(const nlohmann::json &json, AddData &out)
{
    strict::requireObject(json, "data");
    if (auto id = decodeOptionalMember<FlexibleString>(json, "extract_id"))
        out.extract_id = id->value;
}

struct ProgressData {
    std::optional<qint64> percent;
};
void from_json(const nlohmann::json &json, ProgressData &out)
{
    strict::requireObject(json, "data");
    out.percent = flexibleInteger(json, "percent");
}

struct CancelData {
    std::optional<bool> cancel_statue;
};
void from_json(const nlohmann::json &json, CancelData &out)
{
    strict::requireObject(json, "data");
    out.cancel_statue = strict::optionalBool(json, "cancel_statue");
}

struct AddressData {
    std::optional<QString> url;
};
void from_json(const nlohmann::json &json, AddressData &out)
{
    strict::requireObject(json, "data");
    out.url = strict::optionalString(json, "url");
}

// An answer without the value the call needs.
template<typename T>
APIError missingValue(const APIEnvelope<T> &envelope)
{
    // Code and message are passed on as they came, even when the envelope's state is true and only
    // the value is absent.
    return APIError::businessFailure(envelope.code, envelope.message);
}

} // namespace

QString ExtractService::url(const QString &path) const
{
    // The path comes without a leading slash, as one is added here. The client is asked for the
    // host on every call, so no address is kept between calls.
    return QStringLiteral("https://") + m_client.hosts().webAPI + QLatin1Char('/') + path;
}

// The arguments are taken by value: the copies live in the coroutine frame and stay valid across
// co_await even when the caller's temporaries are gone.
QCoro::Task<UnzipStatus> ExtractService::pushExtract(QString pickCode, std::optional<QString> password,
                                                     platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("pick_code"), pickCode}};
    if (password && !password->isEmpty())
        form.insert(QStringLiteral("secret"), *password);
    const auto envelope = co_await m_client.request<PushData>(
        Endpoint::post(url(QStringLiteral("files/push_extract")), {}, form), token);
    // Data without unzip_status is an error here, whereas fetchStatus hands the absent number to
    // unzipStatusOfAnswer.
    if (!envelope.data || !envelope.data->unzip_status)
        throw missingValue(envelope);
    co_return unzipStatusOfAnswer(envelope.data->unzip_status);
}

QCoro::Task<ExtractService::Status> ExtractService::fetchStatus(QString pickCode, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<StatusData>(
        Endpoint::get(url(QStringLiteral("files/push_extract")), {{QStringLiteral("pick_code"), pickCode}}), token);
    if (!envelope.data || !envelope.data->extract_status)
        throw missingValue(envelope);
    const auto &status = *envelope.data->extract_status;
    co_return Status{unzipStatusOfAnswer(status.unzip_status), status.progress.value_or(0)};
}

QCoro::Task<ExtractInfoPage> ExtractService::fetchPage(QString pickCode, qint64 pageCount, QString nextMarker,
                                                       std::optional<QString> fileName,
                                                       std::optional<QString> paths, platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("pick_code"), pickCode},
                                 {QStringLiteral("page_count"), QString::number(pageCount)},
                                 {QStringLiteral("format"), QStringLiteral("json")}};
    // Empty values are left out of the query instead of being sent as empty parameters; the first
    // page is asked for without a marker.
    if (!nextMarker.isEmpty())
        query.insert(QStringLiteral("next_marker"), nextMarker);
    if (fileName && !fileName->isEmpty())
        query.insert(QStringLiteral("file_name"), *fileName);
    if (paths && !paths->isEmpty())
        query.insert(QStringLiteral("paths"), *paths);
    const auto envelope =
        co_await m_client.request<ListingData>(Endpoint::get(url(QStringLiteral("files/extract_info")), query), token);
    if (!envelope.data) {
        // The page returned here has no entries, hasMore false and an empty marker, so a caller
        // that pages on hasMore stops. A payload that could not be decoded takes this path too.
        if (envelope.state)
            co_return ExtractInfoPage{};
        throw missingValue(envelope);
    }
    const auto &data = *envelope.data;
    // has_file is a text, so it is compared in lower case: "True" and "TRUE" give true, while "1",
    // an empty text or an absent member give false.
    co_return ExtractInfoPage{data.list, data.has_file && data.has_file->toLower() == QStringLiteral("true"),
                              data.next_marker.value_or(QString()), data.paths};
}

QCoro::Task<QList<ExtractSubEntry>> ExtractService::listFolderFiles(QString pickCode, QString fullDirName,
                                                                    platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<FolderFilesData>(
        Endpoint::get(url(QStringLiteral("files/extract_folders")),
                      {{QStringLiteral("pick_code"), pickCode},
                       {QStringLiteral("full_dir_name"), fullDirName},
                       {QStringLiteral("format"), QStringLiteral("json")}}),
        token);
    // Neither the state nor the code is looked at: an answer without data gives the same empty
    // list as an empty folder.
    co_return envelope.data ? envelope.data->entries : QList<ExtractSubEntry>{};
}

QCoro::Task<bool> ExtractService::checkExtractLimit(QString pickCode, QStringList fullDirNames,
                                                    QStringList fullFileNames, platform::CancelToken token)
{
    const QMap<QString, QString> form{{QStringLiteral("pick_code"), pickCode},
                                      {QStringLiteral("full_dir_name"), fullDirNames.join(QLatin1Char(','))},
                                      {QStringLiteral("full_file_name"), fullFileNames.join(QLatin1Char(','))}};
    const auto envelope = co_await m_client.request<LimitData>(
        Endpoint::post(url(QStringLiteral("files/extract_folders")), {}, form), token);
    // With data the flag counts, or true if it is absent; without data a true state also gives
    // true. Only a missing payload with a false state throws.
    if (envelope.data)
        co_return envelope.data->limit_state.value_or(true);
    if (envelope.state)
        co_return true;
    throw missingValue(envelope);
}

QCoro::Task<QString> ExtractService::addExtract(QString pickCode, QStringList files, QStringList dirs, QString toPid,
                                                QString paths, platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("pick_code"), pickCode},
                                {QStringLiteral("to_pid"), toPid},
                                {QStringLiteral("paths"), paths}};
    // Files and folders are numbered separately from 0: files a, b and folder c give
    // extract_file[0]=a, extract_file[1]=b and extract_dir[0]=c. The QMap sorts its keys as text,
    // extract_file[10] before extract_file[2], so the index alone carries an entry's position.
    for (qsizetype i = 0; i < files.size(); ++i)
        form.insert(QStringLiteral("extract_file[%1]").arg(i), files[i]);
    for (qsizetype i = 0; i < dirs.size(); ++i)
        form.insert(QStringLiteral("extract_dir[%1]").arg(i), dirs[i]);
    const auto envelope = co_await m_client.request<AddData>(
        Endpoint::post(url(QStringLiteral("files/add_extract_file")), {}, form), token);
    // An empty id counts as missing, because extractProgress and cancelExtract can address the
    // task only by it.
    if (!envelope.data || !envelope.data->extract_id || envelope.data->extract_id->isEmpty())
        throw missingValue(envelope);
    co_return *envelope.data->extract_id;
}

QCoro::Task<qint64> ExtractService::extractProgress(QString extractId, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<ProgressData>(
        Endpoint::get(url(QStringLiteral("files/add_extract_file")), {{QStringLiteral("extract_id"), extractId}}),
        token);
    // The payload must be there, but one without percent is read as 0 instead of failing the poll.
    if (!envelope.data)
        throw missingValue(envelope);
    co_return envelope.data->percent.value_or(0);
}

QCoro::Task<bool> ExtractService::cancelExtract(QString extractId, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<CancelData>(
        Endpoint::post(url(QStringLiteral("files/cancel_extract_task")), {},
                       QMap<QString, QString>{{QStringLiteral("extract_id"), extractId}}),
        token);
    // The flag outranks the state: cancel_statue false with state true returns false. The state
    // decides only when the flag is absent, and this call does not use missingValue.
    if (envelope.data && envelope.data->cancel_statue)
        co_return *envelope.data->cancel_statue;
    co_return envelope.state;
}

QCoro::Task<QUrl> ExtractService::fileDownloadURL(QString pickCode, QString fullName, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<AddressData>(
        Endpoint::get(url(QStringLiteral("files/extract_down_file")),
                      {{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("full_name"), fullName}}),
        token);
    // A text that urlFromText cannot turn into an address ends in the same error as an absent one,
    // so a returned address is one it accepted.
    if (envelope.data && envelope.data->url) {
        if (auto address = strict::urlFromText(*envelope.data->url))
            co_return *address;
    }
    throw missingValue(envelope);
}

} // namespace czk
