/*
 * Packs the ids of dragged entries into a prefixed text, puts it into a drag's MIME data, and
 * reads it back on a drop. On the way out, makeItemProvider builds on makeDragMimeData, which
 * records the drag's origin and calls encode. On the way in, droppedItem copies the data and
 * loadPayload finds the right format, checks the text and passes it to decode. The origin record
 * is process-wide state beside the payload, so it describes the latest drag built, whichever
 * payload is being read. acceptsDrop is a separate test that loadPayload does not make itself, so
 * callers ask it first.
 */
#include "Quorvel/features/files/drops/CrumbDrag.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

struct DragRecord {
    std::optional<QUuid> paneId;
    QSet<QString> sourceDirectoryIds;
};

DragRecord &record()
{
    // A function-local static is built on first use, so the record does not depend on the order in
    // which globals are initialised.
    static DragRecord shared;
    return shared;
}

nlohmann::json stringArray(const QStringList &values)
{
    // Starting from an explicit array keeps an empty list as [] in the JSON; a default value would
    // be null, which readStringArray refuses.
    nlohmann::json array = nlohmann::json::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return array;
}

// All or nothing: a missing key, a value that is no array, or a single element that is no string
// fails the whole read, so a partly valid list never moves some of the files. An empty array is
// valid here.
std::optional<QStringList> readStringArray(const nlohmann::json &body, const char *key)
{
    const auto member = body.find(key);
    if (member == body.end() || !member->is_array())
        return std::nullopt;
    QStringList values;
    for (const nlohmann::json &value : *member) {
        if (!value.is_string())
            return std::nullopt;
        values << QString::fromStdString(value.get<std::string>());
    }
    return values;
}

std::optional<CrumbDrag::Payload> decodeBody(const QString &rest)
{
    // Strict Base64: only the alphabet and its padding, in the canonical form.
    const QByteArray ascii = rest.toLatin1();
    // toLatin1 replaces characters it cannot hold, so converting back and comparing reveals text
    // that was not plain Latin-1.
    if (rest.isEmpty() || QString::fromLatin1(ascii) != rest)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again catches spellings the decoder tolerates: "QQ" stands for the byte "A", whose
    // canonical form is "QQ==", so it is refused.
    if (!decoded || decoded.decoded.toBase64() != ascii)
        return std::nullopt;
    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json body = nlohmann::json::parse(decoded.decoded.toStdString(), nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    auto ids = readStringArray(body, "ids");
    auto sources = readStringArray(body, "sourceDirectoryIds");
    // Source folders may be empty, but a payload without ids has nothing to move.
    if (!ids || !sources || ids->isEmpty())
        return std::nullopt;
    return CrumbDrag::Payload{*ids, *sources};
}

} // namespace

std::optional<QUuid> CrumbDrag::dragSourcePaneId()
{
    return record().paneId;
}

const QSet<QString> &CrumbDrag::dragSourceDirectoryIds()
{
    return record().sourceDirectoryIds;
}

void CrumbDrag::resetDragRecord()
{
    record() = {};
}

QString CrumbDrag::encode(const QStringList &ids, const QStringList &sourceDirectoryIds)
{
    const QString prefix = QString::fromLatin1(kPrefix);
    // dump throws when a string is not valid UTF-8. The fallback carries the ids alone and loses
    // the source folders.
    try {
        const nlohmann::json body{{"ids", stringArray(ids)}, {"sourceDirectoryIds", stringArray(sourceDirectoryIds)}};
        const std::string text = body.dump();
        return prefix + QString::fromLatin1(QByteArray::fromStdString(text).toBase64());
    } catch (const nlohmann::json::exception &) {
        return prefix + ids.join(QLatin1Char(','));
    }
}

std::optional<CrumbDrag::Payload> CrumbDrag::decode(const QString &text)
{
    const QString prefix = QString::fromLatin1(kPrefix);
    if (!text.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    const QString rest = text.mid(prefix.size());
    // The JSON form is tried first because a plain id can look like Base64: "abcd" decodes, but
    // its bytes are no JSON object, so it falls through and is read as one id.
    if (auto body = decodeBody(rest))
        return body;
    // The fallback form "a,b" gives the ids a and b. Empty pieces are skipped, so "a,,b" gives the
    // same two, and a rest of only commas gives nothing.
    const QStringList pieces = rest.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return Payload{pieces, {}};
}

std::unique_ptr<QMimeData> CrumbDrag::makeItemProvider(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                                       std::optional<QUuid> sourcePaneId)
{
    auto mime = std::make_unique<QMimeData>();
    // This call also updates the drag record, so building the MIME data counts as starting a drag.
    const QVariantMap formats = makeDragMimeData(ids, sourceDirectoryIds, sourcePaneId);
    mime->setText(QString::fromLatin1(kPlainText));
    mime->setData(QString::fromLatin1(moveType), formats.value(QString::fromLatin1(moveType)).toString().toUtf8());
    return mime;
}

QVariantMap CrumbDrag::makeDragMimeData(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                        std::optional<QUuid> sourcePaneId)
{
    // The record is replaced as a whole, pane and folders together, so nothing from an earlier
    // drag remains. Empty folder ids are left out here but stay in the encoded payload.
    DragRecord &shared = record();
    shared.paneId = sourcePaneId;
    shared.sourceDirectoryIds.clear();
    for (const QString &id : sourceDirectoryIds)
        if (!id.isEmpty())
            shared.sourceDirectoryIds.insert(id);
    return {{QString::fromLatin1(moveType), encode(ids, sourceDirectoryIds)},
            {QStringLiteral("text/plain"), QString::fromLatin1(kPlainText)}};
}

CrumbDrag::DroppedItem CrumbDrag::droppedItem(const QMimeData &mime)
{
    // The bytes are copied now: the drop's data is gone once the drop event ends.
    QHash<QString, QByteArray> bytes;
    for (const QString &format : mime.formats())
        bytes.insert(format, mime.data(format));
    // The closure owns its copy of the bytes, so it can be called after the QMimeData is
    // destroyed. A format that was not offered gives no value, which differs from one offered with
    // empty data.
    return {mime.formats(), [bytes](const QString &format) -> std::optional<QByteArray> {
                const auto found = bytes.constFind(format);
                if (found == bytes.constEnd())
                    return std::nullopt;
                return *found;
            }};
}

bool CrumbDrag::acceptsDrop(const QStringList &formats, bool fromThisProcess)
{
    return fromThisProcess && formats.contains(QString::fromLatin1(moveType));
}

bool CrumbDrag::loadPayload(const QList<DroppedItem> &items, const std::function<void(const Payload &)> &handler)
{
    const QString type = QString::fromLatin1(moveType);
    for (const DroppedItem &item : items) {
        if (!item.formats.contains(type))
            continue;
        // From here on the item counts as found: each failure below returns true without calling
        // the handler, and no later item is tried.
        const std::optional<QByteArray> bytes = item.data ? item.data(type) : std::nullopt;
        if (!bytes)
            return true;
        // Stateless makes a character cut off at the end an error instead of holding it for a next
        // call. The conversion takes place when text is made, so hasError is asked only
        // afterwards.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8(*bytes);
        if (utf8.hasError())
            return true;
        if (auto payload = decode(text))
            handler(*payload);
        return true;
    }
    return false;
}

} // namespace quorvel
