/*
 * Describes the rename rules and carries their settings between three forms: the config in memory
 * under snake_case keys, the form fields of a request, and the JSON text of a saved combination.
 * formFields fills in defaults and has no reader here; jsonString writes just the settings a rule
 * holds, and rulesFromJSONString reads them back through fromJSONObject and readMember.
 * storedMemberName picks the JSON names so that each reads back as the key it came from.
 */
#include "CoreZarnKit/rename/RenameRule.h"

#include "CoreZarnKit/support/FlexibleScalars.h"

#include <cmath>
#include <limits>

namespace czk {

namespace {

struct KindInfo {
    RenameRuleType type;
    const char *raw;
    const char *title;
};

// Indexed by the enum's value in info, so row n must describe the enumerator with value n; a new
// or moved enumerator needs the same change here, or names and titles shift to the wrong kind. The
// raw names also stand in saved JSON, so changing one leaves older rules of that kind unread.
const KindInfo kKinds[] = {
    {RenameRuleType::findAndReplace, "findAndReplace", "查找替换"},
    {RenameRuleType::addParent, "addParent", "添加文件夹名"},
    {RenameRuleType::csv, "csv", "基于CSV文件重命名"},
    {RenameRuleType::resetAllFileName, "resetAllFileName", "修改名称/添加序号"},
    {RenameRuleType::addSeparator, "addSeparator", "添加分隔符"},
    {RenameRuleType::addStr, "addStr", "添加字符"},
    {RenameRuleType::delStr, "delStr", "删除字符"},
    {RenameRuleType::moveStr, "moveStr", "移动字符"},
    {RenameRuleType::capsLook, "capsLook", "大小写字母转换"},
    {RenameRuleType::stChange, "stChange", "繁简体转换"},
    {RenameRuleType::music, "music", "添加音频参数"},
    {RenameRuleType::image, "image", "添加图像参数"},
    {RenameRuleType::changeHalfWidth, "changeHalfWidth", "全角半角转换"},
    {RenameRuleType::addTime, "addTime", "添加日期&时间"},
};

const KindInfo &info(RenameRuleType type)
{
    return kKinds[static_cast<int>(type)];
}

// The service's name of the audio rule in the form fields.
const QString kAudioFormName = QStringLiteral("audio");
const QString kRenameStr = QStringLiteral("rename_str");
const QString kDelFirst = QStringLiteral("del_first");
const QString kStartPosition = QStringLiteral("start_position");
const QString kEndPosition = QStringLiteral("end_position");

bool nonEmpty(const RenameRule &rule, const QString &key)
{
    auto it = rule.config.constFind(key);
    return it != rule.config.constEnd() && !it->stringValue().isEmpty();
}

// Takes the snake_case key, whatever name the field is sent under. The del_first flag of delStr
// goes out as "1" or "0", other booleans as "true" or "false". Commas in rename_str are dropped,
// so "年,,月" becomes "年月".
QString formValue(RenameRuleType type, const QString &key, const RuleConfigValue &value)
{
    if (type == RenameRuleType::delStr && key == kDelFirst)
        return value.boolValue() ? QStringLiteral("1") : QStringLiteral("0");
    if (key == kRenameStr)
        return value.stringValue().split(u',', Qt::SkipEmptyParts).join(QString());
    return value.stringValue();
}

// Writes each setting in its own JSON type, so that readMember can tell the text "1" from the
// number 1.
nlohmann::json jsonValue(const RuleConfigValue &value)
{
    if (const auto *text = std::get_if<QString>(&value.value))
        return text->toStdString();
    if (const auto *number = std::get_if<qint64>(&value.value))
        return *number;
    return std::get<bool>(value.value);
}

// A JSON number as an integer cut toward zero; nothing beyond 64 bits.
std::optional<qint64> truncatedNumber(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        // An unsigned value above the signed maximum would not survive the conversion to qint64,
        // so it is refused first.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    return truncatedToInt64(value.get<double>());
}

std::optional<RuleConfigValue> readMember(const nlohmann::json &value, bool booleanKey)
{
    if (booleanKey) {
        if (value.is_boolean())
            return RuleConfigValue(value.get<bool>());
        if (value.is_number()) {
            const auto number = truncatedNumber(value);
            if (!number)
                return std::nullopt;
            return RuleConfigValue(*number != 0);
        }
        if (value.is_string()) {
            const std::string &text = value.get_ref<const std::string &>();
            return RuleConfigValue(text == "true" || text == "1");
        }
        return std::nullopt;
    }
    if (value.is_number()) {
        const auto number = truncatedNumber(value);
        if (!number)
            return std::nullopt;
        return RuleConfigValue(*number);
    }
    if (value.is_string())
        return RuleConfigValue(QString::fromStdString(value.get_ref<const std::string &>()));
    if (value.is_boolean())
        return RuleConfigValue(qint64(value.get<bool>() ? 1 : 0));
    return std::nullopt;
}

} // namespace

QString RuleConfigValue::stringValue() const
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<qint64>(&value))
        return QString::number(*number);
    return std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false");
}

