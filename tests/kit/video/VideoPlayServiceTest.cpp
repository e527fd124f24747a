// Play information, resolving a direct address, the playback source, the transcoding queue and
// its acceleration, against the stand-in's files/video, queue and main-site calls.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/kit/video/VideoFixtures.h"

#include "CoreZarnKit/video/VideoPlayService.h"
#include "platform/net/HttpExchange.h"

using czk::APIError;
using czk::PlaybackSource;
using czk::TranscodeStatus;
using czk::VideoDefinition;
using czk::VideoPlayInfo;

namespace {

const QString kTravelPick = QStringLiteral("pc54741010");
const QString kConcertPick = QStringLiteral("pc54741011");
const QString kPlayPath = QStringLiteral("/files/video");

class VideoPlayServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, because the service is built on the client that m_client
        // points to.
        FileServiceTest::SetUp();
        m_video = std::make_unique<czk::VideoPlayService>(*m_client);
    }

    // Describes a pick code's play answers, cookies and queue to the stand-in.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"), json);
    }
    // The answer is scripted before the question is asked, and it alone decides the result; the
    // pick code "x" is just a filler.
    VideoPlayInfo playInfo(const QByteArray &answer)
    {
        script(kPlayPath, answer);
        return run(m_video->playInfo(QStringLiteral("x"), false));
    }
    // The counterpart of playInfo() for answers that should fail: it hands back the error, and the
    // caller checks that there is one.
    std::optional<APIError> playFailure(const QByteArray &answer)
    {
        script(kPlayPath, answer);
        return failure<APIError>(m_video->playInfo(QStringLiteral("x"), false));
    }

    std::unique_ptr<czk::VideoPlayService> m_video;
};

QUrl url(const char *text) { return QUrl(QString::fromUtf8(text)); }

} // namespace

TEST_F(VideoPlayServiceTest, ASeededVideosPlayInformation)
{
    const VideoPlayInfo info = run(m_video->playInfo(kConcertPick, false));
    EXPECT_EQ(info.fileName, QStringLiteral("Concert.mkv"));
    // The id lies above 2^53 and is odd, so a double could not hold it exactly; keeping it as text
    // preserves the last digit.
    EXPECT_EQ(info.fileId, QStringLiteral("9007199254741011"));
    EXPECT_EQ(info.pickCode, kConcertPick);
    EXPECT_EQ(info.fileSize, 1468006400);
    EXPECT_TRUE(info.isTranscoded);
    EXPECT_EQ(info.duration, 5400.0);
    EXPECT_EQ(info.userDef, 2);
    EXPECT_EQ(info.videoURL, url("https://cdn.zarncdn.example/__media/hls/master.m3u8"));
    EXPECT_EQ(info.queueURL, url("https://transcode.zarn.example/queue/pc54741011"));
    // Without the local flag neither direct address is given; the second question below, for the
    // same video, brings both.
    EXPECT_FALSE(info.downloadURL.has_value());
    EXPECT_FALSE(info.originFileURL.has_value());
    EXPECT_EQ(info.multitracks, (QStringList{QStringLiteral("国语"), QStringLiteral("English")}));
    EXPECT_EQ(info.cdnCookies, (QMap<QString, QString>{{QStringLiteral("cdn_auth"), kConcertPick}, {QStringLiteral("cdn_region"), QStringLiteral("cn")}}));

    const auto sent = requests(kPlayPath);
    ASSERT_EQ(sent.size(), 1u);
    // The whole query is compared, so a "local" item sent without being asked for would fail here.
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{QStringLiteral("pick_code"), kConcertPick},
                                                             {QStringLiteral("share_id"), QStringLiteral("0")},
                                                             {QStringLiteral("supports_origin_file"), QStringLiteral("1")}}));

    // Asked with the local flag, the answer addresses the file itself, which the CDN serves in ranges.
    const VideoPlayInfo local = run(m_video->playInfo(kConcertPick, true));
    EXPECT_EQ(requests(kPlayPath).back().queryItems().value(QStringLiteral("local")), QStringLiteral("1"));
    ASSERT_TRUE(local.downloadURL && local.originFileURL);
    // The range 0-7 includes both ends, so the partial answer holds eight bytes, the first eight
    // of the fixture.
    platform::HttpRequest ranged;
    ranged.url = *local.downloadURL;
    ranged.setHeader("Range", "bytes=0-7");
    const auto bytes = run(platform::exchange(m_client->network(), ranged));
    EXPECT_EQ(bytes.status, 206);
    EXPECT_EQ(bytes.body, videotest::fixtureBytes(QStringLiteral("media"), QStringLiteral("two_audio.mkv")).left(8));

    EXPECT_EQ(failure<APIError>(m_video->playInfo(QStringLiteral("pc54741013"), false)), APIError::server(50003, QStringLiteral("视频不存在")));
}

