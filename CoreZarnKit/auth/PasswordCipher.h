#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk {

// The password of a password login as the passport takes it: "<SHA-1 hex of the password>_<login
// time>", encrypted with the RSA public key the passport hands out for that login (PKCS #1 v1.5,
// one block) and written as standard Base64. Pure functions; safe from any thread.
struct PasswordCipher {
    // One DER element: its (single-byte) tag and a copy of its contents.
    struct DERElement {
        quint8 tag = 0;
        QByteArray contents;
        bool operator==(const DERElement &) const = default;
    };

    // Throws APIError::decoding with "RSA公钥PEM解析失败", "无法识别的RSA公钥格式",
    // "RSA公钥无效：…" or "RSA加密失败：…".
    static QString encrypt(const QString &password, qint64 time, const QString &publicKey);

    // The SHA-1 of the text's UTF-8 bytes as 40 lowercase hexadecimal digits.
    static QString sha1Hex(const QString &text);

    // The key's DER bytes from any of its text forms: a PEM text, the Base64 of a PEM text, or
    // the bare Base64 of the DER bytes. Throws APIError::decoding ("RSA公钥PEM解析失败" or
    // "无法识别的RSA公钥格式").
    static QByteArray keyBytes(const QString &keyText);

    // The PKCS #1 RSAPublicKey inside a SubjectPublicKeyInfo; any other input comes back unchanged.
    static QByteArray rsaPublicKeyBytes(const QByteArray &der);

    // Reads the element at `position` and moves `position` past it; nothing (and `position`
    // unchanged) when no whole element lies there.
    static std::optional<DERElement> readDERElement(const QByteArray &bytes, qsizetype &position);

    // Standard Base64 as the key texts use it: characters outside the alphabet are skipped; what
    // remains must be whole groups of four with "=" padding only at the end.
    static std::optional<QByteArray> decodeBase64IgnoringUnknown(const QString &text);
};

// A digest as two lowercase hexadecimal digits per byte, in order, without separators.
QString sha1Hex(const QByteArray &digest);

} // namespace czk
