// Friends, recent contacts, groups and messages against the stand-in's message host
// (handlers/sharing.py), with scripted rows for the mapping rules.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/ContactService.h"

using czk::APIError;
using czk::Contact;
using czk::ContactService;

namespace {

class ContactServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_contacts = std::make_unique<ContactService>(*m_client);
    }
    QString path(const char *tail) const
    {
        return QStringLiteral("/api/1.0/os_mac/") + m_client->clientInfo().clientVersion + QLatin1Char('/') + QString::fromUtf8(tail);
    }
    nlohmann::json sentMessages() const
    {
        return nlohmann::json::parse(
            service().testControl("GET", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/messages")).toStdString());
    }

    std::unique_ptr<ContactService> m_contacts;
};

} // namespace

TEST_F(ContactServiceTest, FriendsRecentContactsAndGroups)
{
    const auto friends = run(m_contacts->allFriends(2, 50));
    // Pages of two until the count (five) is reached.
    EXPECT_EQ(requests(path("friend/list")).size(), 3u);
    EXPECT_EQ(requests(path("friend/list"))[1].queryItems(), (QMap<QString, QString>{{"page", "1"}, {"limit", "2"}, {"status", "1"}}));
    ASSERT_EQ(friends.size(), 5);
    EXPECT_EQ(friends[0], (Contact{"500000001", "Ann", QUrl("https://zarn.example/face/500000001.png"), true, "12"}));
    EXPECT_EQ(friends[1].name, QStringLiteral("同事小明"));
    EXPECT_TRUE(friends[3].isVIP);
    EXPECT_FALSE(friends[4].isVIP);
    EXPECT_TRUE(run(m_contacts->allFriends(100, 0)).isEmpty());
    EXPECT_EQ(requests(path("friend/list")).size(), 3u);

    const auto recent = run(m_contacts->recentContacts(0));
    EXPECT_EQ(requests(path("contact/group_members_v2")).back().queryItems(),
              (QMap<QString, QString>{{"gid", "G1"}, {"limit", "1"}, {"skip", "0"}}));
    EXPECT_EQ(recent, (QList<Contact>{{"500000001", "Ann", std::nullopt, true, "0"}}));
    run(m_contacts->recentContacts(500));
    EXPECT_EQ(requests(path("contact/group_members_v2")).back().queryItems().value("limit"), QStringLiteral("100"));

    const auto groups = run(m_contacts->friendGroups());
    EXPECT_EQ(groups, (QList<czk::FriendGroup>{{"12", "分组12", 2, false}, {"13", "家人", 1, true}}));
    EXPECT_EQ(requests(path("friend/group")).back().queryItems(), (QMap<QString, QString>{{"page", "0"}, {"limit", "100"}, {"is_all", "1"}}));
}

