#include "CoreZarnKit/ebook/BookLocator.h"

#include <nlohmann/json.hpp>

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace czk {

namespace {

QString jsonQuoted(const QString &text)
{
    // Unit by unit: every character but the escaped ones is kept as it is (a zero-width
    // no-break space included, which a decoding of each character alone would drop as a byte
    // order mark).
    QString out = QStringLiteral("\"");
    out.reserve(text.size() + 2);
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        switch (c) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default:
            if (c < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
            else
                out += unit;
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool isStreamName(const QString &name) { return name == u"mobi6" || name == u"kf8"; }

// An integer only when written without fraction or exponent, and not a boolean.
std::optional<qint64> jsonInteger(const nlohmann::json &object, const char *member)
{
    const auto found = object.find(member);
    if (found == object.end())
        return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    if (found->is_number_integer())
        return found->get<std::int64_t>();
    return std::nullopt;
}

std::optional<QString> jsonText(const nlohmann::json &object, const char *member)
{
    const auto found = object.find(member);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    // Exactly the characters written: a zero-width no-break space at the start of a text is
    // one of them, not a byte order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(found->get_ref<const std::string &>()));
}

QString nameList(const std::set<std::string> &names)
{
    QStringList quoted;
    for (const std::string &name : names)
        quoted.append(QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

BookLocator BookLocator::point(LocatorFormat format, LocatorScope scope, qint64 offset)
{
    BookLocator locator;
    locator.format = format;
    locator.scope = std::move(scope);
    locator.kind = LocatorKind::point;
    if (format != LocatorFormat::cbz)
        locator.offset = offset;
    return locator;
}

BookLocator BookLocator::page(LocatorFormat format, LocatorScope scope, std::optional<qint64> block)
{
    BookLocator locator;
    locator.format = format;
    locator.scope = std::move(scope);
    locator.kind = LocatorKind::page;
    locator.block = block;
    return locator;
}

BookLocator BookLocator::range(LocatorFormat format, LocatorScope scope, qint64 start, qint64 end)
{
    BookLocator locator;
    locator.format = format;
    locator.scope = std::move(scope);
    locator.kind = LocatorKind::range;
    locator.start = start;
    locator.end = end;
    return locator;
}

std::optional<qint64> BookLocator::anchorOffset() const
{
    if (offset)
        return offset;
    if (block)
        return block;
    return start;
}

void BookLocator::validate() const
{
    for (const auto &value : {offset, block, start, end}) {
        if (value && *value < 0)
            throw LocatorError::negativeValue();
    }
    if (auto *p = scope.as<LocatorScope::Page>(); p && p->index < 0)
        throw LocatorError::negativeValue();
    if (auto *p = scope.as<LocatorScope::ImagePage>(); p && p->index < 0)
        throw LocatorError::negativeValue();
    if (kind != LocatorKind::range)
        return;
    if (!start || !end)
        throw LocatorError::malformed(QStringLiteral("range 缺少 start/end"));
    if (*start >= *end)
        throw LocatorError::emptyRange();
    if (*end - *start > maxRangeLength)
        throw LocatorError::rangeTooLarge();
}

QString BookLocator::jsonString() const
{
    validate();
    const QString formatRaw = toRaw(format);
    std::vector<std::pair<QString, QString>> fields;

    switch (format) {
    case LocatorFormat::epub:
        if (auto *s = scope.as<LocatorScope::Spine>())
            fields.emplace_back(QStringLiteral("idref"), jsonQuoted(s->idref));
        else
            throw LocatorError::fieldMismatch(QStringLiteral("epub 要求 scope 为 spine"));
        break;
    case LocatorFormat::txt:
    case LocatorFormat::fb2:
        if (!scope.as<LocatorScope::Whole>())
            throw LocatorError::fieldMismatch(formatRaw + QStringLiteral(" 要求 scope 为 whole"));
        break;
    case LocatorFormat::mobi:
    case LocatorFormat::azw:
    case LocatorFormat::azw3: {
        auto *s = scope.as<LocatorScope::Stream>();
        if (!s)
            throw LocatorError::fieldMismatch(formatRaw + QStringLiteral(" 要求 scope 为 stream"));
        if (!isStreamName(s->name))
            throw LocatorError::fieldMismatch(QStringLiteral("stream 只能是 mobi6 或 kf8"));
        fields.emplace_back(QStringLiteral("stream"), jsonQuoted(s->name));
        break;
    }
    case LocatorFormat::pdf:
        if (auto *p = scope.as<LocatorScope::Page>())
            fields.emplace_back(QStringLiteral("page"), QString::number(p->index));
        else
            throw LocatorError::fieldMismatch(QStringLiteral("pdf 要求 scope 为 page"));
        break;
    case LocatorFormat::cbz:
        if (auto *p = scope.as<LocatorScope::ImagePage>())
            fields.emplace_back(QStringLiteral("page"), QString::number(p->index));
        else
            throw LocatorError::fieldMismatch(QStringLiteral("cbz 要求 scope 为 imagePage"));
        break;
    }

    const bool pageFormat = format == LocatorFormat::pdf || format == LocatorFormat::cbz;
    switch (kind) {
    case LocatorKind::point:
        if (format == LocatorFormat::cbz) {
            if (offset && *offset != 0)
                throw LocatorError::fieldMismatch(QStringLiteral("cbz 的 point locator 不接受 offset"));
        } else {
            if (!offset)
                throw LocatorError::malformed(QStringLiteral("point 缺少 offset"));
            fields.emplace_back(QStringLiteral("offset"), QString::number(*offset));
        }
        break;
    case LocatorKind::page:
        if (pageFormat) {
            if (block)
                throw LocatorError::fieldMismatch(formatRaw + QStringLiteral(" 的 page locator 不接受 block"));
        } else {
            if (!block)
                throw LocatorError::malformed(QStringLiteral("page 缺少 block"));
            fields.emplace_back(QStringLiteral("block"), QString::number(*block));
        }
        break;
    case LocatorKind::range:
        if (format == LocatorFormat::cbz)
            throw LocatorError::fieldMismatch(QStringLiteral("cbz 不支持 range locator"));
        // validate() saw both ends.
        fields.emplace_back(QStringLiteral("start"), QString::number(*start));
        fields.emplace_back(QStringLiteral("end"), QString::number(*end));
        break;
    }

    std::sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList members;
    for (const auto &field : fields)
        members.append(jsonQuoted(field.first) + QLatin1Char(':') + field.second);
    const QString json = QStringLiteral("{\"format\":") + jsonQuoted(formatRaw) + QStringLiteral(",\"kind\":")
        + jsonQuoted(toRaw(kind)) + QStringLiteral(",\"value\":{") + members.join(QLatin1Char(','))
        + QStringLiteral("},\"version\":1}");
    if (json.toUtf8().size() > maxPayloadBytes)
        throw LocatorError::payloadTooLarge();
    return json;
}

BookLocator BookLocator::parse(const nlohmann::json &object)
{
    auto mismatch = [](const char *detail) { return LocatorError::fieldMismatch(QString::fromUtf8(detail)); };
    if (!object.is_object())
        throw mismatch("外层字段必须恰好是 version/kind/format/value");
    std::set<std::string> outer;
    for (auto it = object.begin(); it != object.end(); ++it)
        outer.insert(it.key());
    if (outer != std::set<std::string>{"version", "kind", "format", "value"})
        throw mismatch("外层字段必须恰好是 version/kind/format/value");
    if (jsonInteger(object, "version") != 1)
        throw mismatch("version 必须为 1");
    const auto formatText = jsonText(object, "format");
    const auto format = formatText ? locatorFormatFromRaw(*formatText) : std::nullopt;
    if (!format)
        throw mismatch("format 非法");
    const auto kindText = jsonText(object, "kind");
    const auto kind = kindText ? locatorKindFromRaw(*kindText) : std::nullopt;
    if (!kind)
        throw mismatch("kind 非法");
    const nlohmann::json &value = object.at("value");
    if (!value.is_object())
        throw mismatch("value 不是对象");

    BookLocator locator;
    locator.format = *format;
    locator.kind = *kind;
    std::set<std::string> expected;
    switch (*format) {
    case LocatorFormat::epub: {
        const auto idref = jsonText(value, "idref");
        if (!idref)
            throw mismatch("缺少 idref");
        locator.scope = LocatorScope::spine(*idref);
        expected.insert("idref");
        break;
    }
    case LocatorFormat::txt:
    case LocatorFormat::fb2:
        break;
    case LocatorFormat::pdf:
    case LocatorFormat::cbz: {
        const auto page = jsonInteger(value, "page");
        if (!page)
            throw mismatch("缺少 page");
        locator.scope = *format == LocatorFormat::pdf ? LocatorScope::page(*page) : LocatorScope::imagePage(*page);
        expected.insert("page");
        break;
    }
    case LocatorFormat::mobi:
    case LocatorFormat::azw:
    case LocatorFormat::azw3: {
        const auto stream = jsonText(value, "stream");
        if (!stream || !isStreamName(*stream))
            throw mismatch("stream 非法");
        locator.scope = LocatorScope::stream(*stream);
        expected.insert("stream");
        break;
    }
    }

    const bool pageFormat = *format == LocatorFormat::pdf || *format == LocatorFormat::cbz;
    switch (*kind) {
    case LocatorKind::range:
        locator.start = jsonInteger(value, "start");
        locator.end = jsonInteger(value, "end");
        if (!locator.start || !locator.end)
            throw mismatch("缺少 start/end");
        expected.insert({"start", "end"});
        break;
    case LocatorKind::page:
        if (!pageFormat) {
            locator.block = jsonInteger(value, "block");
            if (!locator.block)
                throw mismatch("缺少 block");
            expected.insert("block");
        }
        break;
    case LocatorKind::point:
        if (*format != LocatorFormat::cbz) {
            locator.offset = jsonInteger(value, "offset");
            if (!locator.offset)
                throw mismatch("缺少 offset");
            expected.insert("offset");
        }
        break;
    }

    std::set<std::string> present;
    for (auto it = value.begin(); it != value.end(); ++it)
        present.insert(it.key());
    if (present != expected)
        throw LocatorError::fieldMismatch(QStringLiteral("value 字段集应为 ") + nameList(expected) + QStringLiteral(" 实为 ") + nameList(present));

    locator.validate();
    return locator;
}

BookLocator BookLocator::parse(const QString &jsonString)
{
    if (!jsonString.isValidUtf16())
        throw LocatorError::malformed(QStringLiteral("非 UTF-8"));
    return parse(jsonString.toUtf8());
}

BookLocator BookLocator::parse(const QByteArray &jsonData)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(jsonData.constData(), jsonData.constData() + jsonData.size());
    } catch (const nlohmann::json::exception &) {
        throw LocatorError::malformed(QStringLiteral("不是 JSON 对象"));
    }
    if (!object.is_object())
        throw LocatorError::malformed(QStringLiteral("不是 JSON 对象"));
    return parse(object);
}

} // namespace czk
