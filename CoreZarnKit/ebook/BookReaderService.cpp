/*
 * Turns each reading-assets call into a map of string parameters, sends it to one URL and reads
 * the JSON answer back into records. Every request starts from baseParams, adds its section or op
 * and its own fields, then goes through get, post or postForList; the first two hand back the data
 * object, the last a list of objects. An error carried in the answer is thrown by parsedAnswer
 * before a record is built. Texts are cut and locators written while the map is filled, so a
 * failure there comes before the request.
 */
#include "CoreZarnKit/ebook/BookReaderService.h"

#include "CoreZarnKit/support/Graphemes.h"

#include <cmath>

namespace czk {

namespace {

const QString kPickCode = QStringLiteral("pick_code");

// The upper bound is the largest unsigned 32-bit value: -1 is sent as "0" and 4294967296 as
// "4294967295".
QString clampedIndex(qint64 index) { return QString::number(std::clamp<qint64>(index, 0, 4'294'967'295LL)); }

// A limit of 0 or below asks for one entry and 500 asks for 100, so a caller may get fewer entries
// than it named.
QString clampedLimit(qint64 limit) { return QString::number(std::clamp<qint64>(limit, 1, 100)); }

nlohmann::json parsedAnswer(const QByteArray &body)
{
    // The last argument turns parse exceptions off: malformed bytes give a discarded value, which
    // is no object either, so the one check below covers both bad JSON and a bare array or number.
    auto answer = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!answer.is_object())
        throw BookReaderError::decode(QStringLiteral("响应不是 JSON 对象"));
    // This has to run before anyone looks at "data": a refusal without that member would otherwise
    // read as an empty object, and a delete would seem to have worked.
    if (auto error = BookReaderError::fromJson(answer))
        throw *error;
    return answer;
}

} // namespace

BookReaderService::BookReaderService(APIClient &client) : m_client(client) {}

QString BookReaderService::baseURL() const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/multimedia/book_reader");
}

QMap<QString, QString> BookReaderService::baseParams(const QString &pickCode, const std::optional<QString> &shareId)
{
    QMap<QString, QString> params{{kPickCode, pickCode}};
    // The comparison is textual, so just the exact text "0" counts as no share; "00" would be
    // sent.
    if (shareId && !shareId->isEmpty() && *shareId != QLatin1String("0"))
        params.insert(QStringLiteral("share_id"), *shareId);
    return params;
}

QString BookReaderService::truncatedUTF8(const QString &text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    // Two counts run side by side: bytes measures UTF-8 against the limit, length counts the
    // UTF-16 units that left() expects. For "a€b" and 4 bytes, "a" makes 1 and "€" makes 4, "b"
    // would make 5, so length stops at 2 and "a€" is returned.
    qsizetype bytes = 0;
    qsizetype length = 0;
    for (const QString &cluster : graphemeClusters(text)) {
        bytes += cluster.toUtf8().size();
        // Stopping, rather than skipping the cluster that does not fit, keeps the result a true
        // prefix. If the very first cluster is too big, the result is empty.
        if (bytes > maxBytes)
            break;
        length += cluster.size();
    }
    return text.left(length);
}

QString BookReaderService::percentText(double value)
{
    // This comes before the clamp because std::clamp passes NaN through unchanged. It also sends
    // infinity to 0, not to 100.
    if (!std::isfinite(value))
        value = 0;
    return QString::asprintf("%.3f", std::clamp(value, 0.0, 100.0));
}

QString BookReaderService::PositionQuery::jsonString() const
{
    if (!pageLocator && !rangeLocator)
        throw LocatorError::malformed(QStringLiteral("position 至少需要 page_locator 或 range_locator"));
    // dump() adds the quotes and escapes the cursor; a missing cursor is written as "". The
    // locators below bring their own finished JSON text and are spliced in as they are.
    QString json = QStringLiteral("{\"cursor\":") + QString::fromStdString(nlohmann::json(cursor.value_or(QString()).toStdString()).dump());
    if (pageLocator)
        json += QStringLiteral(",\"page_locator\":") + pageLocator->jsonString();
    if (rangeLocator)
        json += QStringLiteral(",\"range_locator\":") + rangeLocator->jsonString();
    return json + u'}';
}

QString BookReaderService::positionsPayload(const std::vector<PositionQuery> &queries)
{
    QStringList parts;
    for (const auto &query : queries)
        parts << query.jsonString();
    const QString payload = u'[' + parts.join(u',') + u']';
    // The brackets and the comma count too: two queries of 10,000 bytes each make 20,003 and are
    // refused. Cutting, as done for plain texts, would leave broken JSON.
    if (payload.toUtf8().size() > kPositionsPayloadBytes)
        throw LocatorError::payloadTooLarge();
    return payload;
}

nlohmann::json BookReaderService::readDataObject(const QByteArray &body)
{
    const auto answer = parsedAnswer(body);
    const auto *data = bookjson::member(answer, "data");
    // data points into the local answer, so the object is returned as a copy. An empty object is
    // not an error here; the record readers decide whether they can do without the members.
    return data && data->is_object() ? *data : nlohmann::json::object();
}

// The parameters are taken by value because a coroutine keeps its own copy across the suspension,
// where a reference to a caller's temporary would dangle.
QCoro::Task<nlohmann::json> BookReaderService::get(QMap<QString, QString> params, platform::CancelToken token)
{
    const auto response = co_await m_client.send(Endpoint::get(baseURL(), params), {}, token);
    co_return readDataObject(response.body);
}

QCoro::Task<nlohmann::json> BookReaderService::post(QMap<QString, QString> params, platform::CancelToken token)
{
    const auto response = co_await m_client.send(Endpoint::post(baseURL(), {}, params), {}, token);
    co_return readDataObject(response.body);
}

// Reads the answer itself instead of using readDataObject, which would turn an array under "data"
// into an empty object.
QCoro::Task<std::vector<nlohmann::json>> BookReaderService::postForList(QMap<QString, QString> params, platform::CancelToken token)
{
    const auto response = co_await m_client.send(Endpoint::post(baseURL(), {}, params), {}, token);
    const auto answer = parsedAnswer(response.body);
    std::vector<nlohmann::json> list;
    const auto *data = bookjson::member(answer, "data");
    if (!data || !data->is_array())
        co_return list;
    for (const auto &element : *data) {
        // One element that is no object discards the whole list, including those already
        // collected, so callers do not see part of a history. An empty result can thus mean no
        // entries or an unreadable list.
        if (!element.is_object())
            co_return std::vector<nlohmann::json>{};
        list.push_back(element);
    }
    co_return list;
}

QCoro::Task<ReaderInitData> BookReaderService::fetchInitData(QString pickCode, std::optional<QString> shareId, platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("section"), QStringLiteral("all"));
    co_return ReaderInitData::fromJson(co_await get(std::move(params), token));
}

QCoro::Task<ReadingProgress> BookReaderService::saveProgress(QString pickCode, std::optional<QString> shareId, ProgressSave save,
                                                             platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("save_progress"));
    params.insert(QStringLiteral("locator"), save.locator.jsonString());
    params.insert(QStringLiteral("chapter_index"), clampedIndex(save.chapterIndex));
    params.insert(QStringLiteral("chapter_title"), truncatedUTF8(save.chapterTitle, kTitleBytes));
    // An unset page number is left out, which keeps it distinct from page 0; a negative one is
    // sent as 0.
    if (save.pageNo)
        params.insert(QStringLiteral("page_no"), QString::number(std::max<qint64>(*save.pageNo, 0)));
    params.insert(QStringLiteral("progress"), percentText(save.progress));
    params.insert(QStringLiteral("chapter_progress"), percentText(save.chapterProgress));
    params.insert(QStringLiteral("reading_mode"), wireValue(save.readingMode));
    // The result comes from the answer, not from save, so a decode error can still be thrown after
    // the request has been sent.
    co_return ReadingProgress::fromJson(co_await post(std::move(params), token));
}

