/*
 * Carries out listing, search, history and document calls against the web API. Each call builds a
 * query or form, sends it through the shared client and reads the body either as a page or as a
 * plain envelope. Listing, search and history calls bound the answer's size before sending and
 * parse the body through runOnThreadPool, on a copy they capture. Bodies that do not decode and
 * answers that report failure both end as an APIError. Two methods, fetchStarTimes and searchAll,
 * loop over pages and advance by what the service really delivered rather than by what was asked
 * for.
 */
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/fileops/FileOperationAnswers.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/HistoryEntry.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"

#include <algorithm>

namespace czk {

namespace {

using Form = QMap<QString, QString>;

// A body that did not decode as the call's own answer: read it once more as the generic
// envelope, which may still show a business failure; otherwise the first error stands.
[[noreturn]] void failUndecodableListAnswer(const QByteArray &body, const QString &firstError)
{
    // Stays unset when the body is not an envelope either; the caller's first error is then the
    // one reported.
    std::optional<APIEnvelope<EmptyData>> envelope;
    try {
        envelope = APIEnvelope<EmptyData>::decode(body);
    } catch (const EnvelopeDecodingError &) {
    }
    // Only a failed state is of use here. An envelope reporting success still lacks the data the
    // call needed, so it ends as a decoding error.
    if (envelope && !envelope->state)
        throw APIError::businessFailure(envelope->code, envelope->message);
    throw APIError::decoding(firstError);
}

// What one page of a listing may weigh: an entry is a few hundred bytes, so an answer many
// times the page asked for is no answer to it, and reading it whole would take gigabytes.
constexpr qint64 kListingBaseBytes = qint64(1) << 20;
// The room given to each requested entry: a page of 100 may take 1 MiB plus 800 KiB, 1,867,776
// bytes in all.
constexpr qint64 kListingBytesPerEntry = 8 * 1024;

// The listing request of a page of `limit` entries, its answer bounded so (read no further).
Endpoint withinListingBudget(Endpoint endpoint, qint64 limit)
{
    // A limit of zero or below counts as one entry, so the bound never falls under the base
    // amount.
    endpoint.maxAnswerBytes = kListingBaseBytes + std::max<qint64>(limit, 1) * kListingBytesPerEntry;
    return endpoint;
}

// A page keeps no more entries than were asked for.
FilePage cutToLimit(FilePage page, qint64 limit)
{
    // A limit of zero or below leaves the page whole. The total count is not touched, since it
    // describes the folder and not the page.
    if (limit > 0 && page.items.size() > limit)
        page.items.resize(qsizetype(limit));
    return page;
}

// The answer of "files".
struct ListResponse {
    bool state = false;
    std::optional<QString> error;
    std::optional<qint64> errNo;
    std::optional<qint64> count;
    std::optional<qint64> offset;
    std::optional<QList<RawPathNode>> path;
    std::optional<QList<RawEntry>> data;
    std::optional<qint64> useCache;
    std::optional<qint64> lastUtime;
    std::optional<QString> order;
    std::optional<FlexibleID> isAsc;
    std::optional<FlexibleID> fcMix;
    std::optional<FlexibleID> cid;