TEST_F(ContactServiceTest, RowMappingRules)
{
    script(path("friend/list"), R"({"state":true,"data":{"list":[
        {"fid":"0"},{"fid":""},{"friend_name":"nobody"},
        {"fid":1,"note_name":"","friend_name":"Ann","face_m":"","face_s":"https://img.example/s.png","is_vip":"1"},
        {"fid":"2","friend_name":"","is_vip":2},
        {"fid":"3","face_s":"https://img.example/s.png"},
        {"fid":"3"}]}})");
    const auto page = run(m_contacts->friendsPage(0, 100));
    EXPECT_EQ(page, (czk::ContactPage{{{"1", "Ann", std::nullopt, true, "0"},
                                       {"2", "", std::nullopt, false, "0"},
                                       {"3", "3", QUrl("https://img.example/s.png"), false, "0"},
                                       {"3", "3", std::nullopt, false, "0"}},
                                      4}));
    // A page of two with one dropped row is short: the walk stops there.
    script(path("friend/list"), R"({"state":true,"data":{"cnt":10,"list":[{"fid":"0"},{"fid":"9"}]}})");
    EXPECT_EQ(run(m_contacts->allFriends(2, 50)).size(), 1);
    // Page 1 repeats page 0: each friend once, and the count is reached.
    script(path("friend/list"), R"({"state":true,"data":{"cnt":3,"list":[{"fid":"1"},{"fid":"2"}]}})");
    script(path("friend/list"), R"({"state":true,"data":{"cnt":3,"list":[{"fid":"2"},{"fid":"3"}]}})");
    const auto walked = run(m_contacts->allFriends(2, 50));
    EXPECT_EQ(walked.size(), 3);
    script(path("friend/list"), R"({"state":true})");
    EXPECT_EQ(run(m_contacts->friendsPage(0, 100)), czk::ContactPage{});
    script(path("friend/list"), R"({"state":false,"code":990009,"message":"whatever"})");
    EXPECT_EQ(failure<APIError>(m_contacts->allFriends(2, 50)), APIError::notLoggedIn());

    script(path("contact/group_members_v2"), R"({"state":true,"data":{"list":[
        {"c_id":"12a"},{"c_id":"٣٤"},{"c_id":"٣٤","c_n":"again"},{"c_id":"0"},{"c_id":77,"c_n":"","face_l":"https://img.example/l.png"}]}})");
    EXPECT_EQ(run(m_contacts->recentContacts(10)),
              (QList<Contact>{{"٣٤", "٣٤", std::nullopt, false, "0"}, {"77", "77", QUrl("https://img.example/l.png"), false, "0"}}));

    script(path("friend/group"), R"({"state":true,"data":{"list":[{"group_name":"x"},{"id":"5","group_name":"","cnt":"3"}]}})");
    EXPECT_EQ(run(m_contacts->friendGroups()), (QList<czk::FriendGroup>{{"5", "分组5", 3, false}}));
    script(path("friend/group"), R"({"state":true,"data":{"list":[{"id":"5","is_system":1}]}})");
    EXPECT_EQ(failure<APIError>(m_contacts->friendGroups())->kind(), APIError::Case::decoding);
}

TEST_F(ContactServiceTest, SendsMessagesWithAFreshSession)
{
    const QString text = QStringLiteral("他说：\"看看这个\"\n第二行");
    run(m_contacts->sendText(QStringLiteral("500000001"), text));
    run(m_contacts->sendText(QStringLiteral("500000002"), QStringLiteral("再见")));
    const auto sent = sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["contact_id"], "500000001");
    EXPECT_EQ(sent[0]["from"], "0");
    EXPECT_EQ(sent[0]["message"], nlohmann::json({{"b", text.toStdString()}}));
    EXPECT_NE(sent[0]["session_id"], sent[1]["session_id"]);
    const auto posted = requests(path("message/send")).front().formItems().value("message");
    EXPECT_FALSE(posted.contains(QStringLiteral(": ")));

    czk::FileItem folder;
    folder.isFolder = true;
    folder.name = QStringLiteral("照片");
    folder.size = 99;
    czk::FileItem archive;
    archive.name = QStringLiteral("backup.tar.gz");
    archive.parentId = QStringLiteral("42");
    archive.size = 2048;
    archive.sha1 = QStringLiteral("abc");
    run(m_contacts->sendFileCards({folder, archive}, QStringLiteral("500000003")));
    EXPECT_EQ(sentMessages()[2]["message"], nlohmann::json::parse(R"({"file":[
        {"pickcode":"","pid":"0","t":"folder","n":"照片","s":"0","folder":1,"sha1":"","video":-1},
        {"pickcode":"","pid":"42","t":"gz","n":"backup.tar.gz","s":"2048","folder":0,"sha1":"abc","video":-1}]})"));

    run(m_contacts->sendMultimediaCard(77, 5, 2, QStringLiteral("片"), std::nullopt, std::nullopt, 4096, QStringLiteral("500000003")));
    EXPECT_EQ(sentMessages()[3]["message"], nlohmann::json::parse(R"({"multimedia":[
        {"multimedia_id":"77","channel_id":5,"sub_level":2,"title":"片","cover_url":"","total_files_size":4096}]})"));
    EXPECT_EQ(ContactService::multimediaMessage(1, 1, 0, "t", QUrl("https://img.example/c.jpg"), QStringLiteral("c9"), 0)["multimedia"][0]
                  .value("cover_id", ""),
              "c9");

    // A failed session lookup posts nothing.
    script(QStringLiteral("/"), R"({"state":false,"code":990009})");
    EXPECT_EQ(failure<APIError>(m_contacts->sendText(QStringLiteral("500000001"), QStringLiteral("x"))), APIError::notLoggedIn());
    EXPECT_EQ(requests(path("message/send")).size(), 4u);
}