QCoro::Task<BookAnnotation> BookReaderService::saveAnnotation(QString pickCode, std::optional<QString> shareId, AnnotationSave save,
                                                              platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("save_annotation"));
    params.insert(QStringLiteral("type"), wireValue(save.type));
    params.insert(QStringLiteral("locator"), save.locator.jsonString());
    params.insert(QStringLiteral("chapter_index"), clampedIndex(save.chapterIndex));
    params.insert(QStringLiteral("chapter_title"), truncatedUTF8(save.chapterTitle, kTitleBytes));
    // An empty id is treated like a missing one and is not sent.
    if (save.annotationId && !save.annotationId->isEmpty())
        params.insert(QStringLiteral("annotation_id"), *save.annotationId);
    if (save.pageNo)
        params.insert(QStringLiteral("page_no"), QString::number(std::max<qint64>(*save.pageNo, 0)));
    if (!save.excerpt.isEmpty())
        params.insert(QStringLiteral("excerpt"), truncatedUTF8(save.excerpt, kExcerptBytes));
    if (save.style)
        params.insert(QStringLiteral("style"), wireValue(*save.style));
    if (save.color)
        params.insert(QStringLiteral("color"), wireValue(*save.color));
    // Unlike the excerpt, a content that is set but empty is still sent, so a caller can tell
    // "empty text" from "no content given".
    if (save.content)
        params.insert(QStringLiteral("content"), truncatedUTF8(*save.content, kContentBytes));
    co_return BookAnnotation::fromJson(co_await post(std::move(params), token));
}

