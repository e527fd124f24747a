// Audio metadata, the player's download address and the audio play address, against the
// stand-in's files/audio_info, files/download and files/audio.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/kit/video/VideoFixtures.h"

#include "CoreZarnKit/video/MusicInfoService.h"
#include "CoreZarnKit/video/MusicService.h"

using czk::APIError;
using czk::MusicInfoService;
using czk::MusicMetadata;
using czk::MusicService;
using czk::SilenceSegment;

namespace {

const QString kSongPick = QStringLiteral("pc54741012");
const QString kReadmePick = QStringLiteral("pc54741013");

// Both services are built on the base fixture's client, so whatever they send can be read back
// with requests().
class MusicServicesTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the services below are constructed from its m_client.
        FileServiceTest::SetUp();
        m_info = std::make_unique<MusicInfoService>(*m_client);
        m_music = std::make_unique<MusicService>(*m_client);
    }
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"), json);
    }
    // Pastes the answer unquoted into the "audio" member, so it must itself be JSON text; a broken
    // answer would damage the describe request instead of testing the service.
    std::optional<APIError> playFailure(const QByteArray &audioAnswer)
    {
        describe(R"({"pick_code":"described","audio":)" + audioAnswer + "}");
        return failure<APIError>(m_music->playInfo(QStringLiteral("described")));
    }

    std::unique_ptr<MusicInfoService> m_info;
    std::unique_ptr<MusicService> m_music;
};

} // namespace

TEST_F(MusicServicesTest, MetadataOfASong)
{
    const MusicMetadata song = run(m_info->fetch(kSongPick, 0));
    EXPECT_EQ(song.title, QStringLiteral("Song"));
    EXPECT_EQ(song.artist, QStringLiteral("Quorvel Ensemble"));
    EXPECT_EQ(song.album, std::nullopt);
    EXPECT_TRUE(song.lyric && song.lyric->startsWith(QStringLiteral("[00:00.00]Song")));
    EXPECT_EQ(song.coverURL, QUrl(QStringLiteral("https://cdn.zarncdn.example/__media/picture_0.52s.png")));
    EXPECT_EQ(song.silenceSegments, (QList<SilenceSegment>{{0, 1.2}, {238, 241}}));
    // Share id 0 above leaves share_id out of the query, while 42 is sent. The third argument,
    // false here, drops lrc.
    run(m_info->fetch(kSongPick, 42, false));
    const auto sent = requests(QStringLiteral("/files/audio_info"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{"pickcode", kSongPick}, {"lrc", "1"}}));
    EXPECT_EQ(sent[1].queryItems(), (QMap<QString, QString>{{"pickcode", kSongPick}, {"share_id", "42"}}));

    // Refused, undecodable or without data: empty metadata, never a failure.
    EXPECT_EQ(run(m_info->fetch(kReadmePick, 0)), MusicMetadata{});
}

TEST_F(MusicServicesTest, MetadataAnswers)
{
    const auto parsed = [](const char *json) { return MusicInfoService::parse(json); };
    // Times come in milliseconds and leave in seconds, sorted by start. 5000 to 2000 runs
    // backwards and 7000 has no end, so both go; the strings "1000" and "1500" still read as
    // numbers and give 1.0 to 1.5. Empty title and picture strings become nullopt.
    const MusicMetadata silences = parsed(R"({"state":true,"data":{"title":"","album_pic":"","silence_segment":
        [{"start":5000,"end":2000},{"start":3000,"end":4500},{"start":"1000","end":"1500"},{"start":7000}]}})");
    EXPECT_EQ(silences, (MusicMetadata{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {{1.0, 1.5}, {3.0, 4.5}}}));
    // Nothing is kept in part: a lyric given as plain text costs the title "t" too. The state must
    // be there and be true, so data without a state is also empty.
    for (const char *empty : {R"({"state":true,"data":{"title":"t","lyric":"plain text"}})", R"({"state":false,"data":{"title":"t"}})",
                              R"({"state":true})", R"({"data":{"title":"t"}})", "<html>"})
        EXPECT_EQ(parsed(empty), MusicMetadata{}) << empty;
}

