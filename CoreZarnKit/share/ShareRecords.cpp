#include "CoreZarnKit/share/ShareRecords.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareWire.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace czk {

using namespace sharewire;

namespace {

// Positive Unix seconds as an instant; none for 0, negative or unrepresentable values.
std::optional<QDateTime> positiveDate(const std::optional<qint64> &seconds)
{
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    return strict::dateFromUnixSeconds(static_cast<double>(*seconds));
}

qint64 atLeastOne(const std::optional<qint64> &value)
{
    return value && *value >= 1 ? *value : 0;
}

// "a, b,,c" → a, b, c: pieces split at ",", trimmed, empty ones dropped.
QStringList idList(const QString &text)
{
    QStringList ids;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            ids << trimmed;
    }
    return ids;
}

// A decimal number in plain or exponent notation, nothing else.
std::optional<double> decimalNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ShareDurationOption> ShareDurationOption::parse(const QString &key, const QString &label)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(key).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 days = key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ShareDurationOption{days, label};
}

void sortDurationOptions(QList<ShareDurationOption> &options)
{
    std::stable_sort(options.begin(), options.end(), [](const ShareDurationOption &a, const ShareDurationOption &b) {
        if ((a.days < 0) != (b.days < 0))
            return b.days < 0;
        return a.days >= 0 && a.days < b.days;
    });
}

