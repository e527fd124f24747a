/*
 * Decodes the JSON answers of the offline download service into plain records. Each decoder first
 * turns the body into an object with answerObject, then reads the members through helpers that
 * mostly give a default or nothing for what is absent. A refusal by the service is returned as an
 * AnswerVerdict beside any payload the record has, while a list or package member of the wrong
 * JSON type throws JsonDecodingError. decodeQuota differs in that it reads no verdict.
 */
#include "CoreZarnKit/clouddownload/CloudDownloadAnswers.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace czk::clouddownload {

namespace {

using nlohmann::json;

json answerObject(const QByteArray &body)
{
    json object = strict::parseBody(body);
    strict::requireObject(object, "offline download answer");
    return object;
}

// The verdict of the records that carry "state", "error_msg" and "errcode".
AnswerVerdict commonVerdict(const json &object, bool stateRequired = true)
{
    // With stateRequired off, as for the task list, a missing state counts as success.
    const bool state = stateRequired ? strict::requiredBool(object, "state")
                                     : strict::optionalBool(object, "state").value_or(true);
    const auto message = strict::optionalString(object, "error_msg");
    const auto code = strict::optionalInteger(object, "errcode");
    return AnswerVerdict{state, code.value_or(0), message};
}

// The verdict of the save-folder records ("state", "error", "errno").
AnswerVerdict savePathVerdict(const json &object)
{
    const bool state = strict::requiredBool(object, "state");
    const auto message = strict::optionalString(object, "error");
    const auto code = strict::optionalInteger(object, "errno");
    return AnswerVerdict{state, code.value_or(0), message};
}

qint64 flexibleInt(const json &object, const char *key, qint64 fallback = 0)
{
    const auto value = decodeOptionalMember<FlexibleInt>(object, key);
    return value ? value->value : fallback;
}

// An empty id is reported as absent, so callers have one case to test and do not end up with an
// optional that holds an empty text.
std::optional<QString> nonEmptyId(const json &object, const char *key)
{
    auto value = decodeOptionalMember<FlexibleID>(object, key);
    if (!value || value->value.isEmpty())
        return std::nullopt;
    return value->value;
}

std::optional<QString> nonEmptyText(const json &object, const char *key)
{
    auto value = strict::optionalString(object, key);
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// A list member whose elements each go through `decode`; nothing when absent or null.
template<typename Decode>
auto listMember(const json &object, const char *key, Decode decode) -> QList<decltype(decode(object))>
{
    // decltype only names the element type and runs no decode, so a decoder that counts its calls,
    // as in decodeAddTaskBatch, starts from the first element.
    QList<decltype(decode(object))> list;
    const json *value = strict::optionalMember(object, key);
    if (!value)
        return list;
    if (!value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    list.reserve(static_cast<qsizetype>(value->size()));
    // Each element gives one entry, in array order; an exception from decode abandons the whole
    // list.
    for (const json &element : *value)
        list.append(decode(element));
    return list;
}

CloudTask decodeTask(const json &object)
{
    strict::requireObject(object, "task");
    // info_hash is the one required member of a task; the others may be absent and then take a
    // default.
    CloudTask task;
    task.infoHash = strict::requiredString(object, "info_hash");
    task.name = strict::optionalString(object, "name").value_or(QString());
    task.size = flexibleInt(object, "size");
    // An absent percentage leaves the field at the value CloudTask starts with. The two
    // percentages are read apart, and neither stands in for the other.
    if (const auto percent = decodeOptionalMember<FlexibleDouble>(object, "percentDone"))
        task.percentDone = percent->value;
    if (const auto percent = decodeOptionalMember<FlexibleDouble>(object, "display_percent"))
        task.displayPercent = percent->value;
    task.rateDownload = flexibleInt(object, "rateDownload");
    // An absent add_time reads as 0, and values below 1 leave the field as it was, so a task
    // without a time is not dated to 1970.
    if (const qint64 added = flexibleInt(object, "add_time"); added >= 1)
        task.addTime = strict::dateFromUnixSeconds(double(added));
    task.status = flexibleInt(object, "status");
    task.displayStatus = strict::optionalString(object, "display_status").value_or(QString());
    task.statusText = strict::optionalString(object, "status_text").value_or(QString());
    // One action that is not a text fails the task, and with it the whole list being decoded.
    task.availableActions = listMember(object, "available_actions", [](const json &action) {
        if (!action.is_string())
            throw JsonDecodingError("an available action is not a text");
        return strict::toQString(action);
    });
    task.fileId = nonEmptyId(object, "file_id");
    task.pickCode = nonEmptyText(object, "pick_code");
    task.sourceURL = nonEmptyText(object, "url");
    task.fileIcon = strict::optionalString(object, "file_icon").value_or(QString());
    // A missing category counts as a file; when one is present, only 1 does.
    const auto category = decodeOptionalMember<FlexibleInt>(object, "file_category");
    task.isFile = !category || category->value == 1;
    task.wpPathId = nonEmptyId(object, "wp_path_id");
    return task;
}

CloudTaskAdded decodeAdded(const json &object)
{
    return CloudTaskAdded{strict::optionalString(object, "info_hash").value_or(QString()),
                          strict::optionalString(object, "name").value_or(QString())};
}

// A quota package's member name as a 64-bit decimal integer ("+"/"-" allowed), else 0.
qint64 packageOrder(const std::string &name)
{
    std::string_view digits(name);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        // The sign is taken off because std::from_chars does not accept a leading plus; a minus is
        // put back below.
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Names such as +-5, 12a or a bare sign give 0.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Read with the sign so that the most negative 64-bit number still fits.
    const std::string text = (negative ? "-" : "") + std::string(digits);
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits, such as 9223372036854775808, ends here as 0.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

} // namespace

Answer<CloudTaskPage> decodeTaskList(const QByteArray &body, qint64 requestedPage)
{
    const json object = answerObject(body);
    Answer<CloudTaskPage> answer{commonVerdict(object, false), {}};
    CloudTaskPage &page = answer.value;
    // An answer without a page number is taken to be for the page that was asked for.
    page.page = flexibleInt(object, "page", requestedPage);
    page.totalCount = flexibleInt(object, "count");
    page.pageCount = flexibleInt(object, "page_count", 1);
    page.quotaRemaining = flexibleInt(object, "quota");
    page.quotaTotal = flexibleInt(object, "total");
    page.tasks = listMember(object, "tasks", decodeTask);
    return answer;
}

Answer<CloudTaskCounts> decodeTaskCounts(const QByteArray &body)
{
    const json object = answerObject(body);
    return {commonVerdict(object),
            CloudTaskCounts{flexibleInt(object, "total_count"), flexibleInt(object, "failed_count"),
                            flexibleInt(object, "finished_count"), flexibleInt(object, "downloading_count")}};
}

Answer<CloudTaskAdded> decodeAddTask(const QByteArray &body)
{
    const json object = answerObject(body);
    AnswerVerdict verdict = commonVerdict(object);
    const auto errNo = strict::optionalInteger(object, "errno");
    // errcode wins when it is not 0; otherwise errno fills in. With errcode 0 and errno 7 the code
    // becomes 7, with errcode 3 and errno 7 it stays 3.
    if (verdict.code == 0)
        verdict.code = errNo.value_or(0);
    return {verdict, decodeAdded(object)};
}

Answer<QList<CloudTaskAddResult>> decodeAddTaskBatch(const QByteArray &body, const QStringList &sentURLs)
{
    const json object = answerObject(body);
    Answer<QList<CloudTaskAddResult>> answer{commonVerdict(object), {}};
    // Counts the entries so that one without a url takes the sent address at the same place: with
    // A, B and C sent, a second entry that has no url gets B. This relies on the results coming in
    // the order sent.
    qsizetype position = 0;
    answer.value = listMember(object, "result", [&](const json &entry) {
        strict::requireObject(entry, "link result");
        CloudTaskAddResult result;
        result.success = strict::requiredBool(entry, "state");
        result.errorMessage = strict::optionalString(entry, "error_msg");
        result.errorCode = strict::optionalInteger(entry, "errcode").value_or(0);
        result.infoHash = strict::optionalString(entry, "info_hash");
        result.name = strict::optionalString(entry, "name");
        if (auto url = strict::optionalString(entry, "url"))
            result.url = *url;
        else if (position < sentURLs.size())
            result.url = sentURLs[position];
        // Advances for entries that carry a url too, or later ones would be matched to the wrong
        // address. Entries past the end of sentURLs keep the default url.
        ++position;
        return result;
    });
    return answer;
}

Answer<TorrentInfo> decodeTorrent(const QByteArray &body)
{
    const json object = answerObject(body);
    Answer<TorrentInfo> answer{commonVerdict(object), {}};
    TorrentInfo &torrent = answer.value;
    torrent.infoHash = strict::optionalString(object, "info_hash").value_or(QString());
    torrent.name = strict::optionalString(object, "torrent_name").value_or(QString());
    torrent.files = listMember(object, "torrent_filelist_web", [](const json &entry) {
        strict::requireObject(entry, "torrent file");
        return TorrentFileEntry{strict::optionalString(entry, "path").value_or(QString()), flexibleInt(entry, "size"),
                                flexibleInt(entry, "wanted", 1)};
    });
    // Read after the list, since the number of decoded files stands in for a missing file_count.
    torrent.fileCount = flexibleInt(object, "file_count", torrent.files.size());
    torrent.fileSize = flexibleInt(object, "file_size");
    return answer;
}

Answer<CloudTaskAdded> decodeAddBTTask(const QByteArray &body)
{
    const json object = answerObject(body);
    return {commonVerdict(object), decodeAdded(object)};
}

AnswerVerdict decodeAction(const QByteArray &body)
{
    return commonVerdict(answerObject(body));
}

Answer<QList<CloudSavePath>> decodeSavePaths(const QByteArray &body)
{
    const json object = answerObject(body);
    Answer<QList<CloudSavePath>> answer{savePathVerdict(object), {}};
    // listMember gives one result for each element, so a folder without an id is decoded to
    // nothing and left out by the loop below.
    const auto entries = listMember(object, "data", [](const json &entry) -> std::optional<CloudSavePath> {
        strict::requireObject(entry, "save folder");
        const auto fileId = nonEmptyId(entry, "file_id");
        const QString name = strict::optionalString(entry, "file_name").value_or(QString());
        const auto selected = decodeOptionalMember<FlexibleInt>(entry, "is_selected");
        if (!fileId)
            return std::nullopt;
        return CloudSavePath{*fileId, name, selected && selected->value == 1};
    });
    for (const auto &entry : entries) {
        if (entry)
            answer.value.append(*entry);
    }
    return answer;
}

AnswerVerdict decodeSetSavePath(const QByteArray &body)
{
    return savePathVerdict(answerObject(body));
}

CloudQuotaInfo decodeQuota(const QByteArray &body)
{
    const json object = answerObject(body);
    CloudQuotaInfo quota;
    quota.count = flexibleInt(object, "count");
    quota.surplus = flexibleInt(object, "surplus");
    quota.used = flexibleInt(object, "used");
    quota.maxSizeGB = flexibleInt(object, "max_size");
    // An absent package member is accepted and leaves the package list empty; one that is not an
    // object is an error.
    const json *packages = strict::optionalMember(object, "package");
    if (!packages)
        return quota;
    if (!packages->is_object())
        throw JsonDecodingError("member \"package\" is not an object");
    // nlohmann::json walks its members in text order, which puts 10 before 2, so each package is
    // kept with the packageOrder of its name and sorted by that number. The stable sort leaves
    // names of equal number, such as the non-numeric ones at 0, in text order.
    QList<std::pair<qint64, CloudQuotaPackage>> ordered;
    for (const auto &[memberName, package] : packages->items()) {
        strict::requireObject(package, "quota package");
        ordered.append({packageOrder(memberName),
                        CloudQuotaPackage{strict::optionalString(package, "name").value_or(QString()),
                                          flexibleInt(package, "surplus"), flexibleInt(package, "used"),
                                          flexibleInt(package, "count")}});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[order, package] : ordered)
        quota.packages.append(std::move(package));
    return quota;
}

} // namespace czk::clouddownload