    // Only "state" is required; the rest may be absent, and listingPage decides what absence
    // means. Members of a wrong type throw, which sends the body on to failUndecodableListAnswer.
    static ListResponse decode(const nlohmann::json &v)
    {
        using namespace strict;
        requireObject(v, "answer");
        ListResponse r;
        r.state = requiredBool(v, "state");
        r.error = optionalString(v, "error");
        r.errNo = optionalInteger(v, "errNo");
        r.count = optionalInteger(v, "count");
        r.offset = optionalInteger(v, "offset");
        r.path = optionalArray<RawPathNode>(v, "path");
        r.data = optionalArray<RawEntry>(v, "data");
        r.order = optionalString(v, "order");
        r.cid = decodeOptionalMember<FlexibleID>(v, "cid");
        r.useCache = optionalInteger(v, "use_cache");
        r.lastUtime = optionalInteger(v, "last_utime");
        r.isAsc = decodeOptionalMember<FlexibleID>(v, "is_asc");
        r.fcMix = decodeOptionalMember<FlexibleID>(v, "fc_mix");
        return r;
    }
};

// The query of "files", for a folder's listing and for the star-time lookup alike.
QMap<QString, QString> listingQuery(const QString &id, qint64 offset, qint64 limit, const FileSort &sort,
                                    FileTypeFilter typeFilter, const QString &suffix, bool starredOnly,
                                    bool foldersFirst, bool recordOpenTime, qint64 lastUtime, bool useServerSort)
{
    QMap<QString, QString> query{
        {QStringLiteral("aid"), QStringLiteral("1")},
        {QStringLiteral("cid"), id},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("custom_order"), useServerSort ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("natsort"), QStringLiteral("1")},
        {QStringLiteral("format"), QStringLiteral("json")},
        {QStringLiteral("record_open_time"), formFlag(recordOpenTime)},
        {QStringLiteral("last_utime"), QString::number(lastUtime)},
    };
    // The sort members are sent only when the client sets the order; with the server's own sort
    // the caller's field, direction and folder placement have no effect on the request. "fc_mix"
    // is the inverse of foldersFirst: "0" keeps folders ahead, "1" mixes them with files.
    if (!useServerSort) {
        query.insert(QStringLiteral("o"), FileSort::toRaw(sort.field));
        query.insert(QStringLiteral("asc"), formFlag(sort.ascending));
        query.insert(QStringLiteral("fc_mix"), foldersFirst ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // A suffix takes precedence over the type filter; the two are not sent together.
    if (!suffix.isEmpty())
        query.insert(QStringLiteral("suffix"), suffix);
    else if (typeFilter != FileTypeFilter::all)
        query.insert(QStringLiteral("type"), QString::number(toRaw(typeFilter)));
    if (starredOnly)
        query.insert(QStringLiteral("star"), QStringLiteral("1"));
    return query;
}

// What a listing answer says, read as a page. `folderListing`: the answer to a folder's listing,
// which must list its entries or confirm the list the client holds ("use_cache"): an answer with
// neither ("data" missing or null) lists nothing, and shown it would read as an empty folder with
// no path, the root's look.
FilePage listingPage(const QByteArray &body, qint64 requestedOffset, bool folderListing)
{
    ListResponse answer;
    try {
        answer = ListResponse::decode(strict::parseBody(body));
    } catch (const std::exception &e) {
        // Catches JSON syntax errors as well as members of a wrong type, so both get the second
        // reading as an envelope.
        failUndecodableListAnswer(body, QString::fromUtf8(e.what()));
    }
    // The state is checked before the data, so a refusal without a list is reported with its own
    // code and message and not as a missing list.
    if (!answer.state)
        throw APIError::businessFailure(answer.errNo.value_or(0), answer.error.value_or(QString()));
    if (folderListing && !answer.data && answer.useCache != 1)
        throw APIError::decoding(QStringLiteral("列表回答没有 data"));

    FilePage page;
    if (answer.data) {
        page.items.reserve(answer.data->size());
        for (const auto &entry : *answer.data)
            page.items.append(entry.toFileItem(false));
    }
    page.totalCount = answer.count.value_or(0);
    // When the answer gives no offset, the requested one is used, so the page still knows its
    // place in the list.
    page.offset = answer.offset.value_or(requestedOffset);
    if (answer.path) {
        for (const auto &step : *answer.path)
            page.path.append(step.toPathNode());
    }
    // True tells the caller that the list it already holds is still valid; the items here may then
    // be empty although the folder is not.
    page.usedCache = answer.useCache == 1;
    page.serverUtime = answer.lastUtime.value_or(0);
    if (answer.order) {
        // An order text that is not recognised leaves the server sort unset. A missing "is_asc"
        // reads as descending.
        if (auto field = FileSort::fieldFromRaw(*answer.order))
            page.serverSort = FileSort{*field, answer.isAsc && answer.isAsc->value == QLatin1String("1")};
    }
    // Mirrors the inversion in listingQuery: a value other than "1" means folders come first. When
    // the member is absent, the field keeps its default.
    if (answer.fcMix)
        page.serverFolderFirst = answer.fcMix->value != QLatin1String("1");
    // The folder the service says it listed, which the caller can compare with the one it asked
    // for.
    if (answer.cid && !answer.cid->value.isEmpty())
        page.directoryId = answer.cid->value;
    return page;
}

// The answers of the two history lists.
template<typename Entry>
FilePage historyPage(const QByteArray &body, qint64 requestedOffset)
{
    bool state = false;
    std::optional<qint64> code;
    std::optional<QString> message;
    std::optional<qint64> total;
    QList<FileItem> items;
    try {
        using namespace strict;
        const auto v = parseBody(body);
        requireObject(v, "answer");
        state = requiredBool(v, "state");
        code = optionalInteger(v, "code");
        message = optionalString(v, "message");
        if (const auto *data = optionalMember(v, "data")) {
            requireObject(*data, "data");
            if (auto t = decodeOptionalMember<FlexibleInt>(*data, "total"))
                total = t->value;
            // One bad entry fails the whole page, and a missing "data" or "list" gives an empty
            // page without an error.
            if (const auto entries = optionalArray<Entry>(*data, "list")) {
                for (const auto &entry : *entries)
                    items.append(entry.toFileItem());
            }
        }
    } catch (const std::exception &e) {
        failUndecodableListAnswer(body, QString::fromUtf8(e.what()));
    }
    // Kept outside the try block: thrown inside, this error would be caught there and reported as
    // a decoding failure.
    if (!state)
        throw APIError::businessFailure(code.value_or(0), message.value_or(QString()));
    FilePage page;
    page.items = std::move(items);
    page.totalCount = total.value_or(0);
    // The offset is the one that was asked for; the answer's own is not read.
    page.offset = requestedOffset;
    return page;
}

FilePage searchPage(const QByteArray &body, qint64 requestedOffset, bool labelSearch)
{
    answers::SearchResponse answer;
    try {
        answer = answers::SearchResponse::decode(strict::parseBody(body), labelSearch);
    } catch (const std::exception &e) {
        // Unlike the listings, a search body that does not decode is not read a second time as an
        // envelope.
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    if (!answer.state) {
        // The keyword search may carry its code under three names, tried in the order errCode,
        // errNo, errno. With errCode absent and errNo 20, the result is 20. A label search decodes
        // only errNo.
        const qint64 code = labelSearch ? answer.errNo.value_or(0)
                                        : answer.errCode.value_or(answer.errNo.value_or(answer.errnoCode.value_or(0)));
        throw APIError::businessFailure(code, answer.error.value_or(QString()));
    }
    FilePage page;
    if (answer.data) {
        page.items.reserve(answer.data->size());
        for (const auto &entry : *answer.data)
            page.items.append(entry.toFileItem(!labelSearch));
    }
    page.totalCount = answer.count.value_or(0);
    page.offset = answer.offset.value_or(requestedOffset);
    // searchAll uses this size to step forward; it stays unset when the answer does not state one.
    if (!labelSearch)
        page.serverPageSize = answer.pageSize;
    return page;
}

} // namespace

// Reads a body under the rules for a folder's listing, so an answer with neither entries nor a
// confirmed cache throws. The page is not cut to a limit here.
FilePage FileService::decodeListingAnswer(const QByteArray &body, qint64 requestedOffset)
{
    return listingPage(body, requestedOffset, true);
}

// The path is given without a leading slash, since one is added here. The host is read from the
// client on every call.
QString FileService::webAPIURL(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + u'/' + path;
}

// Numbers the ids from 0 in list order: "7" and "9" become fid[0]=7 and fid[1]=9. Keys of the same
// form already in the map are replaced.
void addIndexedIds(QMap<QString, QString> &form, const QStringList &ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i)
        form.insert(QStringLiteral("fid[%1]").arg(i), ids[i]);
}

QString formFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// For calls where only success matters. Without ensureSuccess, a refusal that arrives in a
// well-formed envelope would pass unnoticed.
QCoro::Task<void> FileService::perform(Endpoint endpoint)
{
    const auto envelope = co_await m_client.request<EmptyData>(std::move(endpoint));
    envelope.ensureSuccess();
}

QCoro::Task<FilePage> FileService::listDirectory(QString id, qint64 offset, qint64 limit, FileSort sort,
                                                 FileTypeFilter typeFilter, QString suffix, bool starredOnly,
                                                 bool foldersFirst, bool recordOpenTime, qint64 lastUtime,
                                                 bool useServerSort)
{
    const auto query = listingQuery(id, offset, limit, sort, typeFilter, suffix, starredOnly, foldersFirst,
                                    recordOpenTime, lastUtime, useServerSort);
    const auto response =
        co_await m_client.send(withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("files")), query), limit));
    // The lambda below captures these bytes by value, so parsing does not depend on the response
    // object. QByteArray shares its data, which makes the copy cheap.
    const QByteArray body = response.body;
    co_return co_await runOnThreadPool([body, offset, limit] { return cutToLimit(listingPage(body, offset, true), limit); });
}

