/*
 * Carries out the calls of both media libraries against the web API, with one template that serves
 * audio and video through the constants of its Library parameter. A call builds a query or form,
 * adds the library's channel where the request takes one, and awaits the client; as a rule the
 * payload is then decoded and the envelope checked before records are built. Saving an entry takes
 * its own path, because its body needs repeated names in a set order. Loops that tolerate single
 * failures still let a cancellation through.
 */
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/medialibrary/BoundedRuns.h"
#include "CoreZarnKit/medialibrary/MediaLibraryWire.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <charconv>
#include <exception>
#include <memory>
#include <vector>

namespace czk {

namespace {

using nlohmann::json;
namespace wire = medialibrary::wire;

// How many play-length look-ups of one recent page run at once.
constexpr qsizetype kMaxLookupsInFlight = 6;
// The thumbnail size the video library's file listing asks for.
const QString kVideoCoverSize = QStringLiteral("480");
// Names the encoding of a body that orderedFormBody has already written, for the one request that
// does not hand its form over as a map.
const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded; charset=utf-8");

QString number(qint64 value)
{
    return QString::number(value);
}

// Ids 3 and 7 become "3,7"; an empty list becomes an empty text.
QString joinedIds(const QList<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts.append(number(id));
    return texts.join(u',');
}

// Reads the payload with its decoder; a shape the decoder refuses is the call's decoding error.
template<typename Decode>
auto decodeData(const APIClient &client, const std::optional<json> &data, const QString &key, Decode decode)
    -> std::optional<decltype(decode(*data))>
{
    // A missing payload is not an error at this level. Each caller decides whether it means an
    // empty result or a failure.
    if (!data)
        return std::nullopt;
    try {
        return decode(*data);
    } catch (const std::exception &e) {
        // Only the two JSON exception types mean an unreadable payload. Anything else, such as a
        // failed allocation, passes on unchanged instead of being reported as a decoding error.
        if (!dynamic_cast<const JsonDecodingError *>(&e) && !dynamic_cast<const json::exception *>(&e))
            throw;
        const QString description = QString::fromUtf8(e.what());
        client.log().error(QStringLiteral("解码失败 %{public}s: %{public}s"), key, description);
        throw APIError::decoding(description);
    }
}

// One request whose payload is read by `decode`. The payload is read before the envelope is
// checked, so that an unreadable payload fails as a decoding error even in a refusal.
template<typename Decoded, typename Decode>
QCoro::Task<std::optional<Decoded>> fetchData(APIClient &client, Endpoint endpoint, Decode decode,
                                              platform::CancelToken token)
{
    // Taken before the request, because the endpoint is moved into it and can no longer be read
    // when a decoding failure is logged.
    const QString key = client.logKey(endpoint);
    const auto envelope = co_await client.request<json>(std::move(endpoint), std::move(token));
    std::optional<Decoded> decoded = decodeData(client, envelope.data, key, decode);
    envelope.ensureSuccess();
    co_return decoded;
}

// A change whose answer carries nothing the caller needs.
QCoro::Task<void> postChange(APIClient &client, Endpoint endpoint, platform::CancelToken token)
{
    const auto envelope = co_await client.request<EmptyData>(std::move(endpoint), std::move(token));
    envelope.ensureSuccess();
}

// The id a save gives back: the one that was saved, else the answer's (0 without data).
qint64 savedId(const std::optional<qint64> &given, const APIEnvelope<FlexibleInt> &envelope)
{
    // The check comes first, so that a refused save does not return the given id as if it had been
    // stored.
    envelope.ensureSuccess();
    if (given)
        return *given;
    return envelope.data ? envelope.data->value : 0;
}

// Decides by Unicode category, so letters, marks and digits of every script stay as they are, not
// just the ASCII ones. Punctuation other than the four listed, blanks and symbols are escaped.
bool isAllowedInOrderedForm(char32_t c)
{
    if (c == U'-' || c == U'.' || c == U'_' || c == U'~')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase: case QChar::Letter_Lowercase: case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier: case QChar::Letter_Other:
    case QChar::Mark_NonSpacing: case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit: case QChar::Number_Letter: case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Writes allowed characters as plain UTF-8 and every byte of the others as a percent sign with two
// upper-case hex digits. A blank becomes "%20", not "+", and "&" becomes "%26", so a value cannot
// be taken for a separator. Chinese letters pass through unescaped.
QByteArray orderedFormEncoded(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Going by whole code points keeps surrogate pairs together. A character outside the basic
    // plane is thus judged by its own category and escaped as its four UTF-8 bytes.
    for (const char32_t c : text.toUcs4()) {
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        if (isAllowedInOrderedForm(c)) {
            out += utf8;
            continue;
        }
        for (const char byte : utf8) {
            // Where char is signed, bytes from 0x80 up would be negative and the shift would give
            // an index outside the hex table. The cast keeps both indexes within 0 to 15.
            const auto b = static_cast<unsigned char>(byte);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

} // namespace

namespace medialibrary {

// Keeps the order of the pairs and lets a name occur more than once, neither of which a QMap with
// its sorted single keys can do. Names are escaped too: "type_id[]" with 3 and then 8 gives
// "type_id%5B%5D=3&type_id%5B%5D=8". An empty value still writes its name and "=".
QByteArray orderedFormBody(const QList<std::pair<QString, QString>> &pairs)
{
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += orderedFormEncoded(name);
        body += '=';
        body += orderedFormEncoded(value);
    }
    return body;
}

// Writes the shortest text that reads back as the same double, and gives a whole number a decimal
// part: 8 becomes "8.0", while 8.5 stays "8.5". The result does not depend on the locale.
QString scoreText(double score)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, score);
    if (error != std::errc())
        return QString::number(score);
    QString text = QString::fromLatin1(buffer, end - buffer);
    bool whole = !text.isEmpty();
    // A text with a point, an exponent or letters is not whole, so "1e+23" and "nan" are left
    // without the ".0".
    for (const QChar c : text)
        whole = whole && (c.isDigit() || c == u'-');
    if (whole)
        text += QStringLiteral(".0");
    return text;
}

} // namespace medialibrary

namespace {

// Paths are given without a leading slash, as the slash after the host is added here.
QString url(const APIClient &client, const char *path)
{
    return QStringLiteral("https://") + client.hosts().webAPI + u'/' + QLatin1String(path);
}

// Settled at compile time from the library's constant; it tells the wire decoder under which keys
// to look for the time of the last play.
template<typename Library>
constexpr wire::PlayedTimeKeys playedTimeKeys()
{
    return Library::readsWatchedTime ? wire::PlayedTimeKeys::watchedThenListened : wire::PlayedTimeKeys::listened;
}

// The map is taken by value, so the caller's own stays as it was. Since insert replaces an
// existing entry, the library's channel wins over a channel_id that is already there.
template<typename Library>
QMap<QString, QString> withChannel(QMap<QString, QString> items)
{
    items.insert(QStringLiteral("channel_id"), number(Library::channelId));
    return items;
}

// A change posted as a form that carries the library's channel.
template<typename Library>
QCoro::Task<void> postWithChannel(APIClient &client, const char *path, QMap<QString, QString> form,
                                  platform::CancelToken token)
{
    co_await postChange(client, Endpoint::post(url(client, path), {}, withChannel<Library>(std::move(form))),
                        std::move(token));
}

// A save posted with the library's channel, naming the record it changes under `idKey` (none
// makes a new one); its id as savedId gives it.
template<typename Library>
QCoro::Task<qint64> saveWithChannel(APIClient &client, const char *path, QMap<QString, QString> form,
                                    const char *idKey, std::optional<qint64> given, platform::CancelToken token)
{
    if (given)
        form.insert(QString::fromLatin1(idKey), number(*given));
    const auto envelope = co_await client.request<FlexibleInt>(
        Endpoint::post(url(client, path), {}, withChannel<Library>(std::move(form))), std::move(token));
    co_return savedId(given, envelope);
}

// A record that carries the library's channel deleted by its key (`type_id=…&is_delete=1`).
template<typename Library>
QCoro::Task<void> deleteWithChannel(APIClient &client, const char *path, const char *idKey, qint64 id,
                                    platform::CancelToken token)
{
    co_await postWithChannel<Library>(client, path,
                                      {{QString::fromLatin1(idKey), number(id)},
                                       {QStringLiteral("is_delete"), QStringLiteral("1")}},
                                      std::move(token));
}

// A listing page. The audio search keeps only its own channel's entries and lowers the total
// by those it dropped; an audio total never falls below the entries returned. The video page
// reports the answer's count as it is.
template<typename Library>
MediaPage<typename Library::Item> listingPage(const std::optional<wire::RawListData> &data, qint64 offset,
                                              bool filtersChannel)
{
    using Item = typename Library::Item;
    // Missing data and data without a list are both treated as a page without entries.
    const QList<wire::RawItem> raws = data && data->list ? *data->list : QList<wire::RawItem>{};
    MediaPage<Item> page;
    page.offset = offset;
    qint64 dropped = 0;
    for (const auto &raw : raws) {
        // An entry that names no channel is kept; only one that names a different channel is
        // dropped. All three conditions must hold, so the video library keeps everything even in a
        // search.
        if (Library::auditsListingCounts && filtersChannel && raw.channelId && *raw.channelId != Library::channelId) {
            ++dropped;
            continue;
        }
        // Listings take the play length from the entry's duration field, whereas fetchRecent works
        // from playLong and its own look-ups.
        page.items.append(wire::toItem<Item>(raw, raw.duration));
    }
    const qint64 answered = data && data->count ? *data->count : raws.size();
    // With a count of 50 and 20 entries of which 3 are dropped, 17 remain and the total is 47.
    // With a count of 2 and 5 entries kept, the total is raised to 5, so that it does not
    // contradict the page. Without a count the entries received stand in for it: 5 received and 1
    // dropped give 4.
    if (Library::auditsListingCounts)
        page.totalCount = std::max<qint64>(answered - dropped, page.items.size());
    else
        page.totalCount = data && data->count ? *data->count : page.items.size();
    return page;
}

// The common way to read a library list: it adds the channel to the query and decodes with the
// library's played-time keys. The result stays optional, and the page builders deal with a missing
// payload.
template<typename Library>
QCoro::Task<std::optional<wire::RawListData>> fetchListData(APIClient &client, const char *path,
                                                            QMap<QString, QString> query, platform::CancelToken token)
{
    co_return co_await fetchData<wire::RawListData>(
        client, Endpoint::get(url(client, path), withChannel<Library>(std::move(query))),
        [](const json &value) { return wire::RawListData::decode(value, playedTimeKeys<Library>()); }, std::move(token));
}

} // namespace

// Works in two passes. The first collects the files whose entries carry no usable play length and
// looks those lengths up, a few at a time; the second builds the page in the order of the answer.
// Look-ups can therefore finish in any order without moving an entry.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::fetchRecent(
    qint64 offset, qint64 limit, platform::CancelToken token)
{
    // The token is copied here, not moved, because the look-ups below still need it.
    const auto data = co_await fetchListData<Library>(
        m_client, Library::recentPath, {{QStringLiteral("limit"), number(limit)}, {QStringLiteral("offset"), number(offset)}},
        token);
    const QList<wire::RawItem> raws = data && data->list ? *data->list : QList<wire::RawItem>{};
    const auto hasLength = [](const wire::RawItem &raw) { return raw.playLong && *raw.playLong >= 1; };

    QStringList fileIds;
    for (const auto &raw : raws) {
        // Several entries may stand for the same file; the contains check makes sure that it is
        // looked up once and its length shared by all of them. Entries without a file id cannot be
        // looked up and keep an unknown length.
        if (!hasLength(raw) && raw.fileId && !raw.fileId->isEmpty() && !fileIds.contains(*raw.fileId))
            fileIds.append(*raw.fileId);
    }
    // A look-up that fails or finds nothing adds nothing; a cancellation ends the page.
    auto lengths = std::make_shared<QMap<QString, qint64>>();
    // The id is taken by value, so each look-up's coroutine holds its own copy across its
    // suspension. The lengths sit behind a shared pointer, which lets all look-ups fill the one
    // map that the second pass reads.
    co_await medialibrary::runBounded(fileIds, kMaxLookupsInFlight, [this, lengths, token](QString fileId) -> QCoro::Task<void> {
        try {
            if (const auto length = co_await fetchFileDuration(fileId, token))
                lengths->insert(fileId, *length);
        } catch (...) {
            // Both tests are needed: the token shows that this call was cancelled, even if the
            // failure surfaced as another kind of error, and the exception may itself be a
            // cancellation.
            if (token.isCancelled() || platform::isCancellation(std::current_exception()))
                throw;
        }
    });

    Page page;
    page.offset = offset;
    for (const auto &raw : raws) {
        std::optional<qint64> duration;
        // The entry's own length comes first. With a playLong of 0 and a looked-up 240 the entry
        // gets 240; if the look-up brought nothing, the duration stays unset rather than 0.
        if (hasLength(raw))
            duration = raw.playLong;
        else if (raw.fileId && lengths->contains(*raw.fileId))
            duration = lengths->value(*raw.fileId);
        page.items.append(wire::toItem<Item>(raw, duration));
    }
    page.totalCount = data && data->count ? *data->count : page.items.size();
    co_return page;
}

// Both sort and direction go out as the numbers the caller gives, unlike the calls that take the
// direction as a bool.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::fetchCollected(
    qint64 sort, qint64 ascending, qint64 offset, qint64 limit, platform::CancelToken token)
{
    const auto data = co_await fetchListData<Library>(m_client, Library::collectionPath,
                                                      {{QStringLiteral("sort"), number(sort)},
                                                       {QStringLiteral("asc"), number(ascending)},
                                                       {QStringLiteral("limit"), number(limit)},
                                                       {QStringLiteral("offset"), number(offset)}},
                                                      std::move(token));
    co_return listingPage<Library>(data, offset, false);
}