TEST_F(MusicServicesTest, PlayAddresses)
{
    const czk::MusicPlayInfo info = run(m_music->playInfo(kSongPick, QStringLiteral("apple_tv"), 7, 0));
    EXPECT_EQ(info.url, QUrl(QStringLiteral("https://cdn.zarncdn.example/__media/cover_audio.flac?platform=apple_tv")));
    EXPECT_EQ(info.cdnCookies, (QMap<QString, QString>{{"cdn_auth", kSongPick}, {"cdn_region", "cn"}}));
    EXPECT_FALSE(info.canAppeal);
    EXPECT_EQ(info.wantAppealId, std::nullopt);
    // Unlike audio_info, this address is sent share_id even when it is 0.
    EXPECT_EQ(requests(QStringLiteral("/files/audio")).back().queryItems(),
              (QMap<QString, QString>{{"pick_code", kSongPick}, {"format", "json"}, {"share_id", "0"}, {"platform", "apple_tv"}, {"topic_id", "7"}}));

    // The player's stream: the address serves the song's bytes.
    platform::HttpRequest fetch;
    fetch.url = run(m_music->playInfo(kSongPick)).url;
    EXPECT_EQ(run(platform::exchange(m_client->network(), fetch)).body, videotest::fixtureBytes(QStringLiteral("media"), QStringLiteral("cover_audio.flac")));

    // An empty audio_url falls back to url. An explicit null want_appeal_id reads as 0, which
    // differs from the nullopt of the song above.
    describe(R"({"pick_code":"both","audio":{"state":true,"audio_url":"","url":"https://cdn.zarncdn.example/u","can_appeal":true,"want_appeal_id":null}})");
    const czk::MusicPlayInfo plain = run(m_music->playInfo(QStringLiteral("both")));
    EXPECT_EQ(plain.url, QUrl(QStringLiteral("https://cdn.zarncdn.example/u")));
    EXPECT_TRUE(plain.canAppeal);
    EXPECT_EQ(plain.wantAppealId, 0);
    // With both addresses filled in, audio_url wins over url.
    describe(R"({"pick_code":"both","audio":{"state":true,"audio_url":"https://cdn.zarncdn.example/a","url":"https://cdn.zarncdn.example/u"}})");
    EXPECT_EQ(run(m_music->playInfo(QStringLiteral("both"))).url, QUrl(QStringLiteral("https://cdn.zarncdn.example/a")));
}

TEST_F(MusicServicesTest, PlayRefusals)
{
    EXPECT_EQ(failure<APIError>(m_music->playInfo(kReadmePick)), APIError::server(300101, QStringLiteral("文件不存在或已删除")));
    // A code may be a number or a numeric string. An empty or absent error text is replaced by a
    // built-in message, which for 12345 carries the number itself. errNo goes before errno as soon
    // as it is present: 50031 beats 1, and a null errNo counts as 0 without a look at errno 50030.
    // A state that is missing or is the string "true" is a refusal with code 0, even beside a url.
    // A true state without a usable address is a decoding error instead.
    const std::pair<const char *, std::optional<APIError>> cases[] = {
        {R"({"state":false,"errno":"300106"})", APIError::server(300106, QStringLiteral("文件大于 50MB，需开通 VIP 才能播放"))},
        {R"({"state":false,"errno":12345,"error":""})", APIError::server(12345, QStringLiteral("播放失败（12345）"))},
        {R"({"state":false,"errno":12345,"error":"别的原因"})", APIError::server(12345, QStringLiteral("别的原因"))},
        {R"({"state":false,"errNo":50031,"errno":1})", APIError::server(50031, QStringLiteral("文件含违规内容，可发起申诉"))},
        {R"({"state":false,"errNo":null,"errno":50030})", APIError::server(0, QStringLiteral("播放失败（0）"))},
        {R"({"url":"https://cdn.zarncdn.example/u"})", APIError::server(0, QStringLiteral("播放失败（0）"))},
        {R"({"state":"true","url":"https://cdn.zarncdn.example/u"})", APIError::server(0, QStringLiteral("播放失败（0）"))},
        {R"({"state":false,"errNo":"990009"})", APIError::notLoggedIn()},
        {R"({"state":true,"audio_url":"","url":""})", APIError::decoding(QStringLiteral("音频播放地址为空"))},
        {R"({"state":true,"url":"http://[bad"})", APIError::decoding(QStringLiteral("音频播放地址为空"))},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(playFailure(answer), expected) << answer;
    // An array where an object belongs fails in decoding. The check compares just the start of the
    // message, leaving the detail after it open.
    describe(R"({"pick_code":"described","audio":[1]})");
    const auto notObject = failure<APIError>(m_music->playInfo(QStringLiteral("described")));
    // This must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(notObject.has_value());
    EXPECT_TRUE(notObject->text().startsWith(QStringLiteral("音频播放地址解析失败："))) << notObject->text().toStdString();
}

TEST_F(MusicServicesTest, DownloadAddresses)
{
    EXPECT_EQ(run(m_music->downloadURL(kSongPick, QStringLiteral("apple_tv"))), QUrl(QStringLiteral("https://cdn.zarncdn.example/__media/cover_audio.flac")));
    run(m_music->downloadURL(kSongPick));
    const auto sent = requests(QStringLiteral("/files/download"));
    // Stops the test before sent[0] and sent[1] are indexed.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].queryItems(), (QMap<QString, QString>{{"pick_code", kSongPick}, {"from_play", "1"}, {"dl", "0"}, {"format", "json"}, {"platform", "apple_tv"}}));
    // Without a platform argument the item is left out, not sent empty.
    EXPECT_FALSE(sent[1].queryItems().contains(QStringLiteral("platform")));

    EXPECT_EQ(failure<APIError>(m_music->downloadURL(kReadmePick)), APIError::server(70005, QStringLiteral("文件不存在")));
    // A true state with no address is a server error with code 0 here, whereas playInfo reports an
    // empty address as a decoding error. Code 990009 becomes notLoggedIn and its message is
    // dropped.
    const std::pair<const char *, APIError> cases[] = {
        {R"({"state":true})", APIError::server(0, QStringLiteral("获取下载地址失败"))},
        {R"({"state":true,"file_url":""})", APIError::server(0, QStringLiteral("获取下载地址失败"))},
        {R"({"state":false,"msg_code":990009,"msg":"请先登录"})", APIError::notLoggedIn()},
    };
    for (const auto &[answer, expected] : cases) {
        // The QByteArray wrapper makes the concatenation possible: two plain C strings cannot be
        // added.
        describe(R"({"pick_code":"d","download":)" + QByteArray(answer) + "}");
        EXPECT_EQ(failure<APIError>(m_music->downloadURL(QStringLiteral("d"))), expected) << answer;
    }
    // A missing state makes this answer undecodable although file_url is present; playInfo treats
    // the same gap as a refusal with code 0.
    describe(R"({"pick_code":"d","download":{"file_url":"https://cdn.zarncdn.example/x"}})");
    const auto undecodable = failure<APIError>(m_music->downloadURL(QStringLiteral("d")));
    ASSERT_TRUE(undecodable.has_value());
    EXPECT_TRUE(undecodable->text().startsWith(QStringLiteral("下载地址解析失败："))) << undecodable->text().toStdString();
}
