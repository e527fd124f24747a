#include "tests/kit/upload/UploadServiceFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrlQuery>

namespace quorvel::test {

void UploadServiceTest::SetUp()
{
    // The service is built on the client inherited from the base fixture, so the base set-up and
    // the sign-in have to come first.
    AccountServiceTest::SetUp();
    signIn();
    m_upload = std::make_unique<czk::UploadService>(*m_client, m_cipher, m_cipher, m_cipher);
}

void UploadServiceTest::TearDown()
{
    m_upload.reset();
    AccountServiceTest::TearDown();
}

QString UploadServiceTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray UploadServiceTest::pattern(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The loop writes each byte, which the uninitialised buffer relies on. Values run from 0 to
    // 250; i / 4096 shifts the sequence by one per 4096-byte block, so blocks differ instead of
    // repeating every 251 bytes. With seed 1, byte 0 is 7, byte 1 is 38 and byte 4096 is 229.
    // Seeds that differ by a multiple of 251 give the same bytes.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 4096) % 251);
    return bytes;
}

QString UploadServiceTest::sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

void UploadServiceTest::holdContent(const QByteArray &bytes)
{
    control("POST", kUploadHost, QStringLiteral("/__test/upload/content"), {{"body_b64", bytes.toBase64().toStdString()}});
}

void UploadServiceTest::setUploadSettings(const nlohmann::json &settings)
{
    control("POST", kUploadHost, QStringLiteral("/__test/upload/settings"), settings);
}

void UploadServiceTest::scriptPut(int status, const QByteArray &body, int times)
{
    // Fixing the object key first makes the PUT path known in advance, here /fixed/object, so the
    // scripted answer can match it.
    setUploadSettings({{"object_key", kObject.toStdString()}});
    quorvel::test::ScriptedAnswer answer;
    answer.method = "PUT";
    answer.path = QLatin1Char('/') + kObject;
    answer.status = status;
    answer.body = body;
    answer.times = times;
    service().script(answer);
}

QByteArray UploadServiceTest::storageError(const char *code, const char *message)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\n  <Code>%1</Code>\n  <Message>%2</Message>\n</Error>")
        .arg(QLatin1String(code), QLatin1String(message))
        .toUtf8();
}

QList<std::pair<QString, QString>> UploadServiceTest::initForm(const LoggedRequest &request, QString *kec)
{
    const QUrlQuery query(request.query);
    QByteArray text = request.body;
    // The query's k_ec marks an enciphered body; without it the body is read as it stands and kec
    // is left untouched.
    if (query.hasQueryItem(QStringLiteral("k_ec"))) {
        text = m_cipher->decode(request.body);
        if (kec)
            *kec = query.queryItemValue(QStringLiteral("k_ec"));
    }
    QList<std::pair<QString, QString>> pairs;
    // Splitting comes before percent-decoding, so an escaped '&' or '=' stays inside its value:
    // a=b%3Dc gives the pair a and b=c. A '+' stays a plus sign.
    for (const QByteArray &pair : text.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        pairs.append({QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1))});
    }
    return pairs;
}

QString UploadServiceTest::value(const QList<std::pair<QString, QString>> &form, const QString &name)
{
    for (const auto &[n, v] : form) {
        if (n == name)
            return v;
    }
    // A marker instead of an empty string lets a test tell a missing field from one sent empty.
    // With repeated names the first one wins.
    return QStringLiteral("<absent>");
}

QStringList UploadServiceTest::names(const QList<std::pair<QString, QString>> &form)
{
    QStringList list;
    for (const auto &pair : form)
        list << pair.first;
    return list;
}

std::vector<LoggedRequest> UploadServiceTest::storageRequests() const
{
    std::vector<LoggedRequest> found;
    for (auto &request : service().requests()) {
        if (request.host.endsWith(QStringLiteral(".objectstore.example")))
            found.push_back(std::move(request));
    }
    return found;
}

std::vector<LoggedRequest> UploadServiceTest::putRequests() const
{
    std::vector<LoggedRequest> puts;
    // storageRequests returns its own vector, so its elements can be moved out without touching
    // the service's log.
    for (auto &request : storageRequests()) {
        if (request.method == "PUT")
            puts.push_back(std::move(request));
    }
    return puts;
}

nlohmann::json UploadServiceTest::createdFiles()
{
    return control("GET", kUploadHost, QStringLiteral("/__test/upload/files"));
}

} // namespace quorvel::test