// Reads the same path as search and fetchChildren with the sort fixed to 1, so the caller chooses
// only the direction and the window.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::fetchAdded(
    qint64 offset, qint64 limit, bool ascending, platform::CancelToken token)
{
    const auto data = co_await fetchListData<Library>(m_client, Library::entryPath,
                                                      {{QStringLiteral("sort"), QStringLiteral("1")},
                                                       {QStringLiteral("asc"), Endpoint::flag(ascending)},
                                                       {QStringLiteral("limit"), number(limit)},
                                                       {QStringLiteral("offset"), number(offset)}},
                                                      std::move(token));
    co_return listingPage<Library>(data, offset, false);
}

// Differs from fetchAdded by its fixed sort and visit_type, and sends no asc, which leaves the
// direction to the service.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::fetchUnlistened(
    qint64 offset, qint64 limit, platform::CancelToken token)
{
    const auto data = co_await fetchListData<Library>(m_client, Library::entryPath,
                                                      {{QStringLiteral("sort"), QStringLiteral("2")},
                                                       {QStringLiteral("visit_type"), QStringLiteral("2")},
                                                       {QStringLiteral("limit"), number(limit)},
                                                       {QStringLiteral("offset"), number(offset)}},
                                                      std::move(token));
    co_return listingPage<Library>(data, offset, false);
}

