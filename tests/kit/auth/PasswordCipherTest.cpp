// The login password cipher against keys made by the openssl tool, in every text form the
// passport may use; cipher texts are decrypted again with the tool.
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/PasswordCipher.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::APIError;
using czk::PasswordCipher;

namespace {

// Generates one RSA key for the whole suite and saves its public half as PEM and DER, in both the
// SPKI and the PKCS #1 layout. Because all the files describe the same key, the tests can compare
// the forms with each other and decrypt with the one private key.
class PasswordCipherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir();
        openssl({"genrsa", "-out", path("key.pem"), "2048"});
        openssl({"rsa", "-in", path("key.pem"), "-pubout", "-out", path("spki.pem")});
        openssl({"rsa", "-in", path("key.pem"), "-RSAPublicKey_out", "-out", path("pkcs1.pem")});
        openssl({"rsa", "-in", path("key.pem"), "-pubout", "-outform", "DER", "-out", path("spki.der")});
        openssl({"rsa", "-in", path("key.pem"), "-RSAPublicKey_out", "-outform", "DER", "-out", path("pkcs1.der")});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir object also removes the directory with the key files.
        delete s_dir;
        s_dir = nullptr;
    }

    // Valid only between the suite's setup and teardown, while s_dir is set.
    static QString path(const QString &name) { return s_dir->filePath(name); }
    static QByteArray read(const QString &name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // Runs the tool with the input on its standard input and returns what it prints. A nonzero
    // exit code is recorded as a failure together with the tool's error text, but the output is
    // still returned.
    static QByteArray openssl(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.start(QStringLiteral("openssl"), arguments);
        process.write(input);
        // Ends the tool's input; without this, a command that reads to the end, such as the
        // decryption, would keep waiting until the timeout.
        process.closeWriteChannel();
        process.waitForFinished(20000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }
    // The plaintext of a cipher text, decrypted with the private key.
    static QByteArray decrypt(const QString &cipherText)
    {
        return openssl({"pkeyutl", "-decrypt", "-inkey", path("key.pem"), "-pkeyopt", "rsa_padding_mode:pkcs1"},
                       QByteArray::fromBase64(cipherText.toLatin1()));
    }

    // Encrypts a fixed password at time 1 with the given key text and returns the error. The
    // returned cancelled() is a filler for the case of no error, which is already recorded as a
    // failure.
    static APIError failure(const QString &key)
    {
        try {
            PasswordCipher::encrypt(QStringLiteral("pw"), 1, key);
        } catch (const APIError &error) {
            return error;
        }
        ADD_FAILURE() << "no failure for " << key.toStdString();
        return APIError::cancelled();
    }

    static inline QTemporaryDir *s_dir = nullptr;
};

} // namespace

TEST_F(PasswordCipherTest, EveryKeyFormGivesThePkcs1Key)
{
    // The reference: whatever the text form, unwrapping must end in exactly these bytes.
    const QByteArray pkcs1 = read("pkcs1.der");
    const QString spkiPem = QString::fromLatin1(read("spki.pem"));
    const QString pkcs1Pem = QString::fromLatin1(read("pkcs1.pem"));
    QString crlfPem = spkiPem;
    // Turns each line end into two, which also puts blank lines between the Base64 lines.
    crlfPem.replace(QStringLiteral("\n"), QStringLiteral("\r\n\r\n"));
    QString spacedPem = spkiPem;
    // The first line end closes the BEGIN line, so the space lands inside the Base64 text, after
    // its first nine characters.
    spacedPem.insert(spacedPem.indexOf(QLatin1Char('\n')) + 10, QLatin1Char(' '));
    // Besides plain PEM, the list has Base64 of the whole PEM text, which must be decoded twice,
    // Base64 of the bare DER bytes, and PEM with disturbed white space. The last form has U+2028,
    // the Unicode line separator, in place of the newlines.
    const QString forms[] = {
        spkiPem,
        pkcs1Pem,
        QString::fromLatin1(spkiPem.toLatin1().toBase64()),
        QString::fromLatin1(pkcs1Pem.toLatin1().toBase64()),
        QString::fromLatin1(read("spki.der").toBase64()),
        QString::fromLatin1(pkcs1.toBase64()),
        crlfPem,
        spacedPem,
        QString(spkiPem).replace(QLatin1Char('\n'), QChar(0x2028)),
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.left(40).toStdString());
        EXPECT_EQ(PasswordCipher::rsaPublicKeyBytes(PasswordCipher::keyBytes(form)), pkcs1);
        const QString cipher = PasswordCipher::encrypt(QStringLiteral("abc"), 1700000000, form);
        // The plaintext is the SHA-1 hex digest of the password, an underscore and the time: 40 +
        // 1 + 10 = 51 bytes here.
        EXPECT_EQ(decrypt(cipher), QByteArray("a9d6c8324dd7c13bf798e82164c14c0bfe27f39f_1700000000"));
    }
}