// Looks up star times by walking the list of all starred files, as many pages as needed, until
// every wanted id is found or the list ends. Ids that do not turn up are simply missing from the
// result.
QCoro::Task<QHash<QString, QDateTime>> FileService::fetchStarTimes(QSet<QString> ids, platform::CancelToken token)
{
    QHash<QString, QDateTime> found;
    if (ids.isEmpty())
        co_return found;
    QSet<QString> pending = std::move(ids);
    qint64 offset = 0;
    for (;;) {
        token.throwIfCancelled();
        // The whole drive's starred files, newest star first, folders among files.
        const auto query = listingQuery(QStringLiteral("0"), offset, kStarTimePageSize,
                                        FileSort{FileSort::Field::starTime, false}, FileTypeFilter::all, QString(),
                                        true, false, false, 0, false);
        const auto response = co_await m_client.send(
            withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("files")), query), kStarTimePageSize), {}, token);
        const QByteArray body = response.body;
        const qint64 requested = offset;
        // Passes false for folderListing: an answer without "data" is an empty page here, which
        // ends the loop instead of throwing.
        const FilePage page = co_await runOnThreadPool([body, requested] { return listingPage(body, requested, false); });
        for (const auto &item : page.items) {
            // An item leaves the pending set only once its star time is known, and an empty set
            // allows the loop to stop early.
            if (item.starTime && pending.contains(item.id)) {
                found.insert(item.id, *item.starTime);
                pending.remove(item.id);
            }
        }
        const qint64 count = page.items.size();
        // The check for an empty page prevents an endless loop when the total is larger than what
        // the service delivers. With 250 starred files and pages of 100, the offsets are 0, 100
        // and 200, and 200 + 50 ends it.
        if (count == 0 || offset + count >= page.totalCount || pending.isEmpty())
            co_return found;
        offset += count;
    }
}