// Text must be an optional sign followed by ASCII digits: "+7" gives 7, while an empty text, "-",
// " 7" and "1.5" give nothing.
std::optional<qint64> RuleConfigValue::intValue() const
{
    if (const auto *number = std::get_if<qint64>(&value))
        return *number;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    const QString &text = std::get<QString>(value);
    qsizetype start = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        start = 1;
    if (text.size() <= start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // toLongLong refuses a leading "+", so the sign is applied here.
    bool ok = false;
    const QString digits = text.mid(start);
    // The sign stays on the text for the conversion, since the lowest qint64,
    // -9223372036854775808, has no positive counterpart to negate. Digits beyond the range clear
    // ok and give nothing.
    if (text.startsWith(u'-')) {
        const qint64 number = (u'-' + digits).toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    const qint64 number = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Text other than "true" or "1" is false, so the text "2" is false though the number 2 is true.
bool RuleConfigValue::boolValue() const
{
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *number = std::get_if<qint64>(&value))
        return *number != 0;
    const QString &text = std::get<QString>(value);
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QString toRaw(RenameRuleType type)
{
    return QString::fromLatin1(info(type).raw);
}

// Compares exactly and knows just the raw names of the table; the service's "audio" is not among
// them and has to become "music" before the call, as fromJSONObject does.
std::optional<RenameRuleType> renameRuleTypeFromRaw(const QString &raw)
{
    for (const auto &kind : kKinds) {
        if (raw == QLatin1String(kind.raw))
            return kind.type;
    }
    return std::nullopt;
}

// Built on the first call and kept, so the returned reference stays valid; the order is that of
// kKinds.
const std::vector<RenameRuleType> &allRenameRuleTypes()
{
    static const std::vector<RenameRuleType> all = [] {
        std::vector<RenameRuleType> list;
        for (const auto &kind : kKinds)
            list.push_back(kind.type);
        return list;
    }();
    return all;
}

// Gives the untranslated title, which also serves as the key for looking up translations; a title
// changed in the table must change there too.
QString renameRuleTitle(RenameRuleType type)
{
    return QString::fromUtf8(info(type).title);
}

QStringList renameRuleTokenOptions(RenameRuleType type)
{
    switch (type) {
    case RenameRuleType::music:
        return {QStringLiteral("原文件名"), QStringLiteral("艺术家"), QStringLiteral("歌名"), QStringLiteral("专辑"),
                QStringLiteral("时间"), QStringLiteral("类型")};
    case RenameRuleType::image:
        return {QStringLiteral("原文件名"), QStringLiteral("相机型号"), QStringLiteral("图像分辨率X"),
                QStringLiteral("图像分辨率Y"), QStringLiteral("时间")};
    case RenameRuleType::addTime:
        return {QStringLiteral("原文件名"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                QStringLiteral("小时"), QStringLiteral("分钟")};
    default:
        return {};
    }
}

QString renameRuleTokenLabel(RenameRuleType type, const QString &token)
{
    if (type == RenameRuleType::music && token == QStringLiteral("歌名"))
        return QStringLiteral("音频文件名");
    return token;
}

// Puts an underscore before each upper-case letter and lowers it: "startPosition" gives
// "start_position", and a key without capitals is unchanged. A leading capital yields a leading
// underscore. Working on code points keeps surrogate pairs whole.
QString snakeCasedKey(const QString &key)
{
    QString result;
    result.reserve(key.size() + 4);
    for (const char32_t c : key.toUcs4()) {
        if (QChar::isUpper(c)) {
            result += u'_';
            result += QString::fromUcs4(std::u32string(1, QChar::toLower(c)).c_str(), 1);
        } else {
            result += QString::fromUcs4(&c, 1);
        }
    }
    return result;
}

QString camelCasedKey(const QString &key)
{
    // Empty pieces are skipped, so each piece has a first character to raise. "_first" leaves one
    // piece and returns unchanged, underscore included; "file_pick_code" becomes "filePickCode".
    const QStringList pieces = key.split(u'_', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return key;
    QString result = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const std::u32string chars = pieces[i].toStdU32String();
        std::u32string upper = chars;
        upper[0] = QChar::toUpper(upper[0]);
        result += QString::fromStdU32String(upper);
    }
    return result;
}

// Keys whose values are read from JSON as booleans. They must be spelled in snake_case, because
// fromJSONObject converts the member name before it looks here.
const QStringList &RenameRule::booleanConfigKeys()
{
    static const QStringList keys{QStringLiteral("ignore"), QStringLiteral("find_first"), kDelFirst};
    return keys;
}

bool RenameRule::keepsSnakeCaseInForm(RenameRuleType type)
{
    return type == RenameRuleType::music || type == RenameRuleType::image || type == RenameRuleType::addTime ||
           type == RenameRuleType::csv;
}

// Unlike in the form, csv is camel-cased here: its file_pick_code is sent under that name but
// saved as "filePickCode".
bool RenameRule::keepsSnakeCaseInJSON(RenameRuleType type)
{
    return type == RenameRuleType::music || type == RenameRuleType::image || type == RenameRuleType::addTime;
}

QString RenameRule::string(const QString &key) const
{
    auto it = config.constFind(key);
    return it == config.constEnd() ? QString() : it->stringValue();
}

// Looks at the rule's own config, never at the defaults, so a fresh find-and-replace rule is
// incomplete until find_str has text.
bool RenameRule::isComplete() const
{
    switch (type) {
    case RenameRuleType::findAndReplace:
        return nonEmpty(*this, QStringLiteral("find_str"));
    case RenameRuleType::csv:
        return nonEmpty(*this, QStringLiteral("file_pick_code"));
    case RenameRuleType::addStr:
        return nonEmpty(*this, QStringLiteral("str"));
    // One of the three is enough, and start_position counts by being present, whatever its value.
    case RenameRuleType::delStr:
        return nonEmpty(*this, QStringLiteral("del_func")) || nonEmpty(*this, QStringLiteral("del_str")) ||
               config.contains(kStartPosition);
    case RenameRuleType::capsLook:
    case RenameRuleType::changeHalfWidth:
        return config.contains(QStringLiteral("func"));
    case RenameRuleType::stChange:
        return config.contains(QStringLiteral("convert"));
    case RenameRuleType::music:
    case RenameRuleType::image:
    case RenameRuleType::addTime:
        return nonEmpty(*this, kRenameStr);
    case RenameRuleType::addParent:
    case RenameRuleType::resetAllFileName:
    case RenameRuleType::addSeparator:
    case RenameRuleType::moveStr:
        return true;
    }
    return true;
}

RuleConfig RenameRule::defaultConfig() const
{
    return defaultConfig(type);
}

// The delStr positions are absent here; formFields adds them when the rule sets one of the two.
// csv, capsLook, stChange and changeHalfWidth have no defaults, and isComplete asks for their
// setting instead.
RuleConfig RenameRule::defaultConfig(RenameRuleType type)
{
    switch (type) {
    case RenameRuleType::findAndReplace:
        return {{QStringLiteral("find_func"), 0}, {QStringLiteral("find_str"), ""}, {QStringLiteral("replace_str"), ""},
                {QStringLiteral("ignore"), true}, {QStringLiteral("find_first"), false}};
    case RenameRuleType::addParent:
        return {{QStringLiteral("level"), 1}, {QStringLiteral("position"), 1}, {QStringLiteral("separator"), 0}};
    case RenameRuleType::resetAllFileName:
        return {{QStringLiteral("file_name"), ""},    {QStringLiteral("reset_func"), 0},
                {QStringLiteral("serial_position"), 0}, {QStringLiteral("start_serial"), 1},
                {QStringLiteral("serial_len"), 1},      {QStringLiteral("separator"), 5}};
    case RenameRuleType::addSeparator:
        return {{QStringLiteral("separator"), 1}, {QStringLiteral("pos"), 1}};
    case RenameRuleType::addStr:
        return {{QStringLiteral("str"), ""}, {QStringLiteral("pos"), 1}};
    case RenameRuleType::delStr:
        return {{QStringLiteral("del_func"), ""},
                {QStringLiteral("del_str"), ""},
                {kDelFirst, false},
                {QStringLiteral("start_direction"), "leftToRight"},
                {QStringLiteral("end_direction"), "leftToRight"}};
    case RenameRuleType::moveStr:
        return {{QStringLiteral("from"), 1}, {QStringLiteral("to"), 1}};
    case RenameRuleType::music:
    case RenameRuleType::image:
        return {{kRenameStr, ""}};
    case RenameRuleType::addTime:
        return {{QStringLiteral("type"), 1}, {kRenameStr, ""}};
    case RenameRuleType::csv:
    case RenameRuleType::capsLook:
    case RenameRuleType::stChange:
    case RenameRuleType::changeHalfWidth:
        return {};
    }
    return {};
}

// Builds flat field names from each rule's position: a complete find-and-replace rule at index 0
// gives "func_list[0][name]" and "func_list[0][config][findStr]", among others. An incomplete rule
// still takes its index, with an empty config.
QMap<QString, QString> RenameRule::formFields(const QList<RenameRule> &rules)
{
    // The service wants at least one rule; an incomplete case rule changes nothing.
    const QList<RenameRule> sent =
        rules.isEmpty() ? QList<RenameRule>{RenameRule(QUuid::createUuid(), RenameRuleType::capsLook)} : rules;
    QMap<QString, QString> fields;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const RenameRule &rule = sent[i];
        const QString prefix = QStringLiteral("func_list[") + QString::number(i);
        fields.insert(prefix + QStringLiteral("][name]"),
                      rule.type == RenameRuleType::music ? kAudioFormName : toRaw(rule.type));
        if (!rule.isComplete()) {
            fields.insert(prefix + QStringLiteral("][config]"), QString());
            continue;
        }
        // Defaults go in first and the rule's own settings after them, because insert replaces the
        // value under an existing key.
        RuleConfig effective = rule.defaultConfig();
        for (auto it = rule.config.constBegin(); it != rule.config.constEnd(); ++it)
            effective.insert(it.key(), it.value());
        // One position brings in the other as 1, so end_position 4 alone is sent as start 1 and
        // end 4. With neither set, neither field is sent.
        if (rule.type == RenameRuleType::delStr &&
            (rule.config.contains(kStartPosition) || rule.config.contains(kEndPosition))) {
            effective.insert(kStartPosition, rule.config.value(kStartPosition, RuleConfigValue(1)));
            effective.insert(kEndPosition, rule.config.value(kEndPosition, RuleConfigValue(1)));
        }
        const bool snake = keepsSnakeCaseInForm(rule.type);
        for (auto it = effective.constBegin(); it != effective.constEnd(); ++it) {
            const QString key = snake ? it.key() : camelCasedKey(it.key());
            fields.insert(prefix + QStringLiteral("][config][") + key + u']', formValue(rule.type, it.key(), it.value()));
        }
    }
    return fields;
}

namespace {

// The member name a key is stored under: the reader turns every name back with snakeCasedKey, so
// a key whose camelCase form would read back as another key ("del_first_" and "del__first" both
// camel-case to "delFirst", which reads as the boolean "del_first") keeps its stored form, and a
// key that no member name reads back as is left out rather than stored as another one.
std::optional<QString> storedMemberName(const QString &key, bool snakeCaseKind)
{
    // "find_str" gives "findStr", which reads back as "find_str", so the camelCase name is used.
    if (!snakeCaseKind) {
        const QString camel = camelCasedKey(key);
        if (snakeCasedKey(camel) == key)
            return camel;
    }
    // Holds for a key without upper-case letters. A key such as "findStr" would come back as
    // "find_str" and is dropped.
    if (snakeCasedKey(key) == key)
        return key;
    return std::nullopt;
}

} // namespace

QString RenameRule::jsonString(const QList<RenameRule> &rules)
{
    nlohmann::json array = nlohmann::json::array();
    for (const RenameRule &rule : rules) {
        nlohmann::json config = nlohmann::json::object();
        const bool snake = keepsSnakeCaseInJSON(rule.type);
        // Goes through the rule's own settings without the defaults; incomplete rules are saved
        // too, and the rule's id is not written.
        for (auto it = rule.config.constBegin(); it != rule.config.constEnd(); ++it) {
            if (const auto member = storedMemberName(it.key(), snake))
                config[member->toStdString()] = jsonValue(it.value());
        }
        array.push_back({{"name", toRaw(rule.type).toStdString()}, {"config", std::move(config)}});
    }
    // nlohmann's objects keep their members in byte order; a "/" can only stand inside a
    // string, so escaping it over the whole text is exact.
    const std::string text = array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    QString result = QString::fromStdString(text);
    // Turns "a/b" into "a\/b", which a JSON parser reads back as "a/b".
    result.replace(u'/', QStringLiteral("\\/"));
    return result;
}

QList<RenameRule> RenameRule::rulesFromJSONString(const QString &text)
{
    const nlohmann::json document = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_array())
        return {};
    // Checked before a rule is built: one element that is no object empties the whole result,
    // whereas an object of an unknown kind is merely left out by the loop below.
    for (const auto &element : document) {
        if (!element.is_object())
            return {};
    }
    QList<RenameRule> rules;
    for (const auto &element : document) {
        if (auto rule = fromJSONObject(element, booleanConfigKeys()))
            rules.append(std::move(*rule));
    }
    return rules;
}

std::optional<RenameRule> RenameRule::fromJSONObject(const nlohmann::json &object, const QStringList &booleanKeys)
{
    if (!object.is_object())
        return std::nullopt;
    auto name = object.find("name");
    if (name == object.end() || !name->is_string())
        return std::nullopt;
    QString raw = QString::fromStdString(name->get_ref<const std::string &>());
    if (raw == kAudioFormName)
        raw = QStringLiteral("music");
    const auto type = renameRuleTypeFromRaw(raw);
    if (!type)
        return std::nullopt;
    // Each reading makes a new id, so ids cannot match up rules from two readings of one text.
    RenameRule rule(QUuid::createUuid(), *type);
    auto config = object.find("config");
    if (config != object.end() && config->is_object()) {
        // Names that convert to one key share a slot and the later one wins: "findStr" comes
        // before "find_str" in byte order, so the latter's value stays. A value that readMember
        // refuses does not touch the key.
        for (auto it = config->begin(); it != config->end(); ++it) {
            const QString key = snakeCasedKey(QString::fromStdString(it.key()));
            if (auto value = readMember(it.value(), booleanKeys.contains(key)))
                rule.config.insert(key, std::move(*value));
        }
    }
    return rule;
}

} // namespace czk
