#include "CoreZarnKit/webbridge/WebDownloadScheme.h"

#include "CoreZarnKit/auth/WebLoginBridge.h"
#include "CoreZarnKit/support/PercentDecoding.h"

#include <QHash>
#include <QStringList>

namespace czk {

namespace {

// Characters that may stand in a URL reference as RFC 3986 writes it: printable ASCII except
// blanks and the characters it never allows ("<>\"{}|\\^`" and brackets outside a host).
bool isURLCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7F)
        return false;
    return !QStringView(u"\"<>\\^`{|}[]").contains(c);
}

bool isWellFormedURL(const QString &text)
{
    if (!std::all_of(text.cbegin(), text.cend(), isURLCharacter))
        return false;
    // A fragment is the last part; it holds no second "#".
    return text.count(u'#') <= 1;
}

bool isASCIIDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isPickCode(const QString &text)
{
    return !text.isEmpty() && WebLoginBridge::isPlainIdentifier(text);
}

// The query's items as written: a later value of a name replaces an earlier one, and an item
// without "=" takes its name out.
QHash<QString, QString> queryItems(const QString &text)
{
    QHash<QString, QString> items;
    const qsizetype question = text.indexOf(u'?');
    if (question < 0)
        return items;
    qsizetype end = text.indexOf(u'#', question);
    if (end < 0)
        end = text.size();
    const QString query = text.mid(question + 1, end - question - 1);
    for (const QString &item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            items.remove(item);
        else
            items.insert(item.left(equals), item.mid(equals + 1));
    }
    return items;
}

// A decimal integer with one optional sign, digits only, within 64 bits.
std::optional<qint64> decimalInteger(const QString &text)
{
    QStringView digits(text);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), isASCIIDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The pieces of a list item, empty pieces kept so that positions count.
QStringList pieces(const QHash<QString, QString> &items, const QString &name)
{
    const QString value = items.value(name);
    return value.isEmpty() ? QStringList() : value.split(u',');
}

std::optional<QString> nameAt(const QStringList &names, qsizetype position)
{
    if (position >= names.size() || names[position].isEmpty())
        return std::nullopt;
    return names[position];
}

} // namespace

std::optional<WebDownloadScheme::Request> WebDownloadScheme::parse(const std::optional<QString> &text)
{
    if (!text || !text->startsWith(kPrefix) || !isWellFormedURL(*text))
        return std::nullopt;
    const QHash<QString, QString> items = queryItems(*text);
    if (items.isEmpty())
        return std::nullopt;
    const auto uid = decimalInteger(items.value(QStringLiteral("uid")));
    if (!uid || *uid <= 0)
        return std::nullopt;

    QStringList names = pieces(items, QStringLiteral("names"));
    for (QString &name : names)
        name = percentDecodedUTF8(name).value_or(name);

    Request request;
    request.uid = *uid;
    const QStringList filePieces = pieces(items, QStringLiteral("files"));
    for (qsizetype j = 0; j < filePieces.size(); ++j) {
        if (isPickCode(filePieces[j]))
            request.files.append(FileEntry{filePieces[j], nameAt(names, j)});
    }
    const QStringList folderPieces = pieces(items, QStringLiteral("folders"));
    for (qsizetype k = 0; k < folderPieces.size(); ++k) {
        const QString &piece = folderPieces[k];
        const qsizetype colon = piece.indexOf(u':');
        const QString cid = colon < 0 ? piece : piece.left(colon);
        if (cid.isEmpty() || !std::all_of(cid.cbegin(), cid.cend(), isASCIIDigit))
            continue;
        std::optional<QString> pickCode;
        if (colon >= 0 && isPickCode(piece.mid(colon + 1)))
            pickCode = piece.mid(colon + 1);
        request.folders.append(FolderEntry{cid, pickCode, nameAt(names, filePieces.size() + k)});
    }

    if (request.files.size() > maxItems)
        request.files.resize(maxItems);
    if (request.itemCount() > maxItems)
        request.folders.resize(maxItems - request.files.size());
    if (request.itemCount() == 0)
        return std::nullopt;
    return request;
}

} // namespace czk