// Stores the order for the folder at the service, where a later listing with useServerSort can
// pick it up. "fc_mix" is inverted here just as in listingQuery.
QCoro::Task<void> FileService::setServerSort(QString directoryId, FileSort sort, bool foldersFirst)
{
    const Form form{
        {QStringLiteral("file_id"), directoryId},
        {QStringLiteral("user_order"), FileSort::toRaw(sort.field)},
        {QStringLiteral("user_asc"), formFlag(sort.ascending)},
        {QStringLiteral("fc_mix"), foldersFirst ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/order")), {}, form));
}

QCoro::Task<FilePage> FileService::listUploadHistory(qint64 offset, qint64 limit, FileTypeFilter typeFilter,
                                                     platform::CancelToken token)
{
    // The limit is clamped to between 1 and the history maximum, so zero or an oversized request
    // still gives a valid query. The page may therefore hold fewer entries than the caller asked
    // for.
    QMap<QString, QString> query{
        {QStringLiteral("type"), QStringLiteral("4")},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(std::clamp<qint64>(limit, 1, kHistoryRequestLimit))},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    if (typeFilter != FileTypeFilter::all)
        query.insert(QStringLiteral("file_type"), QString::number(toRaw(typeFilter)));
    token.throwIfCancelled();
    // The size bound uses the history maximum and not the caller's limit, so a small request still
    // leaves room for a full page.
    const auto response = co_await m_client.send(
        withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("history/list")), query), kHistoryRequestLimit), {},
        token);
    const QByteArray body = response.body;
    co_return co_await runOnThreadPool([body, offset] { return historyPage<HistoryEntry>(body, offset); });
}

