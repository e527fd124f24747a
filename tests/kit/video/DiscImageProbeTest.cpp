// Telling SACD images from video discs by eight bytes read from the stand-in's CDN.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/video/DiscImageProbe.h"
#include "platform/net/UrlError.h"

#include <QTimer>

using czk::APIError;
namespace probe = czk::DiscImageProbe;

namespace {

// Both the scripted answers and the probes that should meet them use this path, on the one host
// that disc() and scriptAnswer() name.
const QString kScripted = QStringLiteral("/__disc/scripted.iso");

class DiscImageProbeTest : public filetest::FileServiceTest {
protected:
    static QUrl disc(const QString &path) { return QUrl(QStringLiteral("https://cdn.zarncdn.example") + path); }

    // Sets the service's next answer for kScripted. stallAfter lets that many bytes of the body
    // through and then holds the rest back; delay keeps the whole request pending.
    void scriptAnswer(int status, QList<std::pair<QByteArray, QByteArray>> headers, const QByteArray &body,
                      std::optional<qint64> stallAfter = std::nullopt, std::chrono::milliseconds delay = {})
    {
        quorvel::test::ScriptedAnswer answer;
        answer.path = kScripted;
        answer.host = QStringLiteral("cdn.zarncdn.example");
        answer.status = status;
        answer.headers = std::move(headers);
        answer.body = body;
        answer.stallAfter = stallAfter;
        answer.delay = delay;
        service().script(answer);
    }
    // Runs a probe that should fail in the network layer and gives the error's code. A probe that
    // succeeds gives nullopt, which equals no code, and an exception of another type passes
    // through and fails the test.
    std::optional<int> urlError(QCoro::Task<probe::Kind> task)
    {
        try {
            run(std::move(task));
        } catch (const platform::NetworkError &error) {
            return error.code();
        }
        return std::nullopt;
    }
};

// Both ends of a byte range are inclusive: 1044480 to 1044487 is eight bytes, the length of
// "SACDMTOC".
const std::pair<QByteArray, QByteArray> kRange{"Content-Range", "bytes 1044480-1044487/4700000000"};

} // namespace

TEST_F(DiscImageProbeTest, TheFixtureImages)
{
    // The caller's own "range", in lower case and for other bytes, must give way to the probe's,
    // while the other two headers go out unchanged.
    const std::map<QString, QString> headers{{QStringLiteral("User-Agent"), QStringLiteral("Quorvel-test")},
                                         {QStringLiteral("Cookie"), QStringLiteral("cdn_auth=1")},
                                         {QStringLiteral("range"), QStringLiteral("bytes=0-7")}};
    EXPECT_EQ(run(probe::probe(disc(QStringLiteral("/__disc/sacd_dsd.iso")), headers)), probe::Kind::sacd);
    EXPECT_EQ(run(probe::probe(disc(QStringLiteral("/__disc/bluray.iso")), {})), probe::Kind::video);
    // An image too short for the signature is refused by the CDN.
    EXPECT_EQ(failure<APIError>(probe::probe(disc(QStringLiteral("/__disc/dvd.iso")), {})), APIError::http(416));

    const auto sent = requests(QStringLiteral("/__disc/sacd_dsd.iso"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Range"), "bytes=1044480-1044487");
    EXPECT_EQ(sent[0].header("Accept-Encoding"), "identity");
    EXPECT_EQ(sent[0].header("User-Agent"), "Quorvel-test");
    EXPECT_EQ(sent[0].header("Cookie"), "cdn_auth=1");
    // Names are counted without regard to case, since a "range" left beside the probe's "Range"
    // would ask for two different ranges.
    const auto ranges = std::count_if(sent[0].headers.begin(), sent[0].headers.end(),
                                      [](const auto &h) { return h.first.compare("range", Qt::CaseInsensitive) == 0; });
    EXPECT_EQ(ranges, 1);
}

TEST_F(DiscImageProbeTest, Answers)
{
    // The header's name and its unit are both in upper case here, and the answer still counts as
    // the range asked for.
    scriptAnswer(206, {{"CONTENT-RANGE", "BYTES 1044480-1044487/4700000000"}}, "SACDMTOC");
    EXPECT_EQ(run(probe::probe(disc(kScripted), {})), probe::Kind::sacd);
    // One wrong byte at the end is enough to make the image a video disc; it is not an error.
    scriptAnswer(206, {kRange}, "SACDMTOX");
    EXPECT_EQ(run(probe::probe(disc(kScripted), {})), probe::Kind::video);

    // The body holds the full signature in both cases, so only the range, wrong or absent, can
    // cause the refusal.
    const std::pair<const char *, std::pair<QByteArray, QByteArray>> badRanges[] = {
        {"another range", {"Content-Range", "bytes 0-7/4700000000"}}, {"none", {"X-Other", "1"}}};
    for (const auto &[what, header] : badRanges) {
        scriptAnswer(206, {header}, "SACDMTOC");
        EXPECT_EQ(urlError(probe::probe(disc(kScripted), {})), platform::UrlErrorCode::badServerResponse) << what;
    }
    // The range is right but only five of its eight bytes come. That is a bad answer, not a video
    // disc.
    scriptAnswer(206, {kRange}, "SACDM");
    EXPECT_EQ(urlError(probe::probe(disc(kScripted), {})), platform::UrlErrorCode::badServerResponse);

    // The whole file instead of the range: refused at the status, its body never awaited.
    scriptAnswer(200, {}, QByteArray(1 << 20, 'x'), 16);
    EXPECT_EQ(failure<APIError>(probe::probe(disc(kScripted), {})), APIError::http(200));

    // Three bytes arrive and then nothing, so the limit of 300 ms has to cover the reading of the
    // body as well as the wait for the headers.
    scriptAnswer(206, {kRange}, "SACDMTOC", 3);
    EXPECT_EQ(urlError(probe::probe(disc(kScripted), {}, {}, std::chrono::milliseconds(300))), platform::UrlErrorCode::timedOut);
}

TEST_F(DiscImageProbeTest, Cancelling)
{
    platform::CancelToken cancelled;
    // Cancelled before the probe starts, so no request may reach the service.
    cancelled.cancel();
    EXPECT_TRUE(failure<platform::CancellationError>(probe::probe(disc(QStringLiteral("/__disc/bluray.iso")), {}, cancelled)));
    EXPECT_TRUE(requests(QStringLiteral("/__disc/bluray.iso")).empty());

    // While the request is pending.
    scriptAnswer(206, {kRange}, "SACDMTOC", std::nullopt, std::chrono::seconds(5));
    platform::CancelToken token;
    // The timer fires while run() waits, long before the five seconds of delay are over. The
    // lambda holds a copy of the token, and cancelling the copy cancels the probe.
    QTimer::singleShot(200, [token] { token.cancel(); });
    EXPECT_TRUE(failure<platform::CancellationError>(probe::probe(disc(kScripted), {}, token)));
}
