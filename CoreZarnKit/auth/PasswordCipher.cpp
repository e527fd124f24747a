#include "CoreZarnKit/auth/PasswordCipher.h"

#include "CoreZarnKit/api/APIError.h"
#include "platform/crypto/RsaPublicKey.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace czk {

namespace {

const QString kPemHeaderOpening = QStringLiteral("-----BEGIN");

bool isBase64Alphabet(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
           || u == '=';
}

// The line breaks a key text may use: LF, VT, FF, CR, NEL and the Unicode line and paragraph
// separators.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

std::optional<QString> validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString sha1Hex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString PasswordCipher::sha1Hex(const QString &text)
{
    return czk::sha1Hex(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1));
}

std::optional<QByteArray> PasswordCipher::decodeBase64IgnoringUnknown(const QString &text)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (isBase64Alphabet(c))
            kept += char(c.unicode());
    }
    if (kept.size() % 4 != 0)
        return std::nullopt;
    const qsizetype firstPad = kept.indexOf('=');
    if (firstPad >= 0) {
        // Padding closes the last group only: "x===" is no group, and nothing may follow it.
        if (firstPad < kept.size() - 2)
            return std::nullopt;
        for (qsizetype i = firstPad; i < kept.size(); ++i) {
            if (kept[i] != '=')
                return std::nullopt;
        }
    }
    auto result = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

QByteArray PasswordCipher::keyBytes(const QString &keyText)
{
    QString text = keyText;
    // A key handed out as the Base64 of its PEM text.
    if (auto decoded = decodeBase64IgnoringUnknown(keyText)) {
        if (auto inner = validUtf8(*decoded); inner && inner->contains(kPemHeaderOpening))
            text = *inner;
    }
    if (text.contains(kPemHeaderOpening)) {
        QString body;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !isLineBreak(text[i]))
                continue;
            const QStringView line = QStringView(text).mid(lineStart, i - lineStart);
            if (!line.isEmpty() && !line.startsWith(QLatin1String("-----")))
                body += line;
            lineStart = i + 1;
        }
        auto der = decodeBase64IgnoringUnknown(body);
        if (!der)
            throw APIError::decoding(QStringLiteral("RSA公钥PEM解析失败"));
        return *der;
    }
    auto der = decodeBase64IgnoringUnknown(text);
    if (!der)
        throw APIError::decoding(QStringLiteral("无法识别的RSA公钥格式"));
    return *der;
}

std::optional<PasswordCipher::DERElement> PasswordCipher::readDERElement(const QByteArray &bytes,
                                                                         qsizetype &position)
{
    qsizetype p = position;
    if (p < 0 || bytes.size() - p < 2)
        return std::nullopt;
    const quint8 tag = quint8(bytes[p]);
    const quint8 first = quint8(bytes[p + 1]);
    p += 2;
    quint64 length = 0;
    if (first < 0x80) {
        length = first;
    } else {
        const int count = first & 0x7F;
        if (count > 8 || bytes.size() - p < count)
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | quint8(bytes[p + i]);
        p += count;
    }
    if (length > quint64(bytes.size() - p))
        return std::nullopt;
    DERElement element{tag, bytes.mid(p, qsizetype(length))};
    position = p + qsizetype(length);
    return element;
}

QByteArray PasswordCipher::rsaPublicKeyBytes(const QByteArray &der)
{
    constexpr quint8 kSequence = 0x30;
    constexpr quint8 kBitString = 0x03;
    qsizetype position = 0;
    auto outer = readDERElement(der, position);
    if (!outer || outer->tag != kSequence)
        return der;
    qsizetype inner = 0;
    auto algorithm = readDERElement(outer->contents, inner);
    if (!algorithm || algorithm->tag != kSequence)
        return der;
    auto bits = readDERElement(outer->contents, inner);
    if (!bits || bits->tag != kBitString)
        return der;
    QByteArray key = bits->contents;
    // The first byte of a BIT STRING counts its unused bits, 0 for a key.
    if (!key.isEmpty() && key[0] == 0)
        key.remove(0, 1);
    return key;
}

QString PasswordCipher::encrypt(const QString &password, qint64 time, const QString &publicKey)
{
    const QByteArray der = rsaPublicKeyBytes(keyBytes(publicKey));
    std::optional<platform::RsaPublicKey> key;
    try {
        key = platform::RsaPublicKey::fromPkcs1Der(der);
    } catch (const platform::CryptoError &e) {
        throw APIError::decoding(QStringLiteral("RSA公钥无效：") + e.description());
    }
    const QByteArray plaintext = (sha1Hex(password) + QLatin1Char('_') + QString::number(time)).toUtf8();
    try {
        return QString::fromLatin1(key->encryptPkcs1v15(plaintext).toBase64());
    } catch (const platform::CryptoError &e) {
        throw APIError::decoding(QStringLiteral("RSA加密失败：") + e.description());
    }
}

} // namespace czk