QCoro::Task<FilePage> FileService::listReceivedFiles(qint64 offset, qint64 limit, FileTypeFilter typeFilter,
                                                     platform::CancelToken token)
{
    // Follows the same clamping and size bound as the upload history, but reads the entries as
    // ReceiveEntry.
    QMap<QString, QString> query{
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(std::clamp<qint64>(limit, 1, kHistoryRequestLimit))},
        {QStringLiteral("version"), QStringLiteral("0")},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    if (typeFilter != FileTypeFilter::all)
        query.insert(QStringLiteral("file_type"), QString::number(toRaw(typeFilter)));
    token.throwIfCancelled();
    const auto response = co_await m_client.send(
        withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("history/receive_list")), query), kHistoryRequestLimit),
        {}, token);
    const QByteArray body = response.body;
    co_return co_await runOnThreadPool([body, offset] { return historyPage<ReceiveEntry>(body, offset); });
}

QCoro::Task<void> FileService::deleteHistory(QStringList ids)
{
    // Empty ids are dropped before the check, so a list of nothing but empty ids sends no request,
    // and the joined text has no empty places between commas.
    ids.removeAll(QString());
    if (ids.isEmpty())
        co_return;
    const Form form{{QStringLiteral("id"), ids.join(u',')}, {QStringLiteral("format"), QStringLiteral("json")}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("history/delete")), {}, form));
}

QCoro::Task<FileService::BlankDocument> FileService::createBlankDocument(QString parentId, QString name,
                                                                         BlankDocType type)
{
    const Form form{
        {QStringLiteral("pid"), parentId},
        {QStringLiteral("file_name"), name},
        {QStringLiteral("type"), QString::number(toRaw(type))},
    };
    const auto response =
        co_await m_client.send(Endpoint::post(webAPIURL(QStringLiteral("files/blank_document")), {}, form));
    // A reference is enough here, because the body is parsed within this coroutine while the
    // response is still alive.
    const QByteArray &body = response.body;

    bool state = false;
    // Declared outside the try block so that the texts read from a refusal remain available for
    // the error at the end.
    std::optional<QString> message, error, fileId, pickCode, fileName;
    try {
        using namespace strict;
        const auto v = parseBody(body);
        requireObject(v, "answer");
        state = requiredBool(v, "state");
        message = optionalString(v, "message");
        error = optionalString(v, "error");
        if (const auto *data = optionalMember(v, "data")) {
            requireObject(*data, "data");
            if (auto id = decodeOptionalMember<FlexibleID>(*data, "file_id"))
                fileId = id->value;
            pickCode = optionalString(*data, "pick_code");
            fileName = optionalString(*data, "file_name");
        }
    } catch (const std::exception &e) {
        failUndecodableListAnswer(body, QString::fromUtf8(e.what()));
    }
    // A pick code comes only with "data"; the id may be missing from it.
    if (state && pickCode && !pickCode->isEmpty())
        co_return BlankDocument{fileId.value_or(QString()), *pickCode, fileName.value_or(name)};
    // Reached on a refusal and also on a success without a usable pick code, as the document could
    // not be opened without one. The message is preferred, then the error text, then a localized
    // default.
    throw APIError::server(0, message ? *message
                              : error ? *error
                                      : AppLanguageBundle::localized(QStringLiteral("新建文档失败")));
}

