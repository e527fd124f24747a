// The transfer failure log writing real files in a temporary folder, and its static helpers.
#include "tests/kit/api/APIErrorPrinter.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "platform/net/UrlError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <system_error>

using czk::APIError;
using czk::SystemError;
using czk::SystemErrorForm;
using czk::TransferFailure;
using czk::TransferFailureLogger;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1'740'809'109, Qt::UTC); // 2025-03-01T06:05:09Z

// Sets TZ for the life of the guard.
class TimeZoneGuard {
public:
    // Both the old value and whether there was one are read before TZ is overwritten, since an
    // empty result from qgetenv does not tell an unset variable from an empty one.
    explicit TimeZoneGuard(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone, so it must be told to read TZ again after
        // a change, here and in the destructor.
        tzset();
    }
    ~TimeZoneGuard()
    {
        // A variable that was unset is removed again rather than left empty, because an empty TZ
        // has a meaning of its own (UTC) and would leak into later tests.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Sets just the kind and the id, so what else appears in a record comes from the defaults and from
// the logger.
TransferFailure minimal()
{
    TransferFailure f;
    f.kind = TransferFailure::Kind::upload;
    f.id = QStringLiteral("T1");
    return f;
}

class TransferFailureLoggerTest : public ::testing::Test {
protected:
    // Logs into the fixture's folder with no build version or source revision given. The limits
    // are parameters so that the rolling tests can make them as small as a line or two.
    std::unique_ptr<TransferFailureLogger> logger(qint64 maxBytes = TransferFailureLogger::kDefaultMaxBytes, qint64 maxRolled = 3,
                                                  const QString &version = QStringLiteral("2.1"))
    {
        return std::make_unique<TransferFailureLogger>(m_dir.path(), version, std::nullopt, std::nullopt, maxBytes, maxRolled);
    }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one.
    QByteArray file(const QString &name) const
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        // A failed ASSERT returns from put alone; the calling test records the failure and carries
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // One line of the minimal failure, as the logger writes it.
    qint64 lineLength()
    {
        QTemporaryDir other;
        // Measured in a folder of its own, so the fixture's folder stays empty. The version must
        // match the default of logger(), as it is part of the line and a different length would
        // shift the limits worked out from it. The limit of 1 << 20 bytes keeps the line from
        // rolling.
        TransferFailureLogger probe(other.path(), QStringLiteral("2.1"), std::nullopt, std::nullopt, 1 << 20, 3);
        probe.log(minimal(), kAt);
        probe.flush();
        return QFileInfo(QDir(other.path()).filePath(TransferFailureLogger::kFileName)).size();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TransferFailureLoggerTest, OneCompactLinePerFailureInTheRecordsOrder)
{
    // The record's time is written in local time, so the zone is pinned: 06:05:09Z becomes
    // 14:05:09+08:00.
    const TimeZoneGuard zone("Asia/Shanghai");
    TransferFailure f;
    f.kind = TransferFailure::Kind::download;
    f.phase = QStringLiteral("transfer");
    f.id = QStringLiteral("pc1");
    f.fileName = QStringLiteral("报告/草稿.pdf");
    f.fileSize = 100;
    f.doneBytes = 40;
    f.segments = 4;
    f.attempt = 2;
    f.code = -1005;
    f.category = QStringLiteral("network");
    f.error = QStringLiteral("网络连接中断");
    f.relativePath = QStringLiteral("a/b");
    f.groupName = QStringLiteral("文档");
    f.networkReachable = false;
    f.concurrency = 3;
    f.elapsedMs = 1500;
    f.trace = QStringList{"retry 1", "retry 2"};
    f.underlying = QStringLiteral("URL(-1005)");
    f.endpoint = QStringLiteral("cdn.zarncdn.example");
    f.segIndex = 1;
    f.segRange = QStringLiteral("25-49");
    f.part = 3;
    f.uploadId = QStringLiteral("U");
    f.retryCount = 2;
    f.httpOrigin = QStringLiteral("cdn.zarncdn.example");
    f.httpBody = QStringLiteral("<html>");
    f.redirects = 1;
    f.cookieCount = 2;
    f.cookieBytes = 30;
    f.urlAgeMs = 1000;
    f.expiresInMs = 2000;
    f.requestRange = QStringLiteral("bytes=25-49");
    auto log = logger();
    log->log(f, kAt);
    log->flush();

    const QByteArray text = file(TransferFailureLogger::kFileName);
    ASSERT_TRUE(text.endsWith('\n'));
    EXPECT_EQ(text.count('\n'), 1);
    EXPECT_TRUE(text.contains(R"("file":"报告\/草稿.pdf")"));
    EXPECT_TRUE(text.startsWith(R"({"time":"2025-03-01T14:05:09+08:00","kind":"download",)"));
    // ordered_json keeps the keys as they stand in the text. The plain json type sorts them, and
    // the order could not be checked.
    const auto record = nlohmann::ordered_json::parse(text.constData());
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.push_back(it.key());
    // The whole list is compared, so a key added, dropped or moved in the logger fails here. Note
    // that id, path and group come last, after the build's own fields.
    const std::vector<std::string> expected{"time", "kind", "phase", "file", "size", "done", "segs", "attempt", "code", "cat",
                                            "error", "net", "conc", "elapsedMs", "trace", "underlying", "endpoint", "segIndex",
                                            "segRange", "part", "uploadId", "retryCount", "httpOrigin", "httpBody", "redirects",
                                            "cookieCount", "cookieBytes", "urlAgeMs", "expiresInMs", "requestRange", "arch", "ver",
                                            "bin", "id", "path", "group"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(record["arch"], "x86_64");
    EXPECT_EQ(record["path"], "a/b");
    EXPECT_EQ(record["net"], false);
    // The record must carry the same fingerprint that the logger reports through its accessor.
    EXPECT_EQ(record["bin"], log->binaryFingerprint()->toStdString());
}

TEST_F(TransferFailureLoggerTest, AbsentValuesAreLeftOutButEmptyTextsStay)
{
    const TimeZoneGuard zone("UTC");
    TransferFailure f = minimal();
    // The trace is set but empty, and still counts as absent. The null version given to the logger
    // below is left out of the record in the same way.
    f.trace = QStringList{};
    auto log = logger(TransferFailureLogger::kDefaultMaxBytes, 3, QString());
    log->log(f, kAt);
    log->flush();
    const auto record = nlohmann::ordered_json::parse(file(TransferFailureLogger::kFileName).constData());
    // In UTC the offset is written as Z, not as +00:00.
    EXPECT_EQ(record["time"], "2025-03-01T06:05:09Z");
    for (const char *absent : {"trace", "ver", "segs", "net", "path", "group", "code"})
        EXPECT_FALSE(record.contains(absent)) << absent;
    // minimal() sets none of these, yet the keys are present with empty strings, unlike the
    // optional values above.
    for (const char *empty : {"phase", "file", "cat", "error"})
        EXPECT_EQ(record[empty], "") << empty;
    EXPECT_EQ(record["kind"], "upload");
}

TEST_F(TransferFailureLoggerTest, BuildAndRevision)
{
    qputenv("GIT_COMMIT", "abc123");
    // With no revision passed in, the logger takes it from GIT_COMMIT.
    TransferFailureLogger fromEnvironment(m_dir.path(), QStringLiteral("1.0"), std::nullopt, std::nullopt, 100, 3);
    EXPECT_EQ(fromEnvironment.sourceRevision(), QStringLiteral("abc123"));
    // Built while GIT_COMMIT is still set, which shows that a revision passed in wins over the
    // environment.
    TransferFailureLogger given(m_dir.path(), QStringLiteral("1.0"), QStringLiteral("77"), QStringLiteral("def"), 100, 3);
    // Removed so that loggers in later tests do not pick it up.
    qunsetenv("GIT_COMMIT");
    EXPECT_EQ(given.buildVersion(), QStringLiteral("77"));
    EXPECT_EQ(given.sourceRevision(), QStringLiteral("def"));

    put(QStringLiteral("exe"), QByteArray(1234, 'x'));
    QFile exe(QDir(m_dir.path()).filePath(QStringLiteral("exe")));
    ASSERT_TRUE(exe.open(QIODevice::ReadWrite));
    // The fingerprint is the size and the modification time in whole seconds. The 900 ms here are
    // cut off, not rounded up: 1234 bytes at 1700000000.9 s give 1234-1700000000.
    ASSERT_TRUE(exe.setFileTime(QDateTime::fromMSecsSinceEpoch(1'700'000'000'900, Qt::UTC), QFileDevice::FileModificationTime));
    exe.close();
    EXPECT_EQ(TransferFailureLogger::makeBinaryFingerprint(exe.fileName()), QStringLiteral("1234-1700000000"));
    // A file that does not exist has no fingerprint at all, rather than one made of zeros.
    EXPECT_FALSE(TransferFailureLogger::makeBinaryFingerprint(exe.fileName() + "-gone"));
}

TEST_F(TransferFailureLoggerTest, RollsWhenALineWouldPassTheLimit)
{
    const qint64 n = lineLength();
    {
        // Two lines of n bytes fill the limit of 2n exactly and stay together. The third would
        // make 3n, so the full file first moves to failures-1.log and the third line starts a new
        // one.
        auto exact = logger(2 * n, 3);
        for (int i = 0; i < 2; ++i)
            exact->log(minimal(), kAt);
        // The file is read straight from disk, so flush has to come before each check.
        exact->flush();
        EXPECT_EQ(file(TransferFailureLogger::kFileName).size(), 2 * n) << "exactly the limit stays";
        exact->log(minimal(), kAt);
        exact->flush();
        EXPECT_EQ(file(TransferFailureLogger::kFileName).size(), n);
        EXPECT_EQ(file(QStringLiteral("failures-1.log")).size(), 2 * n);
    }
    // Clears what the first half left, or its rolled file would be counted in the second. This
    // deletes the folder itself too, hence the mkpath after it.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    // One byte less than two lines: the second would bring the file to 2n, past 2n - 1, so it
    // rolls first and both files end up with n bytes.
    auto over = logger(2 * n - 1, 3);
    over->log(minimal(), kAt);
    over->log(minimal(), kAt);
    over->flush();
    EXPECT_EQ(file(TransferFailureLogger::kFileName).size(), n);
    EXPECT_EQ(file(QStringLiteral("failures-1.log")).size(), n);
}

TEST_F(TransferFailureLoggerTest, RolledFilesShiftAndTheOldestGoes)
{
    put(QStringLiteral("failures.log"), "current");
    put(QStringLiteral("failures-1.log"), "one");
    put(QStringLiteral("failures-2.log"), "two");
    // The current file holds 7 bytes and any record is longer than the 3 left under the limit, so
    // this log call rolls. The files move up one place: two to 3, one to 2, current to 1.
    auto log = logger(10, 3);
    log->log(minimal(), kAt);
    log->flush();
    EXPECT_EQ(file(QStringLiteral("failures-1.log")), QByteArray("current"));
    EXPECT_EQ(file(QStringLiteral("failures-2.log")), QByteArray("one"));
    EXPECT_EQ(file(QStringLiteral("failures-3.log")), QByteArray("two"));
    const QByteArray line = file(QStringLiteral("failures.log"));
    EXPECT_TRUE(line.startsWith("{\"time\""));

    // The line alone is longer than 10 bytes but was written whole; the limit now makes the next
    // call roll it. Three rolled files are allowed, so "two" drops out of place 3, "one" takes it,
    // and no fourth file appears.
    log->log(minimal(), kAt);
    log->flush();
    EXPECT_EQ(file(QStringLiteral("failures-1.log")), line);
    EXPECT_EQ(file(QStringLiteral("failures-3.log")), QByteArray("one"));
    EXPECT_EQ(file(QStringLiteral("failures-4.log")), QByteArray("<missing>"));

    // Below 2 keeps one rolled file.
    for (qint64 rolled : {0, -4}) {
        // The same failure at the same time gives the same bytes, so the file rolled into place 1
        // equals line in both passes. Place 2 still holds "current" from before, as files beyond
        // the kept one are neither shifted nor deleted.
        auto single = logger(10, rolled);
        single->log(minimal(), kAt);
        single->flush();
        EXPECT_EQ(file(QStringLiteral("failures-1.log")), line) << rolled;
        EXPECT_EQ(file(QStringLiteral("failures-2.log")), QByteArray("current")) << "untouched";
    }
}

TEST_F(TransferFailureLoggerTest, AnEmptyFileIsNeverRolledAndFileErrorsAreIgnored)
{
    // The line is longer than the limit, but rolling an empty file would only produce an empty
    // failures-1.log, so the line goes into the existing file.
    put(QStringLiteral("failures.log"), {});
    auto log = logger(10, 3);
    log->log(minimal(), kAt);
    log->flush();
    EXPECT_TRUE(file(QStringLiteral("failures.log")).startsWith("{"));
    EXPECT_EQ(file(QStringLiteral("failures-1.log")), QByteArray("<missing>"));

    // A folder that cannot exist: nothing is written and nothing fails.
    put(QStringLiteral("plain-file"), "x");
    // The parent of this path is a regular file, so the folder cannot be made, whatever rights the
    // test runs with.
    TransferFailureLogger nowhere(QDir(m_dir.path()).filePath(QStringLiteral("plain-file/logs")), QStringLiteral("1"),
                                  std::nullopt, std::nullopt, 100, 3);
    nowhere.log(minimal(), kAt);
    nowhere.flush();
    EXPECT_FALSE(QFile::exists(nowhere.filePath()));
}

namespace {

// Builds one link of an error chain. `under` is the error beneath it, and null ends the chain.
SystemErrorForm form(const QString &domain, qint64 code, std::optional<qint64> stream = std::nullopt,
                     std::optional<qint64> streamDomain = std::nullopt, std::shared_ptr<const SystemErrorForm> under = nullptr)
{
    return SystemErrorForm{domain, code, stream, streamDomain, std::move(under)};
}

std::shared_ptr<const SystemErrorForm> shared(SystemErrorForm f)
{
    return std::make_shared<const SystemErrorForm>(std::move(f));
}

// The outermost error in the tests below, in the URL domain, with an optional chain beneath it.
SystemError urlError(qint64 code, std::shared_ptr<const SystemErrorForm> under = nullptr)
{
    return SystemError(form(SystemErrorForm::kURLDomain, code, std::nullopt, std::nullopt, std::move(under)), "url");
}

} // namespace

TEST(TransferFailureLogger, Classify)
{
    using C = TransferFailureLogger::Classification;
    // A -1200 from the URL layer with an OSStatus error beneath it whose stream code is -9806 and
    // whose stream domain is absent.
    const auto tlsReset = urlError(-1200, shared(form(SystemErrorForm::kOSStatusDomain, -9806, -9806)));
    // Each case holds a callable, so errors of unrelated types can share a table and each reaches
    // classify with its own type. Neighbouring cases show what decides: server code 50001 is a
    // timeout or a plain server error by its message, and -1200 is a tls-reset just when the reset
    // lies beneath it, else network.
    const std::vector<std::pair<std::function<C()>, C>> cases = {
        {[] { return TransferFailureLogger::classify(APIError::server(50001, "请求超时了")); }, C{50001, "timeout"}},
        {[] { return TransferFailureLogger::classify(APIError::server(50001, "失败")); }, C{50001, "server"}},
        {[] { return TransferFailureLogger::classify(APIError::http(503)); }, C{503, "http"}},
        {[] { return TransferFailureLogger::classify(APIError::decoding("x")); }, C{std::nullopt, "decoding"}},
        {[] { return TransferFailureLogger::classify(APIError::network("x")); }, C{std::nullopt, "network"}},
        {[] { return TransferFailureLogger::classify(APIError::notLoggedIn()); }, C{990009, "auth"}},
        {[] { return TransferFailureLogger::classify(APIError::cancelled()); }, C{std::nullopt, "cancelled"}},
        {[&] { return TransferFailureLogger::classify(tlsReset); }, C{-1200, "tls-reset"}},
        {[] { return TransferFailureLogger::classify(urlError(-1200)); }, C{-1200, "network"}},
        {[] { return TransferFailureLogger::classify(urlError(-1202)); }, C{-1202, "certificate"}},
        {[] { return TransferFailureLogger::classify(urlError(-1206)); }, C{-1206, "certificate"}},
        {[] { return TransferFailureLogger::classify(platform::NetworkError(-1001, "t")); }, C{-1001, "timeout"}},
        {[] { return TransferFailureLogger::classify(platform::NetworkError(-1005, "l")); }, C{-1005, "network"}},
        {[] { return TransferFailureLogger::classify(std::runtime_error("x")); }, C{std::nullopt, "unknown"}},
        {[] { return TransferFailureLogger::classify(std::system_error(ENOSPC, std::generic_category())); }, C{ENOSPC, "unknown"}},
    };
    // The index is printed because the callables cannot be, and it finds the failing row.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first(), cases[i].second) << i;
}

TEST(TransferFailureLogger, TLSResetIsFoundWithinFourErrors)
{
    // The code stays at -1, so a match can come from the stream code alone and not from the
    // error's own code.
    const auto os = [](qint64 stream, std::optional<qint64> domain, std::shared_ptr<const SystemErrorForm> under = nullptr) {
        return shared(form(SystemErrorForm::kOSStatusDomain, -1, stream, domain, std::move(under)));
    };
    // A link that is no reset itself and just adds depth to the chain.
    const auto plain = [](std::shared_ptr<const SystemErrorForm> under) {
        return shared(form(SystemErrorForm::kPOSIXDomain, 54, std::nullopt, std::nullopt, std::move(under)));
    };
    EXPECT_TRUE(TransferFailureLogger::isTLSReset(urlError(-1200, plain(os(-9806, std::nullopt)))));
    EXPECT_TRUE(TransferFailureLogger::isTLSReset(urlError(-1200, os(-9816, 3))));
    // The stream domain may be absent or 3, as above; with 1 the same stream code does not count.
    EXPECT_FALSE(TransferFailureLogger::isTLSReset(urlError(-1200, os(-9806, 1))));
    // A link with the wrong stream domain does not end the search: the next one down still
    // matches.
    EXPECT_TRUE(TransferFailureLogger::isTLSReset(urlError(-1200, os(-9806, 1, os(-9806, std::nullopt)))));
    // The URL error counts as the first of the four. Here the reset is the fourth and is found;
    // one more plain link below makes it the fifth, out of reach.
    EXPECT_TRUE(TransferFailureLogger::isTLSReset(urlError(-1200, plain(plain(os(-9806, 3))))));
    EXPECT_FALSE(TransferFailureLogger::isTLSReset(urlError(-1200, plain(plain(plain(os(-9806, 3)))))));
    // The outer code has to be -1200; a reset beneath a -1005 is not enough.
    EXPECT_FALSE(TransferFailureLogger::isTLSReset(urlError(-1005, os(-9806, 3))));
    EXPECT_FALSE(TransferFailureLogger::isTLSReset(APIError::network("x")));
}

TEST(TransferFailureLogger, UnderlyingChains)
{
    auto chain = shared(form(SystemErrorForm::kCocoaDomain, 4));
    // The chain grows from the inside out: Cocoa 4 is wrapped in POSIX 2, then -1, -2 and -3. With
    // the URL error outside, that makes six links.
    for (int i = 0; i < 4; ++i)
        chain = shared(form(SystemErrorForm::kPOSIXDomain, i == 0 ? 2 : -i, std::nullopt, std::nullopt, chain));
    const auto error = urlError(-1200, chain);
    // The limit counts the outer error as well, so 4 gives the URL error and three beneath it.
    EXPECT_EQ(TransferFailureLogger::underlyingChain(error, 4),
              QStringLiteral("URL(-1200) <- POSIX(-3) <- POSIX(-2) <- POSIX(-1)"));
    // A limit equal to the length shows the whole chain. POSIX code 2 gets the system's
    // description, while the negative codes, which have none, and the Cocoa code stand bare.
    EXPECT_EQ(TransferFailureLogger::underlyingChain(error, 6),
              QStringLiteral("URL(-1200) <- POSIX(-3) <- POSIX(-2) <- POSIX(-1) <- POSIX(2: No such file or directory) <- Cocoa(4)"));
    EXPECT_EQ(TransferFailureLogger::underlyingChain(urlError(-1200, shared(form(SystemErrorForm::kOSStatusDomain, -9806))), 4),
              QStringLiteral("URL(-1200) <- OSStatus(-9806)"));
    // No links allowed, or an error of a type without a chain, gives no value rather than an empty
    // string.
    EXPECT_FALSE(TransferFailureLogger::underlyingChain(error, 0));
    EXPECT_FALSE(TransferFailureLogger::underlyingChain(APIError::http(500), 4));
}

TEST(TransferFailureLogger, RedactAndHost)
{
    EXPECT_FALSE(TransferFailureLogger::redact({}, 300));
    // Text that holds nothing but spaces and line breaks counts as no text.
    EXPECT_FALSE(TransferFailureLogger::redact(" \r\n \n", 300));
    // A masked value ends at the next &, so a=1 and the key names stay readable.
    EXPECT_EQ(TransferFailureLogger::redact("a=1&token=abc&pick=xyz", 300), QStringLiteral("a=1&token=[redacted]&pick=[redacted]"));
    // The whole address goes, query included. The \r and the \n each become a space, which is why
    // two stand before Cookie.
    EXPECT_EQ(TransferFailureLogger::redact("see https://cdn.example/f?t=1&sign=2 now\r\nCookie=SEID", 300),
              QStringLiteral("see [url] now  Cookie=[redacted]"));
    // The limit is in UTF-8 bytes, not characters. Each of these characters takes three, so 4
    // bytes hold the first and one byte of the second, which decodes to U+FFFD.
    EXPECT_EQ(TransferFailureLogger::redact("出错", 4), QStringLiteral("出\uFFFD"));
    EXPECT_FALSE(TransferFailureLogger::redact("abc", 0));
    EXPECT_EQ(TransferFailureLogger::host(QUrl(QStringLiteral("https://cdn.example/x"))), QStringLiteral("cdn.example"));
    // A file URL has an empty host, which is reported as no host.
    EXPECT_FALSE(TransferFailureLogger::host(QUrl(QStringLiteral("file:///x"))));
    EXPECT_FALSE(TransferFailureLogger::host(std::nullopt));
    EXPECT_EQ(TransferFailure::kindFromRaw(QStringLiteral("upload")), TransferFailure::Kind::upload);
    // The raw names are matched with case.
    EXPECT_FALSE(TransferFailure::kindFromRaw(QStringLiteral("Upload")));
}