// Text filters are left out when absent or empty, but integer filters only when absent: a typeId
// of 0 is sent as "type_id=0". This is the one listing that asks listingPage to filter by channel,
// so the audio total can be lower than the count in the answer.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::search(
    std::optional<QString> keyword, std::optional<qint64> typeId, std::optional<QString> relatedName,
    std::optional<QString> date, std::optional<QString> country, std::optional<qint64> collection,
    std::optional<qint64> excludeMultimediaId, qint64 sort, bool ascending, qint64 offset, qint64 limit,
    platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("sort"), number(sort)},
                                 {QStringLiteral("asc"), Endpoint::flag(ascending)},
                                 {QStringLiteral("limit"), number(limit)},
                                 {QStringLiteral("offset"), number(offset)}};
    // The tables hold pointers to the parameters, which avoids copying them and is valid because
    // the parameters live in this coroutine's frame.
    const std::pair<const char *, const std::optional<QString> *> texts[] = {
        {"keyword", &keyword}, {"related_name", &relatedName}, {"date", &date}, {"country", &country}};
    for (const auto &[key, text] : texts) {
        if (*text && !(*text)->isEmpty())
            query.insert(QLatin1String(key), **text);
    }
    const std::pair<const char *, const std::optional<qint64> *> integers[] = {
        {"type_id", &typeId}, {"collection", &collection}, {"exclude_multimedia_id", &excludeMultimediaId}};
    for (const auto &[key, value] : integers) {
        if (*value)
            query.insert(QLatin1String(key), number(**value));
    }
    const auto data = co_await fetchListData<Library>(m_client, Library::entryPath, std::move(query), std::move(token));
    co_return listingPage<Library>(data, offset, true);
}