TEST_F(PasswordCipherTest, CipherTextIsOneRandomlyPaddedBase64Block)
{
    const QString key = QString::fromLatin1(read("spki.pem"));
    const QString first = PasswordCipher::encrypt(QStringLiteral("pässwörd"), 42, key);
    const QString second = PasswordCipher::encrypt(QStringLiteral("pässwörd"), 42, key);
    // PKCS #1 padding is random, so equal input must not give equal cipher text; comparing cipher
    // texts therefore proves nothing, and the tests compare what they decrypt to.
    EXPECT_NE(first, second);
    // 256 bytes make 86 groups of three, the last one padded, and 86 * 4 = 344 characters.
    EXPECT_EQ(first.size(), 344) << "one 256-byte block, standard Base64 without line breaks";
    EXPECT_FALSE(first.contains(QLatin1Char('\n')));
    EXPECT_EQ(decrypt(first), decrypt(second));
    EXPECT_EQ(decrypt(first), QByteArray("f517ddf1d32a112ff1ad55c66d1b12cb38e7e8f7_42")) << "SHA-1 of the UTF-8 bytes";
}

TEST_F(PasswordCipherTest, RefusedKeysAndPlaintextsNameTheirStep)
{
    // Which message appears depends on the BEGIN and END lines. Text without them that is not
    // Base64 is an unknown format, while the same broken AB=C between them is a PEM failure. ABC
    // fails there too, because three characters are not a full group of four.
    EXPECT_EQ(failure(QStringLiteral("not*a*key!")), APIError::decoding("无法识别的RSA公钥格式"));
    EXPECT_EQ(failure(QStringLiteral("AB=C")), APIError::decoding("无法识别的RSA公钥格式"));
    EXPECT_EQ(failure(QStringLiteral("-----BEGIN PUBLIC KEY-----\nAB=C\n-----END PUBLIC KEY-----\n")),
              APIError::decoding("RSA公钥PEM解析失败"));
    EXPECT_EQ(failure(QStringLiteral("-----BEGIN PUBLIC KEY-----\nABC\n-----END PUBLIC KEY-----\n")),
              APIError::decoding("RSA公钥PEM解析失败"));

    // This is valid Base64, so it passes the text stage and fails later, when the three bytes are
    // loaded as a key.
    const APIError invalid = failure(QStringLiteral("QUJD")); // "ABC"
    EXPECT_EQ(invalid.kind(), APIError::Case::decoding);
    EXPECT_TRUE(invalid.text().startsWith(QStringLiteral("RSA公钥无效："))) << invalid.text().toStdString();
    EXPECT_GT(invalid.text().size(), QStringLiteral("RSA公钥无效：").size()) << "with the library's description";

    // A 256-bit modulus cannot hold the 53-byte plaintext.
    const QByteArray tiny = QByteArray::fromHex(
        "302802210080000000000000000000000000000000000000000000000000000000000060730203010001");
    // The key loads, and the failure comes from the encryption itself. The digest, the underscore
    // and the single time digit take 42 bytes, and PKCS #1 padding adds at least 11, which makes
    // 53 where the modulus offers 32.
    const APIError tooLong = failure(QString::fromLatin1(tiny.toBase64()));
    EXPECT_TRUE(tooLong.text().startsWith(QStringLiteral("RSA加密失败："))) << tooLong.text().toStdString();
}

TEST_F(PasswordCipherTest, Base64OfTheKeyTexts)
{
    using B = std::optional<QByteArray>;
    // The space and the line end are skipped before the characters are grouped, leaving QUJDRA==.
    EXPECT_EQ(PasswordCipher::decodeBase64IgnoringUnknown(QStringLiteral("QU JD\nRA==")), B("ABCD"));
    EXPECT_EQ(PasswordCipher::decodeBase64IgnoringUnknown(QStringLiteral("QUI=")), B("AB"));
    EXPECT_EQ(PasswordCipher::decodeBase64IgnoringUnknown(QString()), B(QByteArray()));
    // In order: an incomplete last group, data after the padding, a group with one data character,
    // which is too little for a byte, and data after the padding again.
    for (const char *broken : {"QUJ", "QU==QUJD", "Q===", "QUI=x==="})
        EXPECT_FALSE(PasswordCipher::decodeBase64IgnoringUnknown(QString::fromLatin1(broken))) << broken;
}

