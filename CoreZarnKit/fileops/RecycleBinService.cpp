/*
 * Lists the recycle bin, restores entries and deletes them through the shared API client.
 * fetchPage sends one GET and hands the body to decodePage, which separates a malformed answer
 * from a refusal by the service. revert normalises the ids and passes them on in batches to
 * revertBatch, which waits out a busy service; the two divide the failures between them,
 * revertBatch repeating the same request and revert shrinking the batch. clean and cleanAll share
 * one form and go through FileService.
 */
#include "CoreZarnKit/fileops/RecycleBinService.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QSet>

#include <algorithm>

namespace czk {

namespace {

// "rid[0]", "rid[1]", … for the ids in order.
void addRecycleIds(QMap<QString, QString> &form, const QStringList &ids)
{
    // The index in the key carries the order, since QMap sorts its keys as text and puts "rid[10]"
    // ahead of "rid[2]".
    for (qsizetype i = 0; i < ids.size(); ++i)
        form.insert(QStringLiteral("rid[%1]").arg(i), ids[i]);
}

RecycleBinItem decodeItem(const nlohmann::json &object)
{
    strict::requireObject(object, "recycle bin entry");
    const auto id = object.find("id");
    if (id == object.end())
        throw JsonDecodingError("recycle bin entry without \"id\"");
    RecycleBinItem item;
    item.id = FlexibleID::decode(*id).value;
    item.fileName = strict::requiredString(object, "file_name");
    const auto type = decodeOptionalMember<FlexibleInt>(object, "type");
    // An entry without a type reads as a file; only the value 2 makes it a folder.
    item.isFolder = type && type->value == 2;
    if (const auto size = decodeOptionalMember<FlexibleInt>(object, "file_size"))
        item.size = size->value;
    item.deletedTime = unixTimeReading(decodeOptionalMember<FlexibleID>(object, "dtime"));
    item.parentName = strict::optionalString(object, "parent_name").value_or(QString());
    if (const auto cid = decodeOptionalMember<FlexibleID>(object, "cid"))
        item.parentId = cid->value;
    return item;
}

} // namespace

QString RecycleBinService::address(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + path;
}

RecycleBinPage RecycleBinService::decodePage(const QByteArray &body, qint64 requestedOffset)
{
    RecycleBinPage page;
    // The refusal is noted here and thrown after the try. Entries are decoded before `state` is
    // looked at, so a refusal whose "data" is malformed surfaces as a decoding error.
    std::optional<qint64> failureCode;
    QString failureMessage;
    try {
        const nlohmann::json object = strict::parseBody(body);
        strict::requireObject(object, "recycle bin answer");
        const bool state = strict::requiredBool(object, "state");
        const auto error = strict::optionalString(object, "error");
        const auto errNo = strict::optionalInteger(object, "errNo");
        const auto count = decodeOptionalMember<FlexibleInt>(object, "count");
        const auto password = decodeOptionalMember<FlexibleInt>(object, "rb_pass");
        const auto offset = strict::optionalInteger(object, "offset");
        QList<RecycleBinItem> items;
        if (const auto *data = strict::optionalMember(object, "data")) {
            if (!data->is_array())
                throw JsonDecodingError("member \"data\" is not an array");
            for (const auto &element : *data)
                items.append(decodeItem(element));
        }
        if (!state) {
            // A refusal without a code becomes code 0 with an empty text if none came, the very
            // pair that revert takes as unexplained in its own failures.
            failureCode = errNo.value_or(0);
            failureMessage = error.value_or(QString());
        } else {
            page.items = std::move(items);
            page.totalCount = count ? count->value : 0;
            // An answer that does not name its offset is taken to start where the caller asked.
            page.offset = offset.value_or(requestedOffset);
            page.hasPassword = password && password->value == 1;
        }
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    if (failureCode)
        throw APIError::businessFailure(*failureCode, failureMessage);
    return page;
}

QCoro::Task<RecycleBinPage> RecycleBinService::fetchPage(qint64 offset, qint64 limit, platform::CancelToken token)
{
    const QMap<QString, QString> query{
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    const auto response =
        co_await m_client.send(Endpoint::get(address(QStringLiteral("/rb")), query), {}, std::move(token));
    co_return decodePage(response.body, offset);
}

QStringList RecycleBinService::normalizedIDs(const QStringList &ids)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        // The comparison uses the trimmed text, so " 7", "7" and "" together give just "7".
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        result.append(trimmed);
    }
    return result;
}

QCoro::Task<void> RecycleBinService::revert(QStringList ids, Progress onProgress, platform::CancelToken token)
{
    QStringList remaining = normalizedIDs(ids);
    // 120 ids go out as 50, 50 and 20, because mid() cuts the last batch short. An empty list
    // skips the loop and sends nothing.
    qsizetype batchSize = std::min(kRevertBatchSize, remaining.size());
    while (!remaining.isEmpty()) {
        const QStringList batch = remaining.mid(0, batchSize);
        std::optional<APIError> failure;
        try {
            co_await revertBatch(batch, token);
        } catch (const APIError &error) {
            failure = error;
        }
        if (!failure) {
            // Ids leave the list only after their batch succeeded, so a refused batch is still at
            // the front when the loop tries again with fewer.
            remaining.remove(0, batch.size());
            if (onProgress)
                onProgress(batch);
            continue;
        }
        // The service refuses a batch it finds too large without saying why.
        const bool unexplained = failure->kind() == APIError::Case::server && failure->serverCode() == 0
                                 && failure->text().isEmpty();
        // A single id cannot be split further, so its failure goes to the caller even when
        // unexplained.
        if (!unexplained || batch.size() <= 1)
            throw *failure;
        // Halving starts from what was really sent: with a batch size of 50 and 20 ids left, the
        // next try takes 10, not 25. The smaller size then holds for the rest of the call and
        // never grows back.
        batchSize = batch.size() / 2;
    }
}

QCoro::Task<void> RecycleBinService::revertBatch(QStringList ids, platform::CancelToken token)
{
    QMap<QString, QString> form;
    addRecycleIds(form, ids);
    const Endpoint endpoint = Endpoint::post(address(QStringLiteral("/rb/revert")), {}, form);
    // The loop ends only by returning or throwing. Attempts count from 0, so 30 retries allow 31
    // requests with 30 waits between them.
    for (int attempt = 0;; ++attempt) {
        std::optional<APIError> failure;
        try {
            const auto envelope = co_await m_client.request<EmptyData>(endpoint, token);
            if (envelope.state)
                co_return;
            // A refusal inside a delivered answer is put in the same variable as a thrown error,
            // so both pass the one busy check below. That check and the wait stand outside the
            // handler because C++ forbids co_await in a catch block.
            failure = APIError::businessFailure(envelope.code, envelope.message);
        } catch (const APIError &error) {
            failure = error;
        }
        const bool busy = failure->kind() == APIError::Case::server && failure->serverCode() == kBusyCode;
        if (!busy || attempt >= kBusyRetries)
            throw *failure;
        bool cancelled = false;
        try {
            co_await m_sleep(kBusyRetryDelay, token);
        } catch (const std::exception &error) {
            // Only a cancelled wait is turned into an APIError; another failure of the sleep
            // function passes through unchanged.
            if (!platform::isCancellation(error))
                throw;
            cancelled = true;
        }
        if (cancelled)
            throw APIError::cancelled();
    }
}

QCoro::Task<void> RecycleBinService::clean(QStringList ids, QString password)
{
    QMap<QString, QString> form{{QStringLiteral("password"), password}};
    // The ids are sent as given, without normalising. An empty list adds no "rid" member and so
    // makes the same request as cleanAll.
    addRecycleIds(form, ids);
    FileService files(m_client);
    co_await files.perform(Endpoint::post(address(QStringLiteral("/rb/clean")), {}, form));
}

QCoro::Task<void> RecycleBinService::cleanAll(QString password)
{
    co_await clean({}, std::move(password));
}

} // namespace czk