// The parent_id is always sent, even when it is 0. Entries of another channel are not filtered out
// here.
template<typename Library>
QCoro::Task<typename MediaLibraryService<Library>::Page> MediaLibraryService<Library>::fetchChildren(
    qint64 parentId, qint64 sort, bool ascending, qint64 offset, qint64 limit, platform::CancelToken token)
{
    const auto data = co_await fetchListData<Library>(m_client, Library::entryPath,
                                                      {{QStringLiteral("parent_id"), number(parentId)},
                                                       {QStringLiteral("sort"), number(sort)},
                                                       {QStringLiteral("asc"), Endpoint::flag(ascending)},
                                                       {QStringLiteral("limit"), number(limit)},
                                                       {QStringLiteral("offset"), number(offset)}},
                                                      std::move(token));
    co_return listingPage<Library>(data, offset, false);
}

// A successful answer without data gives an empty list.
template<typename Library>
QCoro::Task<QStringList> MediaLibraryService<Library>::fetchDates(qint64 offset, qint64 limit, platform::CancelToken token)
{
    const auto dates = co_await fetchData<QStringList>(
        m_client,
        Endpoint::get(url(m_client, "multimedia/date"),
                      withChannel<Library>({{QStringLiteral("limit"), number(limit)},
                                            {QStringLiteral("offset"), number(offset)},
                                            {QStringLiteral("format"), QStringLiteral("Y")}})),
        wire::decodeDates, std::move(token));
    co_return dates.value_or(QStringList{});
}