TEST(PasswordCipherDERTest, ReadsOneElementWithinItsBytes)
{
    // The position is where reading must stop: just past the element on success, and still 0 when
    // the element is refused.
    struct Case {
        const char *hex;
        std::optional<PasswordCipher::DERElement> element;
        qsizetype position;
    };
    const QByteArray long200(200, 'x');
    // In the first case, tag 02 and length 3 are followed by three bytes, so reading ends at 5. A
    // length byte from 81 up gives the number of length bytes that follow: 82 00 02 means two of
    // them with the value 2, so the contents start at 4 and end at 6.
    const Case cases[] = {
        {"0203010001", PasswordCipher::DERElement{0x02, QByteArray::fromHex("010001")}, 5},
        {"0400ff", PasswordCipher::DERElement{0x04, {}}, 2},
        {"0480ff", PasswordCipher::DERElement{0x04, {}}, 2}, // no length bytes: length 0
        {"04820002abcd", PasswordCipher::DERElement{0x04, QByteArray::fromHex("abcd")}, 6},
        {"0403abcd", std::nullopt, 0},                   // contents run past the end
        {"0489000000000000000001ab", std::nullopt, 0},   // nine length bytes
        {"0488ffffffffffffffffab", std::nullopt, 0},     // a length far beyond the end
        {"0482ff", std::nullopt, 0},                     // length bytes missing
        {"04", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        qsizetype position = 0;
        EXPECT_EQ(PasswordCipher::readDERElement(QByteArray::fromHex(c.hex), position), c.element) << c.hex;
        EXPECT_EQ(position, c.position) << c.hex;
    }
    qsizetype position = 0;
    // Length byte 81 announces one more byte, c8 = 200, so the element ends at 3 + 200 = 203.
    const QByteArray big = QByteArray::fromHex("0481c8") + long200;
    EXPECT_EQ(PasswordCipher::readDERElement(big, position)->contents, long200);
    EXPECT_EQ(position, big.size());
}

// The wrapper is removed only for a SEQUENCE that holds a SEQUENCE and then a BIT STRING. In the
// pass-through list, the third entry has a SET in first place and the fourth an OCTET STRING in
// second place, so neither matches. Empty input comes back empty.
TEST(PasswordCipherDERTest, StripsOnlyASubjectPublicKeyInfo)
{
    // SEQUENCE { SEQUENCE {}, BIT STRING {00 02 01 05 7f} } -> 02 01 05 7f
    EXPECT_EQ(PasswordCipher::rsaPublicKeyBytes(QByteArray::fromHex("300930000305000201057f")),
              QByteArray::fromHex("0201057f"));
    // a BIT STRING without the leading 0 keeps all its bytes
    EXPECT_EQ(PasswordCipher::rsaPublicKeyBytes(QByteArray::fromHex("3007300003030a0b0c")),
              QByteArray::fromHex("0a0b0c"));
    // PKCS #1, a broken length and other structures pass through unchanged
    for (const char *other : {"300602010502010f", "30893000", "3005310003010a", "3005300004010a", ""}) {
        const QByteArray der = QByteArray::fromHex(other);
        EXPECT_EQ(PasswordCipher::rsaPublicKeyBytes(der), der) << other;
    }
}

TEST(PasswordCipherDigestTest, Sha1HexOfUtf8)
{
    EXPECT_EQ(PasswordCipher::sha1Hex(QStringLiteral("abc")), QStringLiteral("a9d6c8324dd7c13bf798e82164c14c0bfe27f39f"));
    EXPECT_EQ(PasswordCipher::sha1Hex(QStringLiteral("中")), QStringLiteral("089d2037941a122e64caccaff0c9db13c822fb5d"));
    // This overload does no hashing: it writes the given bytes as lowercase hex, two digits per
    // byte, so the leading zeros of 00 and 0a must survive.
    EXPECT_EQ(czk::sha1Hex(QByteArray::fromHex("000aff")), QStringLiteral("000aff"));
}
