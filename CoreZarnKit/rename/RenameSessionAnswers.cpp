/*
 * Reads the answers of the rename calls into result records or exceptions. Each of the three
 * readers parses the body to an object, gathers state, message and code into an Outcome, decodes
 * its payload and only then tests the state. A malformed payload therefore surfaces as a decoding
 * error even when the answer itself reports a failure. The readers share no state.
 */
#include "CoreZarnKit/rename/RenameSessionAnswers.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk::renamewire {

namespace {

// Message and code stay empty when the answer has none, which lets fail() choose its substitutes.
struct Outcome {
    bool state = false;
    std::optional<QString> message;
    std::optional<qint64> code;
};

nlohmann::json answerObject(const QByteArray &body)
{
    nlohmann::json json = strict::parseBody(body);
    strict::requireObject(json, "answer");
    return json;
}

// The key names are parameters because the history answer uses "message" and "code" where the
// other two use "error" and "errno".
Outcome outcome(const nlohmann::json &json, const char *messageKey, const char *codeKey)
{
    Outcome result;
    result.state = strict::requiredBool(json, "state");
    result.message = strict::optionalString(json, messageKey);
    if (auto code = decodeOptionalMember<FlexibleInt>(json, codeKey))
        result.code = code->value;
    return result;
}

// Being [[noreturn]], it ends the reader, so code after the call may rely on the tested condition,
// as sessionId() does when it dereferences reqId.
[[noreturn]] void fail(const Outcome &answer, const char *fallback)
{
    const QString message = answer.message ? *answer.message : AppLanguageBundle::localized(QString::fromUtf8(fallback));
    throw APIError::businessFailure(answer.code.value_or(0), message);
}

QString requiredLenientText(const nlohmann::json &object, const char *key)
{
    const auto *value = strict::optionalMember(object, key);
    if (!value)
        throw JsonDecodingError(std::string("member \"") + key + "\" is missing");
    return FlexibleString::decode(*value).value;
}

std::optional<QString> optionalLenientText(const nlohmann::json &object, const char *key)
{
    if (auto text = decodeOptionalMember<FlexibleString>(object, key))
        return text->value;
    return std::nullopt;
}

// The elements of an array member, each read by `read`; none when the member is missing or
// null. Anything but an array, or an unreadable element, fails the whole answer.
template<typename Read>
auto arrayMember(const nlohmann::json &object, const char *key, Read read)
{
    // The record type is taken from the return type of `read`; inside decltype the call is not
    // executed.
    QList<decltype(read(object))> records;
    const auto *value = strict::optionalMember(object, key);
    if (!value)
        return records;
    if (!value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    for (const auto &element : *value)
        records.append(read(element));
    return records;
}

BatchRenamePreviewName previewName(const nlohmann::json &json)
{
    strict::requireObject(json, "name");
    return {requiredLenientText(json, "file_id"), strict::requiredString(json, "file_name")};
}

RenameHistoryEntry historyEntry(const nlohmann::json &json)
{
    strict::requireObject(json, "history row");
    const QString fileId = requiredLenientText(json, "file_id");
    const QString newName = strict::requiredString(json, "file_name");
    const QString oldName = strict::requiredString(json, "file_old_name");
    const auto category = optionalLenientText(json, "file_category");
    const QString ext = strict::optionalString(json, "file_ico").value_or(QString());
    std::optional<QDateTime> time;
    // A row whose creation time is missing or not a number is kept, with an empty time.
    if (const auto created = optionalLenientText(json, "create_time")) {
        if (const auto seconds = readTextAsNumber(created->toStdString()))
            time = strict::dateFromUnixSeconds(*seconds);
    }
    // An absent category compares unequal to "0", so it yields false just as "1" would.
    return RenameHistoryEntry(fileId, newName, oldName, category == QStringLiteral("0"), ext, time);
}

} // namespace

QString sessionId(const QByteArray &body)
{
    const nlohmann::json json = answerObject(body);
    const Outcome answer = outcome(json, "error", "errno");
    const auto reqId = optionalLenientText(json, "req_id");
    // An empty id counts as none. The error then carries the answer's own code, or 0.
    if (!answer.state || !reqId || reqId->isEmpty())
        fail(answer, "提交文件数据失败");
    return *reqId;
}

BatchRenameResetResult resetResult(const QByteArray &body)
{
    const nlohmann::json json = answerObject(body);
    const Outcome answer = outcome(json, "error", "errno");
    // A failed answer usually gets past this line without data, since a missing or null member
    // gives an empty list.
    const auto names = arrayMember(json, "data", previewName);
    if (!answer.state)
        fail(answer, "生成新文件名失败");
    return {names, answer.code.value_or(0)};
}

RenameHistoryPage historyPage(const QByteArray &body)
{
    const nlohmann::json json = answerObject(body);
    const Outcome answer = outcome(json, "message", "code");
    std::optional<qint64> total;
    QList<RenameHistoryEntry> rows;
    // Without "data" a successful answer becomes an empty page with total 0.
    if (const auto *data = strict::optionalMember(json, "data")) {
        strict::requireObject(*data, "history data");
        if (auto count = decodeOptionalMember<FlexibleInt>(*data, "total"))
            total = count->value;
        rows = arrayMember(*data, "list", historyEntry);
    }
    if (!answer.state)
        fail(answer, "获取重命名历史失败");
    // Only a missing total is replaced by the number of rows received: 20 rows without a total
    // give 20, while a total of 0 that was sent stays 0.
    return {total.value_or(rows.size()), rows};
}

} // namespace czk::renamewire