namespace {

// Adds entries to a collection or takes them out, depending on op. The entries travel comma-joined
// under multimedia_id and the collection under parent_id. Both op and ids are references, so the
// task must be awaited in the expression that creates it, as the two callers do, for them to
// outlive the suspension.
QCoro::Task<void> relation(APIClient &client, const QString &op, qint64 parentId, const QList<qint64> &ids,
                           platform::CancelToken token)
{
    // Without ids there is nothing to change, so the call succeeds without a request.
    if (ids.isEmpty())
        co_return;
    co_await postChange(client,
                        Endpoint::post(url(client, "multimedia/relation"), {},
                                       QMap<QString, QString>{{QStringLiteral("multimedia_id"), joinedIds(ids)},
                                                              {QStringLiteral("parent_id"), number(parentId)},
                                                              {QStringLiteral("op"), op}}),
                        std::move(token));
}

// The shared last step of every change to an entry's files: the caller supplies the op and its own
// fields, and the entry and the comma-joined file ids are added here. The channel is not added, so
// a caller that needs it, as relateFiles does, must put it into the form first.
QCoro::Task<void> relateFileChange(APIClient &client, QMap<QString, QString> form, qint64 multimediaId,
                                   const QStringList &fileIds, platform::CancelToken token)
{
    form.insert(QStringLiteral("multimedia_id"), number(multimediaId));
    form.insert(QStringLiteral("file_ids"), fileIds.join(u','));
    co_await postChange(client, Endpoint::post(url(client, "multimedia/relate_file"), {}, std::move(form)),
                        std::move(token));
}

// One field of the entry's files changed ("op=update").
QCoro::Task<void> updateRelatedFiles(APIClient &client, const char *field, QString value, qint64 multimediaId,
                                     const QStringList &fileIds, platform::CancelToken token)
{
    co_await relateFileChange(client,
                              {{QStringLiteral("op"), QStringLiteral("update")}, {QString::fromLatin1(field), value}},
                              multimediaId, fileIds, std::move(token));
}

} // namespace

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::relate(qint64 parentId, QList<qint64> multimediaIds,
                                                       platform::CancelToken token)
{
    co_await relation(m_client, QStringLiteral("relate"), parentId, multimediaIds, std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::unrelate(qint64 parentId, QList<qint64> multimediaIds,
                                                         platform::CancelToken token)
{
    co_await relation(m_client, QStringLiteral("unrelate"), parentId, multimediaIds, std::move(token));
}

// Posts to the path from which fetchRecent reads; the channel confines the request to this
// library.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::clearRecent(platform::CancelToken token)
{
    co_await postWithChannel<Library>(m_client, Library::recentPath,
                                      {{QStringLiteral("action"), QStringLiteral("clear")}},
                                      std::move(token));
}

// One call serves both directions, with the new state carried by the collection flag. It posts to
// the path that fetchCollected reads.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::setCollected(bool collected, qint64 multimediaId,
                                                             platform::CancelToken token)
{
    co_await postWithChannel<Library>(m_client, Library::collectionPath,
                                      {{QStringLiteral("multimedia_id"), number(multimediaId)},
                                       {QStringLiteral("collection"), Endpoint::flag(collected)}},
                                      std::move(token));
}

// The entry is asked for by its id alone, without the channel.
template<typename Library>
QCoro::Task<ListenDetail> MediaLibraryService<Library>::fetchDetail(qint64 multimediaId, platform::CancelToken token)
{
    const auto raw = co_await fetchData<wire::RawDetail>(
        m_client, Endpoint::get(url(m_client, Library::entryPath), {{QStringLiteral("multimedia_id"), number(multimediaId)}}),
        wire::RawDetail::decode, std::move(token));
    // An empty detail would look like a real entry with id 0, so missing data is an error here,
    // unlike in the list calls.
    if (!raw)
        throw APIError::decoding(QStringLiteral("响应缺少 data 字段"));
    co_return wire::toDetail(*raw);
}

template<typename Library>
QCoro::Task<ListenFilePage> MediaLibraryService<Library>::fetchFiles(qint64 multimediaId, ListenFileSort sort,
                                                                     bool ascending, qint64 offset, qint64 limit,
                                                                     platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("multimedia_id"), number(multimediaId)},
                                 {QStringLiteral("offset"), number(offset)},
                                 {QStringLiteral("limit"), number(limit)},
                                 {QStringLiteral("o"), toRaw(sort)},
                                 {QStringLiteral("asc"), Endpoint::flag(ascending)}};
    // Only a library whose constant asks for it names a thumbnail size; for the other the
    // parameter is absent, not empty.
    if (Library::sendsCoverSize)
        query.insert(QStringLiteral("cover_size"), kVideoCoverSize);
    const auto data = co_await fetchData<wire::RawRelateFileData>(
        m_client, Endpoint::get(url(m_client, "multimedia/relate_file"), query), wire::RawRelateFileData::decode,
        std::move(token));
    // The optional is passed on as it is, so a missing payload is dealt with by toFilePage.
    co_return wire::toFilePage(data);
}