TEST_F(VideoPlayServiceTest, RefusalsAndUndecodableAnswers)
{
    // A refusal is read leniently: errno may be text, as in "990009", which becomes the
    // not-logged-in error, and a bare false state gives code 0 with an empty text. The shape of an
    // answer is strict: a missing state, "true" as text, a numeric file_id, a text value in
    // definition_index and an array at the top are all decoding errors.
    const struct {
        const char *answer;
        std::optional<APIError> expected; // none: a decoding error of any text
    } cases[] = {
        {R"({"state":false,"errno":"990009","error":"登录超时"})", APIError::notLoggedIn()},
        {R"({"state":false,"errno":911,"error":"需要验证"})", APIError::server(911, QStringLiteral("需要验证"))},
        {R"({"state":false})", APIError::server(0, QString())},
        {R"({"video_url":"https://a.example/v.m3u8","download_url":"https://a.example/f"})", std::nullopt},
        {R"({"state":"true"})", std::nullopt},
        {R"({"state":true,"file_id":12})", std::nullopt},
        {R"({"state":true,"definition_index":{"1":"a"}})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const auto error = playFailure(c.answer);
        ASSERT_TRUE(error.has_value());
        // Decoding errors are compared by kind alone, which leaves their wording free to change.
        if (c.expected)
            EXPECT_EQ(*error, *c.expected);
        else
            EXPECT_EQ(error->kind(), APIError::Case::decoding);
    }
}

TEST_F(VideoPlayServiceTest, LenientFieldsAndAddressForms)
{
    // An empty list, an empty text, null, no key at all and a number all read as no download
    // address. Each fragment brings its own trailing comma, so the object stays valid JSON for the
    // empty fragment too.
    for (const char *download : {R"("download_url":[],)", R"("download_url":"",)", R"("download_url":null,)", "", R"("download_url":5,)"}) {
        SCOPED_TRACE(download);
        EXPECT_FALSE(playInfo(QByteArray(R"({"state":true,)") + download + R"("origin_file_url":""})").downloadURL.has_value());
    }
    // The bracket of the host is never closed, so this is no valid address. It is dropped like an
    // empty one, and the rest of the answer, such as queue_url, is still read.
    const VideoPlayInfo bad = playInfo(R"({"state":true,"video_url":"http://[x","thumb_url":"","queue_url":"https://q.example/1?a=b"})");
    EXPECT_FALSE(bad.videoURL || bad.thumbURL || bad.originFileURL);
    EXPECT_EQ(bad.queueURL, url("https://q.example/1?a=b"));

    // The flags test for one after dropping any fraction, not for non-zero: 1, "1" and 1.7 are on,
    // while 2 is off. A null value here means that the keys are left out, which also reads as off.
    const struct {
        const char *value;
        bool isOne;
    } flags[] = {{"1", true}, {R"("1")", true}, {"1.7", true}, {"0", false}, {"2", false}, {R"("x")", false}, {nullptr, false}};
    for (const auto &f : flags) {
        SCOPED_TRACE(f.value ? f.value : "absent");
        // One value is put into both fields, so file_status and prefer_origin_file are held to the
        // same reading.
        const QByteArray answer = f.value ? QByteArray(R"({"state":true,"file_status":)") + f.value + R"(,"prefer_origin_file":)" + f.value + "}"
                                          : QByteArray(R"({"state":true})");
        const VideoPlayInfo info = playInfo(answer);
        EXPECT_EQ(info.isTranscoded, f.isOne);
        EXPECT_EQ(info.prefersOriginFile, f.isOne);
    }

    // Numbers sent as text are accepted, and the duration loses its fraction: "95.9" gives 95.
    const VideoPlayInfo info = playInfo(R"({"state":true,"play_long":"95.9","user_rotate":"90","hdr_type":"HDR10",
        "definition_list":{"3":"超清","1":"标清","x":"?","+2":"高清"},"definition_index":{"1":10,"3":30},
        "multitrack_list":[{"title":"国语"},{},{"title":"粤语"}]})");
    EXPECT_EQ(info.duration, 95.0);
    EXPECT_EQ(info.userRotate, 90);
    EXPECT_EQ(info.hdrType, QStringLiteral("HDR10"));
    EXPECT_FALSE(info.userDef.has_value());
    // The definitions come out ordered by number, not as listed. "+2" is read as 2, "x" is no
    // number and is dropped, and 2 has no entry in definition_index, so its third member stays
    // empty instead of becoming 0.
    EXPECT_EQ(info.definitions, (QList<VideoDefinition>{{1, QStringLiteral("标清"), 10}, {2, QStringLiteral("高清"), std::nullopt},
                                                         {3, QStringLiteral("超清"), 30}}));
    // A track without a title is skipped, so positions in this list can differ from those in the
    // answer.
    EXPECT_EQ(info.multitracks, (QStringList{QStringLiteral("国语"), QStringLiteral("粤语")}));
}

TEST_F(VideoPlayServiceTest, CookiesOfOneNameKeepTheLater)
{
    // Two cookies share a name with another one between them, so the later value has to replace
    // the earlier, wherever it stands: "second" wins over "first" and "other" is untouched.
    describe(R"({"pick_code":"pc54741010","cookies":[["cdn_auth","first"],["other","o"],["cdn_auth","second"]]})");
    const VideoPlayInfo info = run(m_video->playInfo(kTravelPick, false));
    EXPECT_EQ(info.cdnCookies, (QMap<QString, QString>{{QStringLiteral("cdn_auth"), QStringLiteral("second")}, {QStringLiteral("other"), QStringLiteral("o")}}));
}

TEST_F(VideoPlayServiceTest, AddressesMoveToTheIntranet)
{
    m_client->setIntranetEnvironment(true);
    // Parsing follows the client's setting, so it is called on the service after the switch, and
    // no request is needed. The zarn.example host moves to its intranet form, while the CDN's
    // host, which merely looks similar, has to stay.
    const VideoPlayInfo info = m_video->parsePlayInfo(R"({"state":true,"video_url":"https://v.zarn.example/a.m3u8","download_url":"https://cdn.zarncdn.example/f"})");
    EXPECT_EQ(info.videoURL, url("https://v.zarn-intranet.example/a.m3u8"));
    EXPECT_EQ(info.downloadURL, url("https://cdn.zarncdn.example/f"));
}

TEST_F(VideoPlayServiceTest, ResolvingAsksAgainWithTheLocalFlag)
{
    // The plain answer has a video address but no direct one. That is not enough to stop at, so a
    // second request with the local flag follows, and its download address is the result.
    describe(R"({"pick_code":"r1","play":{"state":true,"video_url":"https://cdn.zarncdn.example/v.m3u8"},
                 "local_play":{"state":true,"video_url":"https://cdn.zarncdn.example/v.m3u8","download_url":"https://cdn.zarncdn.example/d"}})");
    EXPECT_EQ(run(m_video->resolvePlayInfo(QStringLiteral("r1"))).downloadURL, url("https://cdn.zarncdn.example/d"));
    const auto sent = requests(kPlayPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].queryItems().contains(QStringLiteral("local")));
    EXPECT_EQ(sent[1].queryItems().value(QStringLiteral("local")), QStringLiteral("1"));

    // The seeded video has its addresses only when asked locally as well.
    EXPECT_TRUE(run(m_video->resolvePlayInfo(kTravelPick)).originFileURL.has_value());
}

TEST_F(VideoPlayServiceTest, ResolvingFailures)
{
    // An earlier failure outweighs a later answer without an address.
    quorvel::test::ScriptedAnswer stall;
    // The scripted answer does hold a download address, but it stalls before it is complete, and
    // the half-second timeout turns the first attempt into a network error. The second attempt
    // gets the answer described for "r2", which has no address, so the earlier error is the one to
    // report.
    stall.path = kPlayPath;
    stall.body = R"({"state":true,"download_url":"https://cdn.zarncdn.example/d"})";
    stall.stallAfter = 4;
    service().script(stall);
    m_client->setRequestTimeout(0.5);
    describe(R"({"pick_code":"r2","play":{"state":true}})");
    const auto networkError = failure<APIError>(m_video->resolvePlayInfo(QStringLiteral("r2")));
    ASSERT_TRUE(networkError.has_value());
    EXPECT_EQ(networkError->kind(), APIError::Case::network) << networkError->description().toStdString();
    // Two requests show that the network error did not end the resolving.
    EXPECT_EQ(requests(kPlayPath).size(), 2u);

    // Without any failure: the service's lack of an address.
    service().reset();
    // A reset also ends the login and clears the recorded requests, so each part signs in again
    // and counts from zero.
    signIn();
    // Both attempts are answered here, neither with a direct address; the video address does not
    // count as one.
    describe(R"({"pick_code":"r2","play":{"state":true,"video_url":"https://cdn.zarncdn.example/v.m3u8"}})");
    EXPECT_EQ(failure<APIError>(m_video->resolvePlayInfo(QStringLiteral("r2"))), APIError::decoding(QStringLiteral("服务端未返回可播放直链")));
    EXPECT_EQ(requests(kPlayPath).size(), 2u);

    // An expired login ends at once; another refusal is followed by the second attempt's.
    service().reset();
    signIn();
    // A single answer is scripted and a single request expected: a second attempt could not
    // succeed with the same login.
    script(kPlayPath, R"({"state":false,"errno":40101037,"error":"登录已过期"})");
    EXPECT_EQ(failure<APIError>(m_video->resolvePlayInfo(QStringLiteral("r2"))), APIError::server(40101037, QStringLiteral("登录已过期")));
    EXPECT_EQ(requests(kPlayPath).size(), 1u);
    // The scripts are used in the order given, so "a" meets the first attempt and "b" the second.
    // Here the later failure is reported, unlike above, where the second attempt brought an answer
    // and no failure of its own.
    script(kPlayPath, R"({"state":false,"errno":50003,"error":"a"})");
    script(kPlayPath, R"({"state":false,"errno":50004,"error":"b"})");
    EXPECT_EQ(failure<APIError>(m_video->resolvePlayInfo(QStringLiteral("r2"))), APIError::server(50004, QStringLiteral("b")));

    // A cancelled task sends nothing.
    service().reset();
    signIn();
    // The token is cancelled before the task starts, so the outcome must be a CancellationError,
    // not an APIError, and the request log stays empty.
    platform::CancelToken token;
    token.cancel();
    EXPECT_TRUE(failure<platform::CancellationError>(m_video->resolvePlayInfo(kTravelPick, token)).has_value());
    EXPECT_TRUE(requests(kPlayPath).empty());
}

TEST(PlaybackSource, Decide)
{
    const QUrl hls = url("https://c.example/v.m3u8"), download = url("https://c.example/d"),
               origin = url("https://c.example/o"), queue = url("https://q.example/1");
    // Each flag sets one address, in the order stream, download, origin, queue; the others stay
    // absent, which is what the decision looks at.
    const auto info = [&](bool h, bool d, bool o, bool q) {
        VideoPlayInfo i;
        if (h)
            i.videoURL = hls;
        if (d)
            i.downloadURL = download;
        if (o)
            i.originFileURL = origin;
        if (q)
            i.queueURL = queue;
        return i;
    };
    // When the origin is wanted, the origin address comes first and the download address second;
    // the stream is no substitute, so having it alone means an upgrade is required. Otherwise the
    // stream comes first and the download address second. An origin address alone is then passed
    // over, and the result is to wait for transcoding, with the queue address if there is one.
    const struct {
        VideoPlayInfo info;
        bool wantOrigin;
        PlaybackSource expected;
    } cases[] = {
        {info(true, true, true, true), true, PlaybackSource::originFFmpeg(origin)},
        {info(true, true, false, true), true, PlaybackSource::originFFmpeg(download)},
        {info(true, false, false, true), true, PlaybackSource::upgradeRequired()},
        {info(true, true, true, true), false, PlaybackSource::hls(hls)},
        {info(false, true, true, true), false, PlaybackSource::originFFmpeg(download)},
        {info(false, false, true, true), false, PlaybackSource::needTranscodeWait(queue)},
        {info(false, false, false, false), false, PlaybackSource::needTranscodeWait(std::nullopt)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PlaybackSource::decide(cases[i].info, cases[i].wantOrigin), cases[i].expected);
    }
}

TEST_F(VideoPlayServiceTest, QueueStatusesInTurn)
{
    // Each read takes the next entry, so the checks below must keep to this order. The expected
    // statuses show that a bare number is filled up with a count of 3, a time of 60 and no
    // acceleration.
    describe(R"({"pick_code":"q1","queue":[1,2,3,4,127,0,5,{"status":1,"count":7,"time":90,"priority":2},
        {"status":1,"count":"3","time":1,"priority":0},{"status":1,"count":3,"priority":0}]})");
    // Asked over plain http, the read goes over https (the queue refuses plain http) and keeps its query.
    const QUrl queue = url("http://transcode.zarn.example/queue/q1?token=a%20b");
    using State = TranscodeStatus::State;
    // These are the entries 1, 2, 3, 4 and 127 in turn; the states do not follow the everyday
    // order, since done comes before transcoding.
    for (State state : {State::queued, State::done, State::transcoding, State::success, State::failed})
        EXPECT_EQ(run(m_video->transcodeStatus(queue)), (TranscodeStatus{state, 3, 60, false}));
    // The numbers 0 and 5 lie just outside the known 1 to 4. They are refused with the number in
    // the text, not mapped to some default state.
    EXPECT_EQ(failure<APIError>(m_video->transcodeStatus(queue)), APIError::decoding(QStringLiteral("未知转码 status 值：0")));
    EXPECT_EQ(failure<APIError>(m_video->transcodeStatus(queue)), APIError::decoding(QStringLiteral("未知转码 status 值：5")));
    // The full entry shows that count and time are really read, and that priority 2 is what makes
    // it accelerated.
    EXPECT_EQ(run(m_video->transcodeStatus(queue)), (TranscodeStatus{State::queued, 7, 90, true}));
    // The last two entries have a count sent as text and a missing time. The queue's answer is
    // read strictly, unlike the numbers in the play information.
    for (int i = 0; i < 2; ++i) {
        const auto error = failure<APIError>(m_video->transcodeStatus(queue));
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->text().startsWith(QStringLiteral("转码状态解析失败："))) << error->text().toStdString();
    }
    const auto reads = requests(QStringLiteral("/queue/q1"));
    ASSERT_FALSE(reads.empty());
    // The escaped blank arrives as a plain one, so the change of scheme neither loses the query
    // nor escapes it twice.
    EXPECT_EQ(reads[0].queryItems().value(QStringLiteral("token")), QStringLiteral("a b"));

    // Acceleration means a priority of exactly 2: 3 does not count either, so the test is no
    // threshold.
    for (qint64 priority : {0, 1, 3})
        EXPECT_FALSE(TranscodeStatus::decode(R"({"status":2,"count":0,"time":0,"priority":)" + QByteArray::number(priority) + "}").accelerated);
}