QCoro::Task<FilePage> FileService::search(QString keyword, QString directoryId, qint64 offset, qint64 limit,
                                          FileTypeFilter typeFilter, QString suffix)
{
    QMap<QString, QString> query{
        {QStringLiteral("search_value"), keyword},
        {QStringLiteral("cid"), directoryId},
        {QStringLiteral("aid"), QStringLiteral("1")},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    if (!suffix.isEmpty())
        query.insert(QStringLiteral("suffix"), suffix);
    else if (typeFilter != FileTypeFilter::all)
        query.insert(QStringLiteral("type"), QString::number(toRaw(typeFilter)));
    // Asks for one page only; the page is not cut to the limit afterwards. searchAll calls this
    // method repeatedly to gather more.
    const auto response =
        co_await m_client.send(withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("files/search")), query), limit));
    const QByteArray body = response.body;
    co_return co_await runOnThreadPool([body, offset] { return searchPage(body, offset, false); });
}

// Uses the same address as the keyword search but sends a label in place of the keyword and
// folder, so the result is not tied to a directory.
QCoro::Task<FilePage> FileService::filesWithLabel(QString labelId, qint64 offset, qint64 limit)
{
    const QMap<QString, QString> query{
        {QStringLiteral("file_label"), labelId},
        {QStringLiteral("offset"), QString::number(offset)},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    const auto response =
        co_await m_client.send(withinListingBudget(Endpoint::get(webAPIURL(QStringLiteral("files/search")), query), limit));
    const QByteArray body = response.body;
    co_return co_await runOnThreadPool([body, offset] { return searchPage(body, offset, true); });
}

// Gathers search pages until the results or kSearchResultCap run out. The limit sets the size of
// the first page and not the number of results, so more items than that may be returned.
QCoro::Task<FileSearchResults> FileService::searchAll(QString keyword, QString directoryId, FileTypeFilter typeFilter,
                                                      QString suffix, qint64 limit, platform::CancelToken token)
{
    FileSearchResults results;
    // Shared by all rounds, so an item that appears again on a later page, for instance because
    // the results shifted between requests, is added once.
    QSet<QString> seen;
    token.throwIfCancelled();
    qint64 pageSize = std::clamp<qint64>(limit, 1, kSearchResultCap);
    qint64 offset = 0;
    qint64 currentLimit = pageSize;
    for (;;) {
        const FilePage page = co_await search(keyword, directoryId, offset, currentLimit, typeFilter, suffix);
        token.throwIfCancelled();
        results.items.append(filterUnseenItems(page.items, seen));
        // The service may deliver smaller pages than requested, and stepping by the requested size
        // would then skip results. Asked for 500 with a server page size of 200, the next offset
        // is 200, and later requests ask for at most 200.
        qint64 step = page.serverPageSize && *page.serverPageSize > 0 ? *page.serverPageSize : currentLimit;
        // A server page size above the request must not widen the step, or the entries in between
        // would be missed.
        step = std::min(step, currentLimit);
        const qint64 nextOffset = offset + step;
        pageSize = std::min(pageSize, step);
        const qint64 end = page.totalCount <= kSearchResultCap ? page.totalCount : kSearchResultCap;
        // An empty page ends the search even if the total promises more, which keeps a wrong total
        // from looping. The total handed back is the service's own and can exceed the number of
        // items gathered.
        if (page.items.isEmpty() || nextOffset >= end) {
            results.totalCount = page.totalCount;
            co_return results;
        }
        token.throwIfCancelled();
        offset = nextOffset;
        // The last request shrinks to what is left below the cap. It stays above zero, because the
        // loop goes on only while nextOffset is below end, which is at most the cap.
        currentLimit = std::min(pageSize, kSearchResultCap - nextOffset);
    }
}

} // namespace czk