// Unlike the other file changes, this one carries the library's channel.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::relateFiles(QStringList fileIds, qint64 multimediaId, bool oneByOne,
                                                            platform::CancelToken token)
{
    co_await relateFileChange(m_client,
                              withChannel<Library>({{QStringLiteral("op"), QStringLiteral("relate")},
                                                    {QStringLiteral("one_by_one"), Endpoint::flag(oneByOne)}}),
                              multimediaId, fileIds, std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::deleteFiles(qint64 multimediaId, QStringList fileIds,
                                                            platform::CancelToken token)
{
    co_await relateFileChange(m_client, {{QStringLiteral("op"), QStringLiteral("delete")}}, multimediaId, fileIds,
                              std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::updateFilesSort(qint64 multimediaId, QStringList fileIds, qint64 sort,
                                                                platform::CancelToken token)
{
    // Everything below 2 is sent as 1: both 0 and -3 become 1, while 2 and above pass unchanged.
    co_await updateRelatedFiles(m_client, "sort", number(sort < 2 ? 1 : sort), multimediaId, fileIds, std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::markFilesVisited(qint64 multimediaId, QStringList fileIds,
                                                                 platform::CancelToken token)
{
    co_await updateRelatedFiles(m_client, "visited", QStringLiteral("1"), multimediaId, fileIds, std::move(token));
}

// The unvisited state is written as 2, not 0, beside the 1 of markFilesVisited.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::markFilesUnvisited(qint64 multimediaId, QStringList fileIds,
                                                                   platform::CancelToken token)
{
    co_await updateRelatedFiles(m_client, "visited", QStringLiteral("2"), multimediaId, fileIds, std::move(token));
}

// Deletion is a post to the path that also reads and saves entries; the is_delete field is what
// makes it a deletion.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::deleteDetail(qint64 multimediaId, platform::CancelToken token)
{
    co_await deleteWithChannel<Library>(m_client, Library::entryPath, "multimedia_id", multimediaId,
                                        std::move(token));
}

// The ids go out as one comma-joined field. An answer without data gives a result whose counters
// are all 0.
template<typename Library>
QCoro::Task<ListenCoverResult> MediaLibraryService<Library>::generateCovers(QList<qint64> multimediaIds, bool overwrite,
                                                                            platform::CancelToken token)
{
    const auto result = co_await fetchData<ListenCoverResult>(
        m_client,
        Endpoint::post(url(m_client, "multimedia/cover"), {},
                       withChannel<Library>({{QStringLiteral("ids"), joinedIds(multimediaIds)},
                                             {QStringLiteral("overwrite"), Endpoint::flag(overwrite)}})),
        wire::decodeCoverResult, std::move(token));
    co_return result.value_or(ListenCoverResult{});
}

// Builds the body as an ordered list of pairs, because types and people repeat their names.
// Without a multimediaId the service makes a new entry and the id in its answer is returned; with
// one, that same id comes back. Optional fields follow different rules for empty texts, so a field
// should not be moved from one loop to another without thought.
template<typename Library>
QCoro::Task<qint64> MediaLibraryService<Library>::saveDetail(ListenDetailEdit edit, platform::CancelToken token)
{
    QList<std::pair<QString, QString>> pairs;
    const auto add = [&pairs](const QString &name, const QString &value) { pairs.append({name, value}); };
    add(QStringLiteral("channel_id"), number(Library::channelId));
    add(QStringLiteral("title"), edit.title);
    add(QStringLiteral("parent_id"), number(edit.parentId));
    if (edit.multimediaId)
        add(QStringLiteral("multimedia_id"), number(*edit.multimediaId));
    for (const auto &[name, text] : {std::pair{"description", &edit.description}, std::pair{"country", &edit.country},
                                     std::pair{"language", &edit.language}}) {
        // These three are sent whenever they are present, even as an empty text, so a caller can
        // submit an emptied description.
        if (*text)
            add(QLatin1String(name), **text);
    }
    for (const auto &[name, text] : {std::pair{"release_date", &edit.releaseDate}, std::pair{"cover", &edit.cover}}) {
        // A release date or cover must also hold text; an empty one is left out just like an
        // absent one.
        if (*text && !(*text)->isEmpty())
            add(QLatin1String(name), **text);
    }
    if (edit.duration)
        add(QStringLiteral("duration"), number(*edit.duration));
    if (edit.enableCover)
        add(QStringLiteral("enable_cover"), number(*edit.enableCover));
    // Each type gets a pair of its own under the same name, in the order of the list. An empty
    // list adds no pair at all.
    for (const qint64 typeId : edit.typeIds)
        add(QStringLiteral("type_id[]"), number(typeId));
    // The category id stands in the second bracket and the name is the value: category 4 with the
    // name X gives "related_id[][4]" = "X". Two people of one category repeat the same name, which
    // is why a map would lose one of them.
    for (const auto &person : edit.relatedPeople)
        add(QStringLiteral("related_id[][") + number(person.categoryId) + u']', person.name);
    // Here the platform id is the key, so platform 1 with a score of 8 gives "rating[1]" = "8.0".
    for (const auto &rating : edit.ratings)
        add(QStringLiteral("rating[") + number(rating.platformId) + u']', medialibrary::scoreText(rating.score));
    // The four texts go together or not at all. Once extra is present, an unset text is sent as an
    // empty one.
    if (edit.extra) {
        add(QStringLiteral("extra_info[version]"), edit.extra->version.value_or(QString()));
        add(QStringLiteral("extra_info[timbre]"), edit.extra->timbre.value_or(QString()));
        add(QStringLiteral("extra_info[track]"), edit.extra->track.value_or(QString()));
        add(QStringLiteral("extra_info[scene]"), edit.extra->scene.value_or(QString()));
    }
    const auto envelope = co_await postForm(url(m_client, Library::entryPath), std::move(pairs), std::move(token));
    co_return savedId(edit.multimediaId, envelope);
}

// There is no request for the flag alone: the detail is copied into a full edit and saved again
// with the flag changed. The other fields therefore go out as they stand in the given detail, and
// a stale detail would write its old values back. A field added to the edit must be copied here as
// well.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::setCoverEnabled(bool enabled, ListenDetail detail,
                                                                platform::CancelToken token)
{
    ListenDetailEdit edit;
    edit.multimediaId = detail.id;
    edit.parentId = detail.parentId;
    edit.title = detail.title;
    edit.description = detail.description;
    edit.country = detail.country;
    edit.language = detail.language;
    edit.releaseDate = detail.releaseDate;
    edit.cover = detail.cover;
    edit.duration = detail.duration;
    for (const auto &type : detail.types)
        edit.typeIds.append(type.id);
    // The edit wants the role category, so relatedId is taken and not the person's own id.
    for (const auto &person : detail.relatedPeople)
        edit.relatedPeople.append({person.relatedId, person.value});
    for (const auto &rating : detail.ratings)
        edit.ratings.append({rating.platformId, rating.rating});
    // Off is 2, not 0, matching the values that ListenDetail and ListenDetailEdit describe.
    edit.enableCover = enabled ? 1 : 2;
    // The detail always holds an extra record, so all four extra texts are sent, empty where the
    // detail has none.
    edit.extra = detail.extra;
    co_await saveDetail(std::move(edit), std::move(token));
}

// Sends pairs that are encoded here instead of a form map, which keeps their order and repeated
// names. The envelope is returned unchecked; saveDetail has savedId check it.
template<typename Library>
QCoro::Task<APIEnvelope<FlexibleInt>> MediaLibraryService<Library>::postForm(QString urlString,
                                                                            QList<std::pair<QString, QString>> items,
                                                                            platform::CancelToken token)
{
    co_return co_await m_client.request<FlexibleInt>(
        Endpoint::postBody(urlString, medialibrary::orderedFormBody(items), kFormContentType), std::move(token));
}

// Without a parentId no parent_id is sent, which is a different request from a parentId of 0.
template<typename Library>
QCoro::Task<QList<ListenType>> MediaLibraryService<Library>::fetchTypes(std::optional<qint64> parentId,
                                                                        platform::CancelToken token)
{
    QMap<QString, QString> query;
    if (parentId)
        query.insert(QStringLiteral("parent_id"), number(*parentId));
    const auto types = co_await fetchData<QList<ListenType>>(
        m_client, Endpoint::get(url(m_client, "multimedia/type"), withChannel<Library>(query)), wire::decodeTypeNodes,
        std::move(token));
    co_return types.value_or(QList<ListenType>{});
}

// A typeId makes this a change of that type and is also what is returned; without one, the id
// comes from the answer. The name, parent and sort are sent in both cases.
template<typename Library>
QCoro::Task<qint64> MediaLibraryService<Library>::saveType(QString name, qint64 parentId, std::optional<qint64> typeId,
                                                           qint64 sort, platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("parent_id"), number(parentId)},
                                {QStringLiteral("type_name"), name},
                                {QStringLiteral("sort"), number(sort)}};
    co_return co_await saveWithChannel<Library>(m_client, "multimedia/type", std::move(form), "type_id", typeId,
                                                std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::deleteType(qint64 id, platform::CancelToken token)
{
    co_await deleteWithChannel<Library>(m_client, "multimedia/type", "type_id", id, std::move(token));
}

// Shares its path with fetchRelatedPeople. Here no related_id is sent, and the answer is read as
// categories.
template<typename Library>
QCoro::Task<QList<ListenRelatedCategory>> MediaLibraryService<Library>::fetchRelatedCategories(platform::CancelToken token)
{
    const auto categories = co_await fetchData<QList<ListenRelatedCategory>>(
        m_client, Endpoint::get(url(m_client, "multimedia/related"), withChannel<Library>({})),
        wire::decodeRelatedCategories, std::move(token));
    co_return categories.value_or(QList<ListenRelatedCategory>{});
}

// The related_id turns the request into one for the names filed under that category, so the answer
// is read by another decoder. The names come as bare texts without ids.
template<typename Library>
QCoro::Task<QStringList> MediaLibraryService<Library>::fetchRelatedPeople(qint64 relatedId, platform::CancelToken token)
{
    const auto names = co_await fetchData<QStringList>(
        m_client,
        Endpoint::get(url(m_client, "multimedia/related"),
                      withChannel<Library>({{QStringLiteral("related_id"), number(relatedId)}})),
        wire::decodeNames, std::move(token));
    co_return names.value_or(QStringList{});
}

// Reads the categories and then their people one category after another, so the result follows the
// order of the categories. A failure to read the categories themselves ends the call, since it
// happens outside the try block. Someone filed under two roles appears twice, once with each role
// name.
template<typename Library>
QCoro::Task<QList<typename MediaLibraryService<Library>::PersonAndRole>>
MediaLibraryService<Library>::fetchAllRelatedPeople(platform::CancelToken token)
{
    const QList<ListenRelatedCategory> categories = co_await fetchRelatedCategories(token);
    QList<PersonAndRole> people;
    for (const auto &category : categories) {
        QStringList names;
        try {
            names = co_await fetchRelatedPeople(category.id, token);
        } catch (...) {
            // One category's failure costs only its people; a cancellation ends the call.
            if (token.isCancelled() || platform::isCancellation(std::current_exception()))
                throw;
            continue;
        }
        for (const QString &name : names) {
            if (!name.isEmpty())
                people.append({name, category.name});
        }
    }
    co_return people;
}

// Works like saveType: with an id the category is renamed and that id returned, without one a new
// category is made.
template<typename Library>
QCoro::Task<qint64> MediaLibraryService<Library>::saveRelatedCategory(QString name, std::optional<qint64> id,
                                                                      platform::CancelToken token)
{
    co_return co_await saveWithChannel<Library>(m_client, "multimedia/related", {{QStringLiteral("related_name"), name}},
                                                "related_id", id, std::move(token));
}

template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::deleteRelatedCategory(qint64 id, platform::CancelToken token)
{
    co_await deleteWithChannel<Library>(m_client, "multimedia/related", "related_id", id, std::move(token));
}

// A person is addressed by category and current name, as these values have no id in the request.
// The old name must therefore be passed exactly as the service holds it.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::updateRelatedValue(qint64 relatedId, QString value, QString newValue,
                                                                   platform::CancelToken token)
{
    co_await postWithChannel<Library>(m_client, "multimedia/related_value",
                                      {{QStringLiteral("related_id"), number(relatedId)},
                                       {QStringLiteral("value"), value},
                                       {QStringLiteral("op"), QStringLiteral("update")},
                                       {QStringLiteral("new_value"), newValue}},
                                      std::move(token));
}

// Marks the deletion with op=delete, whereas types, categories and entries are deleted with
// is_delete=1.
template<typename Library>
QCoro::Task<void> MediaLibraryService<Library>::deleteRelatedValue(qint64 relatedId, QString value,
                                                                   platform::CancelToken token)
{
    co_await postWithChannel<Library>(m_client, "multimedia/related_value",
                                      {{QStringLiteral("related_id"), number(relatedId)},
                                       {QStringLiteral("value"), value},
                                       {QStringLiteral("op"), QStringLiteral("delete")}},
                                      std::move(token));
}

// Goes through send and reads the body itself, because the state, the length and the error are
// taken from the answer directly and not from an APIEnvelope. A successful answer with no length
// or one below 1 gives nothing; a refusal throws, which fetchRecent treats as an unknown length.
template<typename Library>
QCoro::Task<std::optional<qint64>> MediaLibraryService<Library>::fetchFileDuration(QString fileId,
                                                                                  platform::CancelToken token)
{
    const auto response = co_await m_client.send(
        Endpoint::get(url(m_client, "category/get"),
                      {{QStringLiteral("fid"), fileId}, {QStringLiteral("format"), QStringLiteral("json")}}),
        {}, std::move(token));
    const auto answer = wire::RawFileDurationResponse::decode(response.body);
    if (answer.state) {
        if (answer.playLong && *answer.playLong >= 1)
            co_return answer.playLong;
        co_return std::nullopt;
    }
    // The answer may carry its code under either of two fields. The errnoCode wins when both are
    // present, and 0 stands in when neither is.
    const qint64 code = answer.errnoCode ? *answer.errnoCode : answer.errNoCode.value_or(0);
    throw APIError::businessFailure(code, answer.error.value_or(QString()));
}

// The member templates are defined in this source file, so other source files can link only
// against the instantiations made here. A further library needs a line of its own, and its type
// must supply the constants that the calls above read, such as channelId, entryPath and
// sendsCoverSize.
template class MediaLibraryService<ListenLibrary>;
template class MediaLibraryService<WatchLibrary>;

} // namespace czk