TEST_F(VideoPlayServiceTest, Acceleration)
{
    const QUrl queue = url("https://transcode.zarn.example/queue/pc54741010");
    // Reading the status before and after shows that the call itself brings about the change.
    EXPECT_FALSE(run(m_video->transcodeStatus(queue)).accelerated);
    run(m_video->accelerateTranscode(kTravelPick));
    EXPECT_TRUE(run(m_video->transcodeStatus(queue)).accelerated);

    // The acceleration call goes to the root path of the main site and the status reads to the
    // queue's, so one request is expected here.
    const auto sent = requests(QStringLiteral("/"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].host, QStringLiteral("www.zarn.example"));
    // The action is named in the query, while the operation and the pick code travel in the form.
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{QStringLiteral("ac"), QStringLiteral("push")}, {QStringLiteral("ct"), QStringLiteral("play")}}));
    EXPECT_EQ(sent[0].formItems(), (QMap<QString, QString>{{QStringLiteral("op"), QStringLiteral("vip_push")}, {QStringLiteral("pickcode"), kTravelPick}}));

    // The service's refusal, its code sent as text.
    EXPECT_EQ(failure<APIError>(m_video->accelerateTranscode(QStringLiteral("nothing"))), APIError::server(50003, QStringLiteral("文件不存在")));
    // A refusal without msg, a success without msg_code and a page that is no JSON must all end in
    // the same kind of error, so even a true state is not enough by itself.
    for (const char *answer : {R"({"state":false,"msg_code":1})", R"({"state":true,"msg":""})", "<html>"}) {
        SCOPED_TRACE(answer);
        try {
            czk::VideoPlayService::parseAccelerateResponse(answer);
            // The other check sits in the catch block, so without this line an answer that decodes
            // would pass unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const APIError &error) {
            EXPECT_TRUE(error.text().startsWith(QStringLiteral("加速接口响应解析失败："))) << error.text().toStdString();
        }
    }
}