QString shareTimeText(const QString &text, const QTimeZone &timeZone)
{
    const std::optional<double> seconds = decimalNumber(text.trimmed());
    if (!seconds || !std::isfinite(*seconds) || !(*seconds > 0))
        return text;
    const std::optional<QDateTime> instant = strict::dateFromUnixSeconds(std::floor(*seconds));
    if (!instant)
        return text;
    const QDateTime local = instant->toTimeZone(timeZone);
    const QDate date = local.date();
    const QTime time = local.time();
    if (!date.isValid() || !time.isValid() || date.year() < 0 || date.year() > 9999)
        return text;
    return QString::asprintf("%04d年%02d月%02d日 %02d:%02d:%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

ShareCreateErrorDisposition ShareCreateErrorDisposition::from(const std::exception &error)
{
    const auto *api = dynamic_cast<const APIError *>(&error);
    if (!api)
        return {Failed{QString::fromUtf8(error.what())}};
    switch (api->kind()) {
    case APIError::Case::server: {
        static const char16_t *const kLimitWords[] = {u"上限", u"超过", u"超出", u"数量", u"会员", u"年费"};
        const QString &message = api->text();
        for (const char16_t *word : kLimitWords) {
            if (message.contains(QString::fromUtf16(word)))
                return {CountLimit{message}};
        }
        return {Failed{api->userMessage()}};
    }
    case APIError::Case::notLoggedIn:
        return {NotLoggedIn{}};
    case APIError::Case::cancelled:
        return {Cancelled{}};
    default:
        return {Failed{api->userMessage()}};
    }
}

namespace sharejson {

QString shareAddress(const QString &mainSiteHost, const QString &shareCode)
{
    return QStringLiteral("https://") + mainSiteHost + QStringLiteral("/s/") + shareCode;
}

ShareSnapshot snapshot(const nlohmann::json &entry, bool defineReceiveCode, bool bindReceiveCode, const QString &mainSiteHost)
{
    strict::requireObject(entry, "share entry");
    ShareSnapshot s;
    s.shareCode = strict::requiredString(entry, "share_code");
    s.title = text(entry, "share_title").value_or(QString());
    s.shareURL = text(entry, "share_url").value_or(shareAddress(mainSiteHost, s.shareCode));
    s.receiveCode = text(entry, "receive_code").value_or(QString());
    s.fileSize = lenientInt(entry, "file_size").value_or(0);
    s.fileCategory = lenientInt(entry, "file_category").value_or(1);
    s.folderCount = atLeastOne(lenientInt(entry, "folder_count"));
    s.fileCount = atLeastOne(lenientInt(entry, "file_count"));
    s.createTime = positiveDate(lenientInt(entry, "create_time"));
    s.expireTime = positiveDate(lenientInt(entry, "share_ex_time"));
    s.state = lenientInt(entry, "share_state").value_or(0);
    s.stateText = text(entry, "share_state_text").value_or(QString());
    s.receiveCount = lenientInt(entry, "receive_count").value_or(0);
    s.receiveUserLimit = lenientInt(entry, "receive_user_limit").value_or(0);
    s.receiveUserNums = lenientInt(entry, "receive_user_nums").value_or(0);
    s.accessUserNums = lenientInt(entry, "access_user_nums").value_or(0);
    s.accessUserIds = idList(lenientText(entry, "access_user_ids").value_or(QString()));
    s.skipLoginState = lenientInt(entry, "skip_login_state").value_or(0);
    s.skipLoginDownFlow = lenientInt(entry, "skip_login_down_flow").value_or(0);
    s.skipLoginDownFlowLimit = lenientInt(entry, "skip_login_down_flow_limit").value_or(0);
    s.autoRenewal = lenientInt(entry, "auto_renewal") == 1;
    s.defineReceiveCode = defineReceiveCode;
    s.bindReceiveCode = bindReceiveCode;
    return s;
}

QList<ShareDurationOption> durationOptions(const nlohmann::json &data)
{
    QList<ShareDurationOption> options;
    const nlohmann::json *map = object(data, "share_duration_options");
    if (!map)
        return options;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (!it->is_string())
            throw JsonDecodingError("a duration option's label is not a string");
        if (auto option = ShareDurationOption::parse(QString::fromStdString(it.key()), strict::toQString(*it)))
            options.append(std::move(*option));
    }
    sortDurationOptions(options);
    return options;
}

ListAnswer listAnswer(const QByteArray &body, const QString &mainSiteHost)
{
    const nlohmann::json json = strict::parseBody(body);
    strict::requireObject(json, "share list");
    ListAnswer answer;
    answer.state = strict::requiredBool(json, "state");
    answer.error = text(json, "error").value_or(QString());
    answer.errorCode = strict::optionalInteger(json, "errno").value_or(0);
    answer.page.totalCount = lenientInt(json, "count").value_or(0);
    const bool define = lenientInt(json, "define_receive_code") == 1;
    const bool bind = lenientInt(json, "bind_receive_code") == 1;
    if (const nlohmann::json *list = array(json, "list")) {
        for (const nlohmann::json &entry : *list)
            answer.page.items.append(snapshot(entry, define, bind, mainSiteHost));
    }
    return answer;
}

ShareResult shareResult(const nlohmann::json &data)
{
    strict::requireObject(data, "share/send payload");
    ShareResult r;
    r.shareCode = strict::requiredString(data, "share_code");
    r.shareURL = strict::requiredString(data, "share_url");
    r.receiveCode = text(data, "receive_code").value_or(QString());
    r.expireTime = positiveDate(lenientInt(data, "share_ex_time"));
    r.durationText = text(data, "share_ex_duration").value_or(QString());
    r.title = text(data, "share_title").value_or(QString());
    if (const auto size = decodeOptionalMember<FlexibleDouble>(data, "total_size"))
        r.totalSize = truncatedToInt64(size->value).value_or(0);
    r.fileCategory = lenientInt(data, "file_category").value_or(1);
    r.bindReceiveCode = lenientInt(data, "bind_receive_code") == 1;
    r.receiveCount = lenientInt(data, "share_ex_count").value_or(0);
    r.durationOptions = durationOptions(data);
    return r;
}

ShareSkipInfo skipInfo(const nlohmann::json *data)
{
    ShareSkipInfo info;
    if (!data)
        return info;
    strict::requireObject(*data, "share/shareinfo payload");
    info.skipLoginOn = lenientInt(*data, "skip_login_state") == 1;
    info.usedText = lenientText(*data, "skip_login_down_flow").value_or(QString());
    info.limitText = lenientText(*data, "skip_login_down_flow_limit").value_or(QString());
    info.receivedCount = lenientInt(*data, "receive_count");
    if (!info.receivedCount)
        info.receivedCount = lenientInt(*data, "receive_user_nums");
    info.durationDays = lenientInt(*data, "share_duration");
    info.durationOptions = durationOptions(*data);
    return info;
}

SkipDownDetailsPage skipDownDetails(const nlohmann::json *data, const QTimeZone &timeZone)
{
    SkipDownDetailsPage page;
    if (!data) {
        page.total = 0;
        return page;
    }
    strict::requireObject(*data, "share/skip_login_down_details payload");
    if (const nlohmann::json *list = array(*data, "list")) {
        for (const nlohmann::json &entry : *list) {
            strict::requireObject(entry, "download record");
            SkipDownRecord record;
            record.id = QUuid::createUuid();
            record.shareCode = text(entry, "share_code").value_or(QString());
            record.fileName = text(entry, "file_name").value_or(QString());
            record.fileSize = text(entry, "file_size").value_or(QString());
            record.fileType = text(entry, "file_type").value_or(QStringLiteral("其他"));
            record.downloadTime = shareTimeText(lenientText(entry, "download_time").value_or(QString()), timeZone);
            record.shareURL = text(entry, "share_url").value_or(QString());
            page.records.append(std::move(record));
        }
    }
    page.total = lenientInt(*data, "total").value_or(page.records.size());
    page.totalSize = text(*data, "total_size").value_or(QString());
    page.totalPages = lenientInt(*data, "total_pages").value_or(1);
    return page;
}

} // namespace sharejson

} // namespace czk