QCoro::Task<void> BookReaderService::deleteAnnotation(QString pickCode, std::optional<QString> shareId, QString annotationId,
                                                      platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("delete_annotation"));
    params.insert(QStringLiteral("annotation_id"), annotationId);
    // The returned data is dropped, but the await matters: it is what throws the error a refused
    // delete carries.
    co_await post(std::move(params), token);
}

QCoro::Task<AnnotationPage> BookReaderService::listAnnotations(QString pickCode, std::optional<QString> shareId,
                                                               std::optional<AnnotationType> type, std::optional<QString> keyword,
                                                               std::optional<QString> cursor, qint64 limit, platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("section"), QStringLiteral("annotation"));
    if (type)
        params.insert(QStringLiteral("type"), wireValue(*type));
    if (keyword && !keyword->isEmpty())
        params.insert(QStringLiteral("keyword"), truncatedUTF8(*keyword, kKeywordBytes));
    // The keyword above is cut to its byte limit, while the cursor goes out whole.
    if (cursor && !cursor->isEmpty())
        params.insert(QStringLiteral("cursor"), *cursor);
    params.insert(QStringLiteral("limit"), clampedLimit(limit));
    const auto data = co_await get(std::move(params), token);
    co_return AnnotationPage::fromJson(&data);
}

QCoro::Task<std::vector<PositionResult>> BookReaderService::queryPositions(QString pickCode, std::optional<QString> shareId,
                                                                           std::vector<PositionQuery> queries, qint64 limit,
                                                                           platform::CancelToken token)
{
    std::vector<PositionResult> results;
    if (queries.empty())
        co_return results;
    // Cutting before the payload is built means a third query can neither throw for its locators
    // nor count towards the size limit.
    if (queries.size() > 2)
        queries.resize(2);
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("section"), QStringLiteral("position"));
    params.insert(QStringLiteral("positions"), positionsPayload(queries));
    params.insert(QStringLiteral("limit"), clampedLimit(limit));
    const auto data = co_await get(std::move(params), token);
    const auto *positions = bookjson::member(data, "positions");
    if (!positions || !positions->is_array())
        co_return results;
    for (const auto &element : *positions) {
        // All or nothing, as in postForList: dropping one bad element would move the later ones to
        // a lower index.
        if (!element.is_object())
            co_return std::vector<PositionResult>{};
        results.push_back(PositionResult::fromJson(element));
    }
    co_return results;
}

QCoro::Task<NoteDetail> BookReaderService::fetchNoteDetail(QString pickCode, std::optional<QString> shareId, QString annotationId,
                                                           platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("section"), QStringLiteral("note_detail"));
    params.insert(QStringLiteral("annotation_id"), annotationId);
    const auto data = co_await get(std::move(params), token);
    const auto *content = bookjson::member(data, "content");
    // Both parts come from the same object. A missing or non-text content gives an empty string,
    // whereas a bad type or locator throws.
    co_return NoteDetail{BookAnnotation::fromJson(data),
                         content && content->is_string() ? QString::fromStdString(content->get<std::string>()) : QString()};
}

QCoro::Task<std::vector<SearchHistoryEntry>> BookReaderService::saveSearchHistory(QString pickCode, std::optional<QString> shareId,
                                                                                  QString keyword, platform::CancelToken token)
{
    std::vector<SearchHistoryEntry> history;
    // Trimming comes before the cut so that blanks do not use up the limit: 300 spaces and "abc"
    // give "abc", not 255 spaces.
    const QString trimmed = keyword.trimmed();
    if (trimmed.isEmpty())
        co_return history;
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("save_search_history"));
    params.insert(QStringLiteral("keyword"), truncatedUTF8(trimmed, kKeywordBytes));
    for (const auto &element : co_await postForList(std::move(params), token))
        history.push_back(SearchHistoryEntry::fromJson(element));
    co_return history;
}

QCoro::Task<void> BookReaderService::deleteSearchHistory(QString pickCode, std::optional<QString> shareId, QString historyId,
                                                         platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("delete_search_history"));
    params.insert(QStringLiteral("history_id"), historyId);
    co_await post(std::move(params), token);
}

QCoro::Task<void> BookReaderService::clearSearchHistory(QString pickCode, std::optional<QString> shareId, platform::CancelToken token)
{
    auto params = baseParams(pickCode, shareId);
    params.insert(QStringLiteral("op"), QStringLiteral("clear_search_history"));
    // No history id is sent; the base parameters alone say whose history is cleared.
    co_await post(std::move(params), token);
}

} // namespace czk
