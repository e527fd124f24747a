#include "CoreZarnKit/files/RawEntry.h"

#include "CoreZarnKit/support/StrictJson.h"

#include <string_view>

namespace czk {

namespace {

std::optional<QString> textMember(const nlohmann::json &value, std::string_view key)
{
    if (!value.is_string())
        throw JsonDecodingError("entry member \"" + std::string(key) + "\" is not a string");
    return strict::toQString(value);
}

} // namespace

RawEntry RawEntry::decode(const nlohmann::json &object)
{
    strict::requireObject(object, "entry");
    RawEntry e;
    // One pass over the members: the listing decodes thousands of entries per answer.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const nlohmann::json &v = it.value();
        if (v.is_null())
            continue;
        const std::string_view k = it.key();
        if (k == "fid")
            e.fid = FlexibleID::decode(v);
        else if (k == "cid")
            e.cid = FlexibleID::decode(v);
        else if (k == "pid")
            e.pid = FlexibleID::decode(v);
        else if (k == "n")
            e.n = textMember(v, k);
        else if (k == "s")
            e.s = FlexibleInt::decode(v);
        else if (k == "te")
            e.te = FlexibleID::decode(v);
        else if (k == "tp")
            e.tp = FlexibleID::decode(v);
        else if (k == "ico")
            e.ico = textMember(v, k);
        else if (k == "sha")
            e.sha = textMember(v, k);
        else if (k == "pc")
            e.pc = textMember(v, k);
        else if (k == "m")
            e.m = FlexibleInt::decode(v);
        else if (k == "u")
            e.u = textMember(v, k);
        else if (k == "cc")
            e.cc = textMember(v, k);
        else if (k == "play_long")
            e.playLong = FlexibleInt::decode(v);
        else if (k == "is_top")
            e.isTop = FlexibleInt::decode(v);
        else if (k == "fl")
            e.fl = FileLabel::decodeList(v);
        else if (k == "hdf")
            e.hdf = FlexibleInt::decode(v);
        else if (k == "star_time")
            e.starTime = FlexibleInt::decode(v);
        else if (k == "score")
            e.score = FlexibleInt::decode(v);
        else if (k == "fdes")
            e.fdes = FlexibleInt::decode(v);
        else if (k == "tu")
            e.tu = FlexibleID::decode(v);
        else if (k == "to")
            e.to = FlexibleID::decode(v);
        else if (k == "ispl")
            e.ispl = FlexibleInt::decode(v);
        else if (k == "current_time")
            e.currentTime = FlexibleInt::decode(v);
        else if (k == "vdi")
            e.vdi = FlexibleInt::decode(v);
        else if (k == "sh")
            e.sh = FlexibleInt::decode(v);
        else if (k == "sta")
            e.sta = FlexibleInt::decode(v);
    }
    return e;
}

std::optional<QDateTime> unixTimeReading(const std::optional<FlexibleID> &member)
{
    if (!member)
        return std::nullopt;
    const auto seconds = readTextAsNumber(member->value.toStdString());
    if (!seconds)
        return std::nullopt;
    return strict::dateFromUnixSeconds(*seconds);
}

std::optional<QDateTime> positiveUnixSeconds(qint64 seconds)
{
    if (seconds < 1 || seconds > (qint64(1) << 50))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString fileNameExtension(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u'/')
        --end;
    const qsizetype slash = name.lastIndexOf(u'/', end - 1);
    const qsizetype start = slash < 0 ? 0 : slash + 1;
    if (end <= start)
        return {};
    const QStringView component = QStringView(name).mid(start, end - start);
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return component.mid(dot + 1).toString();
}

QString receiveStateText(qint64 state)
{
    switch (state) {
    case 0:
    case 8:
        return QStringLiteral("处理中");
    case 1:
        return QStringLiteral("正常");
    case 2:
    case 3:
    case 6:
    case 11:
        return QStringLiteral("违规");
    case 4:
    case 10:
        return QStringLiteral("已取消");
    case 5:
        return QStringLiteral("已删除");
    case 7:
        return QStringLiteral("已过期");
    case 9:
        return QStringLiteral("处理失败");
    case 12:
        return QStringLiteral("已失效");
    default:
        return QString();
    }
}

FileItem RawEntry::toFileItem(bool fromSearch) const
{
    const bool isFile = fid.has_value();
    auto flag = [](const std::optional<FlexibleInt> &member, bool aboveZero) {
        if (!member)
            return false;
        return aboveZero ? member->value > 0 : member->value == 1;
    };
    auto optionalInt = [](const std::optional<FlexibleInt> &member) -> std::optional<qint64> {
        return member ? std::optional<qint64>(member->value) : std::nullopt;
    };

    FileItem item;
    if (isFile) {
        item.id = fid->value;
        item.parentId = cid ? cid->value : QString();
    } else {
        item.id = cid ? cid->value : QString();
        item.parentId = pid ? pid->value : QString();
    }
    item.name = n.value_or(QString());
    item.isFolder = !isFile;
    item.size = s ? s->value : 0;
    item.modifiedTime = unixTimeReading(te);
    item.createTime = unixTimeReading(fromSearch ? tp : te);
    item.updateTime = unixTimeReading(fromSearch ? te : tu);
    if (auto opened = unixTimeReading(to); opened && opened->toMSecsSinceEpoch() > 0)
        item.openTime = opened;
    if (isFile)
        item.ext = ico && !ico->isEmpty() ? *ico : fileNameExtension(item.name);
    item.sha1 = sha;
    item.pickCode = pc;
    item.isStarred = flag(m, false);
    item.isTop = flag(isTop, false);
    item.isHidden = flag(hdf, false);
    if (fl)
        item.labels = *fl;
    if (starTime)
        item.starTime = positiveUnixSeconds(starTime->value);
    if (u && !u->isEmpty())
        item.thumbURL = strict::urlFromText(*u);
    item.playDuration = optionalInt(playLong);
    item.watchedSeconds = currentTime ? currentTime->value : 0;
    if (isFile)
        item.videoDefinition = optionalInt(vdi);
    item.score = score ? score->value : 0;
    item.hasRemark = flag(fdes, false);
    item.showsPlayDuration = flag(ispl, true);
    if (sta) {
        item.receiveState = sta->value;
        item.receiveStateText = receiveStateText(sta->value);
    }
    item.isShared = flag(sh, true);
    return item;
}

RawPathNode RawPathNode::decode(const nlohmann::json &object)
{
    strict::requireObject(object, "path step");
    auto cid = object.find("cid");
    if (cid == object.end())
        throw JsonDecodingError("path step without \"cid\"");
    RawPathNode node;
    node.cid = FlexibleID::decode(*cid);
    node.name = strict::requiredString(object, "name");
    return node;
}

} // namespace czk
