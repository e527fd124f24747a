// The download address of a shared folder's file (usershare/download), as the audio player
// asks for it.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/sharedfolder/FamilyShareService.h"

using czk::APIError;

namespace {

const QString kSongPick = QStringLiteral("pc54741012");

class ShareDownloadTest : public filetest::FileServiceTest {
protected:
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"), json);
    }
};

TEST_F(ShareDownloadTest, AddressWithItsCookies)
{
    czk::FamilyShareService shares(*m_client);
    const auto address = run(shares.downloadURL(kSongPick, QStringLiteral("77")));
    EXPECT_EQ(address.url, QUrl(QStringLiteral("https://cdn.zarncdn.example/__media/cover_audio.flac")));
    EXPECT_EQ(address.cookies, (QMap<QString, QString>{{"cdn_auth", kSongPick}, {"cdn_region", "cn"}}));
    const auto sent = requests(QStringLiteral("/usershare/download"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].formItems(), (QMap<QString, QString>{{"pick_code", kSongPick}, {"share_id", "77"}, {"format", "json"}}));
}

TEST_F(ShareDownloadTest, Refusals)
{
    czk::FamilyShareService shares(*m_client);
    // A refusal without errno becomes code 0 with the fallback text, and so does state true with
    // an empty url. The code 990009 becomes notLoggedIn() instead of a server error.
    const struct {
        const char *answer;
        APIError error;
    } cases[] = {
        {R"({"state":false,"errno":300106,"error":"需要VIP"})", APIError::server(300106, QStringLiteral("需要VIP"))},
        {R"({"state":false})", APIError::server(0, QStringLiteral("获取下载地址失败"))},
        {R"({"state":true,"data":{"url":""}})", APIError::server(0, QStringLiteral("获取下载地址失败"))},
        {R"({"state":false,"errno":990009})", APIError::notLoggedIn()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The answer is spliced in as raw JSON, not as a quoted string: the second case posts
        // {"pick_code":"shared","share_download":{"state":false}}.
        describe(QByteArray(R"({"pick_code":"shared","share_download":)") + c.answer + "}");
        EXPECT_EQ(failure<APIError>(shares.downloadURL(QStringLiteral("shared"), QStringLiteral("1"))), c.error);
    }
    EXPECT_EQ(failure<APIError>(shares.downloadURL(QStringLiteral("pcmissing"), QStringLiteral("1"))),
              APIError::server(70005, QStringLiteral("文件不存在")));
}

} // namespace
