/*
 * Checks SHA-1 digests of whole files and of byte ranges, and the upload signature, against
 * answers worked out apart from the code under test. The fixture puts each input in a temporary
 * folder that goes away with the test, and the expected digest comes from Qt's in-memory hash over
 * the same bytes. The failure cases also check that no descriptor stays open, that cancelling ends
 * a digest in progress, and that a bad range is rejected before the file is touched.
 */
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/UploadSigner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace FileSHA1 = czk::FileSHA1;
using quorvel::test::openDescriptors;

namespace {

// toHex() gives lower case, while file digests are expected in upper case, and the comparison is
// case-sensitive.
QString expectedDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

class FileDigestTest : public ::testing::Test {
protected:
    // Writing a name again truncates the earlier file. The local QFile flushes and closes on
    // return, so the path can be hashed at once and adds nothing to a later descriptor count.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The bytes repeat every 251 positions, which does not line up with the chunk sizes: offset
    // 4096 is 80 places into a period, so a chunk skipped or read twice changes the digest.
    static QByteArray pattern(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 % 251);
        return bytes;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileDigestTest, WholeFileDigest)
{
    EXPECT_EQ(FileSHA1::hash(write(QStringLiteral("empty"), {})), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    // 12305 bytes. The loop hashes the first 12288: 4096 divides them into three chunks, 1000
    // leaves 288 over and 7 leaves 3.
    const QByteArray bytes = pattern(4096 * 3 + 17);
    const QString path = write(QStringLiteral("data"), bytes);
    // Chunks that divide the file exactly, that do not, and the default 1 MiB.
    for (qint64 chunk : {qint64(4096), qint64(1000), qint64(7), FileSHA1::kChunkSize})
        EXPECT_EQ(FileSHA1::hash(write(QStringLiteral("exact"), bytes.left(4096 * 3)), chunk), expectedDigest(bytes.left(4096 * 3)));
    const QString digest = FileSHA1::hash(path);
    EXPECT_EQ(digest, expectedDigest(bytes));
    EXPECT_EQ(digest.size(), 40);
    EXPECT_EQ(digest, digest.toUpper());
}

TEST_F(FileDigestTest, WholeFileFailuresCloseTheFile)
{
    const QString path = write(QStringLiteral("data"), pattern(10'000));
    // Counted after the input file is closed and before the first failing call, so an equal count
    // at the end covers all three failures.
    const int before = openDescriptors();
    platform::CancelToken token;
    token.cancel();
    EXPECT_THROW(FileSHA1::hash(path, 1024, token), platform::CancellationError);
    EXPECT_THROW(FileSHA1::hash(m_dir.filePath(QStringLiteral("missing"))), std::system_error);
    // POSIX lets a folder be opened for reading and fails the read instead, so this error can come
    // with a descriptor already open, unlike the missing file.
    EXPECT_THROW(FileSHA1::hash(m_dir.path()), std::system_error) << "a folder cannot be read";
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FileDigestTest, CancellationStopsAfterTheCurrentChunk)
{
    // A pipe stands for a large file: the digest reads what is written and waits for more.
    const QString path = m_dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    platform::CancelToken token;
    // Needs its own thread: opening a FIFO blocks until the other end is opened too, so a deferred
    // call would leave the writer's open below waiting forever.
    auto hashing = std::async(std::launch::async, [&] {
        try {
            FileSHA1::hash(path, 4096, token);
        } catch (const platform::CancellationError &) {
            return true;
        }
        return false;
    });
    const int writer = ::open(path.toLocal8Bit().constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const QByteArray chunk(4096, 'x');
    ASSERT_EQ(::write(writer, chunk.constData(), size_t(chunk.size())), chunk.size());
    token.cancel();
    // Wakes a digest that is blocked reading; the token was cancelled before these bytes were
    // written.
    ASSERT_EQ(::write(writer, chunk.constData(), size_t(chunk.size())), chunk.size());
    // The end of the "file" never comes while the digest runs: it stops on its own.
    const bool stopped = hashing.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(writer);
    // The result was taken before the writer closed, so end of file cannot pass for cancellation.
    // The close still comes before get(), which would otherwise hang on a digest that never
    // stopped.
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(hashing.get());
}

TEST_F(FileDigestTest, RangeDigest)
{
    const QByteArray bytes = pattern(3000);
    const QString path = write(QStringLiteral("data"), bytes);
    struct Case {
        const char *range;
        QByteArray expected;
    };
    // Both ends are inclusive, so "0-1023" is 1024 bytes. Empty pieces between dashes are dropped,
    // and a range wholly past the end gives the digest of no bytes. The length of the last range,
    // end minus start plus one, does not fit a qint64.
    const Case cases[] = {
        {"0-0", bytes.left(1)},
        {"0-1023", bytes.left(1024)},
        {"+10-19", bytes.mid(10, 10)},
        {"1--5", bytes.mid(1, 5)},
        {"-1-5", bytes.mid(1, 5)},
        {"1-5-", bytes.mid(1, 5)},
        {"2990-5000", bytes.mid(2990)},
        {"4000-4100", {}},
        // A range the service could size anything with is read only up to the end of the file.
        {"0-9223372036854775807", bytes},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileSHA1::hash(path, QString::fromLatin1(c.range)), expectedDigest(c.expected)) << c.range;
}

TEST_F(FileDigestTest, MalformedRangesFailBeforeTheFileIsOpened)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing"));
    // Since the file does not exist, an APIError rather than a system_error shows that the range
    // was parsed first. The well-formed "0-1" after the loop does get as far as opening.
    for (const char *range : {"10", "1-2-3", "a-5", "5-3", "1 -5", "", "-", "1-99999999999999999999", "0x1-2"}) {
        try {
            FileSHA1::hash(missing, QString::fromLatin1(range));
            ADD_FAILURE() << range << " was accepted";
        } catch (const czk::APIError &error) {
            EXPECT_EQ(error.kind(), czk::APIError::Case::decoding) << range;
            EXPECT_EQ(error.text(), QStringLiteral("非法的 sign_check 区间：") + QString::fromLatin1(range));
        }
    }
    EXPECT_THROW(FileSHA1::hash(missing, QStringLiteral("0-1")), std::system_error);
}

// With only the numbers 1 and 2 given, the inner digest is that of "12": numbers go in as decimal
// digits, with no separator.
TEST(UploadSigner, DoubleDigestOverTextsAndNumbers)
{
    // Values computed independently with Python's hashlib.
    EXPECT_EQ(czk::UploadSigner::sign(305419896, QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"),
                                      QStringLiteral("U_1_0"), {}, {}, 100, QStringLiteral("userkey"), {}),
              QStringLiteral("21A32BCB093A13ACD675FB91718BC29AE22BB405"));
    EXPECT_EQ(czk::UploadSigner::sign(-7, QStringLiteral("中"), QStringLiteral("x"), {}, {}, -1, QStringLiteral("p"),
                                      QStringLiteral("s")),
              QStringLiteral("D2C9F093D3655DE8B056F5124B2E7388DA3A3BEE"));
    // The inner stage stays lower case.
    EXPECT_EQ(czk::UploadSigner::innerDigest(1, {}, {}, {}, {}, 2),
              QString::fromLatin1(QCryptographicHash::hash("12", QCryptographicHash::Sha1).toHex()));
}
