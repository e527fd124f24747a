// The shared-folder calls over HTTP: against the stand-in's shared folders, and with scripted
// answers for the shapes the service must read leniently or refuse.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/sharedfolder/FamilyShareService.h"

#include <QCryptographicHash>

using czk::APIError;
using czk::FamilyShareService;
using czk::SharePrivilege;

namespace {

const QString kFamily = QStringLiteral("800001");   // Lin Yue's, the demo account joined with "1,4"
const QString kMine = QStringLiteral("800002");     // the demo account's own
const QString kFamilyTop = QStringLiteral("810001");
const QString kYear = QStringLiteral("810010");     // the folder "2024" inside kFamily
const QString kOwner = QStringLiteral("2000002");
const QString kChen = QStringLiteral("2000003");

class FamilyShareServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line dereferences m_client.
        FileServiceTest::SetUp();
        m_shares = std::make_unique<FamilyShareService>(*m_client);
    }
    FamilyShareService &shares() { return *m_shares; }
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/sharedfolders/describe"), json);
    }
    // Gives the parameters of the latest request to a path. As a map it ignores the order in which
    // they were sent, but comparing it whole catches a missing or an extra parameter.
    QMap<QString, QString> lastItems(const QString &path)
    {
        const auto sent = requests(path);
        // With no request the result is an empty map, so the comparison in the test fails; back()
        // on an empty container would be undefined behaviour.
        if (sent.empty())
            return {};
        // A GET carries its parameters in the query and the other methods in the form body, so
        // tests can check either kind in the same way.
        return sent.back().method == "GET" ? sent.back().queryItems() : sent.back().formItems();
    }
    std::unique_ptr<FamilyShareService> m_shares;
};

TEST_F(FamilyShareServiceTest, ListsMineAndOthers)
{
    const auto page = run(shares().fetchShares(0, 30));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.totalCount, 2);
    const auto &family = page.items[0];
    EXPECT_EQ(family.shareId, kFamily);
    EXPECT_FALSE(family.isMine());
    EXPECT_EQ(family.shareUid, kOwner);
    // shareFid is the folder's id among the files, while shareId names the share. fetchFiles needs
    // the first as the folder and the second as the share.
    EXPECT_EQ(family.shareFid, kFamilyTop);
    EXPECT_EQ(family.fileName, QStringLiteral("家庭相册"));
    EXPECT_EQ(family.shareUserAvatar, QUrl(QStringLiteral("https://avatars.zarnimg.example/2000002.png")));
    EXPECT_EQ(family.joinTime, QDateTime::fromSecsSinceEpoch(1695000000, Qt::UTC));
    EXPECT_TRUE(page.items[1].isMine());
    // The caller gives only the offset and the limit; the service adds type=all and format=json
    // itself.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/list")),
              (QMap<QString, QString>{{"offset", "0"}, {"limit", "30"}, {"type", "all"}, {"format", "json"}}));
}

TEST_F(FamilyShareServiceTest, ReadsShareEntriesLeniently)
{
    // The first entry mixes kinds on purpose: the number 123 becomes the text "123", the text "4"
    // becomes the number 4, a join time of 0 and a blank avatar become no value, and the missing
    // file_type reads as "folder".
    script(QStringLiteral("/usershare/list"), R"({"state":true,"data":{"count":"12","list":[
        {"share_id":123,"join_time":0,"share_user_avatar":"  \t ","file_count":"4"},
        {"share_type":"Others","file_type":"file","share_user_avatar":" http://a.example/x.png "},
        {"share_type":"others","share_user_avatar":"HTTP://a.example/y.png"}]}})");
    const auto page = run(shares().fetchShares(0, 10));
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_EQ(page.totalCount, 12);
    EXPECT_EQ(page.items[0].shareId, QStringLiteral("123"));
    EXPECT_EQ(page.items[0].fileType, QStringLiteral("folder"));
    EXPECT_EQ(page.items[0].joinTime, std::nullopt);
    EXPECT_EQ(page.items[0].shareUserAvatar, std::nullopt);
    EXPECT_EQ(page.items[0].fileCount, 4);
    // The match on share_type is case-sensitive: "Others" still counts as mine, and only the exact
    // "others" of the next entry does not.
    EXPECT_TRUE(page.items[1].isMine());
    EXPECT_EQ(page.items[1].fileType, QStringLiteral("file"));
    EXPECT_EQ(page.items[1].shareUserAvatar, QUrl(QStringLiteral("https://a.example/x.png")));
    EXPECT_FALSE(page.items[2].isMine());
    EXPECT_EQ(page.items[2].shareUserAvatar, QUrl(QStringLiteral("HTTP://a.example/y.png")));

    // Without a count the total falls back to the length of the list, so three entries give 3. A
    // count that is present wins even when it disagrees: two entries with a count of 0 keep the
    // total 0. An answer without data is an empty page.
    const struct {
        const char *answer;
        qint64 items, total;
    } counts[] = {
        {R"({"state":true,"data":{"list":[{},{},{}]}})", 3, 3},
        {R"({"state":true,"data":{"count":0,"list":[{},{}]}})", 2, 0},
        {R"({"state":true})", 0, 0},
        // A name of the wrong kind spoils the data object only: an empty page, no failure.
        {R"({"state":true,"data":{"count":5,"list":[{"file_name":5}]}})", 0, 0},
    };
    for (const auto &c : counts) {
        // Puts the row's answer into any failure message, since all rows share the same
        // assertions.
        SCOPED_TRACE(c.answer);
        script(QStringLiteral("/usershare/list"), c.answer);
        const auto p = run(shares().fetchShares(0, 10));
        EXPECT_EQ(p.items.size(), c.items);
        EXPECT_EQ(p.totalCount, c.total);
    }
}

TEST_F(FamilyShareServiceTest, ShareInfoAndItsItems)
{
    const QString created = run(shares().createShare(filetest::kDocuments, FamilyShareService::kShareFolder, true));
    // A share can be looked up by its folder alone. The absent share id is left out of the
    // request, not sent as an empty value, as the exact map below shows.
    const auto info = run(shares().fetchShareInfo(std::nullopt, filetest::kDocuments));
    EXPECT_EQ(info.shareId, created);
    EXPECT_EQ(info.shareFid, filetest::kDocuments);
    EXPECT_EQ(info.countLimit, 20);
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/shareinfo")),
              (QMap<QString, QString>{{"file_id", filetest::kDocuments}, {"format", "json"}}));

    // Unlike the list calls, this one has no sensible empty result, so a successful answer without
    // data is a decoding failure. The request with neither id still goes out, carrying only the
    // format.
    script(QStringLiteral("/usershare/shareinfo"), R"({"state":true})");
    EXPECT_EQ(failure<APIError>(shares().fetchShareInfo(std::nullopt, std::nullopt)),
              APIError::decoding(QStringLiteral("响应缺少 data 字段")));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/shareinfo")), (QMap<QString, QString>{{"format", "json"}}));

    script(QStringLiteral("/usershare/share"), R"({"state":true,"data":{"share_id":123}})");
    EXPECT_EQ(run(shares().createShare(filetest::kPhotos, 1, true)), QStringLiteral("123"));
    // A missing share_id gives an empty string and no failure, so success alone does not prove
    // that an id came back. Qt treats a null and an empty QString as equal, so this comparison
    // accepts either.
    script(QStringLiteral("/usershare/share"), R"({"state":true,"data":{}})");
    EXPECT_EQ(run(shares().createShare(filetest::kPhotos, 1, true)), QString());
}

TEST_F(FamilyShareServiceTest, MembersAndTheirStanding)
{
    const auto members = run(shares().fetchMembers(kFamily));
    ASSERT_EQ(members.size(), 3);
    EXPECT_TRUE(members[0].isCreator());
    EXPECT_EQ(members[0].displayUid, kOwner);
    // Privileges are a set of bits: 1 and 4 together are 5. effective() reduces that to 4 alone,
    // so the stored set and the effective one must not be compared with each other.
    EXPECT_EQ(members[1].privileges, SharePrivilege(1 | 4));
    EXPECT_EQ(members[1].privileges.effective(), SharePrivilege(4));
    EXPECT_FALSE(members[1].isCreator());

    // Asks for the account's own standing. It uses the same path as the member list, the notice
    // switch and the member changes, so an answer scripted for /usershare/member can serve
    // whichever of these calls comes next.
    const auto self = run(shares().fetchMemberInfo(kFamily));
    EXPECT_FALSE(self.role == czk::ShareMemberRole::creator);
    EXPECT_TRUE(self.noticeOn);
    EXPECT_EQ(self.privileges, SharePrivilege(1 | 4));
    EXPECT_EQ(self.joinTime, QDateTime::fromSecsSinceEpoch(1695000000, Qt::UTC));

    // The list text "  2, 8 " loses its spaces and becomes 2 | 8, which is 10. A role counts
    // whether it comes as "1" or as a number, and a missing user_privi gives an empty set.
    script(QStringLiteral("/usershare/member"), R"({"state":true,"data":{"list":[
        {"user_id":7,"user_role":"1","user_privi":"  2, 8 "},
        {"user_id":"9","display_uid":"","user_role":0},
        {"display_uid":"d1","user_role":2}]}})");
    const auto read = run(shares().fetchMembers(kFamily));
    ASSERT_EQ(read.size(), 3);
    // With display_uid absent the user id stands in for it, here the number 7 read as "7". The
    // fallback covers absence only: the second entry sends an empty display_uid and keeps it
    // empty.
    EXPECT_EQ(read[0].displayUid, QStringLiteral("7"));
    EXPECT_TRUE(read[0].isCreator());
    EXPECT_EQ(read[0].privileges, SharePrivilege(2 | 8));
    EXPECT_EQ(read[1].displayUid, QString());
    EXPECT_FALSE(read[1].isCreator());
    EXPECT_TRUE(read[1].privileges.isEmpty());
    EXPECT_EQ(read[2].userId, QString());

    // No data is not an error here: the result falls back to the weakest standing, a plain member
    // with no privileges and notices off.
    script(QStringLiteral("/usershare/member"), R"({"state":true})");
    const auto none = run(shares().fetchMemberInfo(kFamily));
    EXPECT_FALSE(none.noticeOn);
    EXPECT_EQ(none.role, czk::ShareMemberRole::member);
    EXPECT_TRUE(none.privileges.isEmpty());
}

TEST_F(FamilyShareServiceTest, OnlyTheCreatorManagesMembers)
{
    EXPECT_EQ(failure<APIError>(shares().setPrivileges(kFamily, kChen, SharePrivilege(1 | 2 | 8))),
              APIError::server(990102, QStringLiteral("只有创建者可以管理成员")));
    EXPECT_EQ(failure<APIError>(shares().removeMembers(kFamily, {kChen}, false)),
              APIError::server(990102, QStringLiteral("只有创建者可以管理成员")));
    // Both refused calls must leave the folder as it was, so the three members are counted again.
    EXPECT_EQ(run(shares().fetchMembers(kFamily)).size(), 3);

    // The demo account created kMine, so it may manage members there. Members are put in first,
    // because the calls below need someone to change and to remove.
    describe(R"({"share_id":"800002","members":[{"user_id":100,"user_name":"Wu","privi":"1"},
                {"user_id":7,"privi":"1"},{"user_id":9,"privi":"1"}]})");
    // The values are given as 8, 1, 2 but sent as "1,2,8": the set keeps no insertion order and is
    // written in ascending order. The member's id is part of the parameter name, privi_set[100].
    run(shares().setPrivileges(kMine, QStringLiteral("100"), SharePrivilege{8, 1, 2}));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")).value(QStringLiteral("privi_set[100]")), QStringLiteral("1,2,8"));
    // An empty set is sent as an empty value and not left out, and that clears the member's
    // rights. The member list read further down confirms it.
    run(shares().setPrivileges(kMine, QStringLiteral("100"), SharePrivilege()));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")),
              (QMap<QString, QString>{{"action", "priviset"}, {"share_id", kMine}, {"privi_set[100]", ""}, {"format", "json"}}));
    // Several members go out in one request, their ids joined by commas in the order given, and
    // the false flag becomes "0".
    run(shares().removeMembers(kMine, {QStringLiteral("7"), QStringLiteral("9")}, false));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/member")),
              (QMap<QString, QString>{{"action", "remove"}, {"share_id", kMine}, {"member_uid", "7,9"},
                                      {"delete_file", "0"}, {"format", "json"}}));
    const auto left = run(shares().fetchMembers(kMine));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[1].userId, QStringLiteral("100"));
    EXPECT_TRUE(left[1].privileges.isEmpty());

    // Leaving writes the activity the creator then reads.
    EXPECT_EQ(failure<APIError>(shares().quitShare(kMine, true)), APIError::server(990102, QStringLiteral("创建者不能退出")));
    // This has to come at the end: once the account has left kFamily, the list shrinks from two
    // shares to one and reading the folder's activity is refused.
    run(shares().quitShare(kFamily, true));
    EXPECT_EQ(run(shares().fetchShares(0, 30)).items.size(), 1);
    EXPECT_EQ(failure<APIError>(shares().fetchActions(kFamily, 0, 20)),
              APIError::server(990100, QStringLiteral("你不是该共享文件夹的成员")));
}

TEST_F(FamilyShareServiceTest, InvitationsAndActivity)
{
    const auto invite = run(shares().fetchInvite(kFamily));
    EXPECT_EQ(invite.inviteCode, QStringLiteral("famcode1"));
    EXPECT_EQ(invite.shareId, kFamily);
    EXPECT_FALSE(invite.inviteUrl.isEmpty());

    // With the last argument false the request holds only the code and the format, and wechatLink
    // stays empty. With true, as below, the link is filled in.
    const auto info = run(shares().fetchInviteInfo(QStringLiteral("famcode1"), false));
    EXPECT_EQ(info.shareId, kFamily);
    EXPECT_TRUE(info.joined);
    EXPECT_EQ(info.inviterName, QStringLiteral("Lin Yue"));
    EXPECT_EQ(info.inviterFace, QUrl(QStringLiteral("https://avatars.zarnimg.example/2000002.png")));
    EXPECT_EQ(info.wechatLink, QString());
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/invite")),
              (QMap<QString, QString>{{"invite_code", "famcode1"}, {"format", "json"}}));
    EXPECT_FALSE(run(shares().fetchInviteInfo(QStringLiteral("famcode1"), true)).wechatLink.isEmpty());

    // When the answer does not repeat the invite code, the result takes the one the caller passed.
    // The text "1" for user_is_joined reads as true.
    script(QStringLiteral("/usershare/invite"), R"({"state":true,"data":{"user_is_joined":"1"}})");
    const auto fallback = run(shares().fetchInviteInfo(QStringLiteral("given"), false));
    EXPECT_EQ(fallback.inviteCode, QStringLiteral("given"));
    EXPECT_TRUE(fallback.joined);

    // One unknown receiver does not fail the call. Of three ids two are sent and "12345" comes
    // back in failedUids, so a caller has to look at that list as well as at success.
    const auto sent = run(shares().sendInvites(QStringLiteral("famcode1"), {kChen, QStringLiteral("12345"), kOwner}));
    EXPECT_EQ(sent.sentCount, 2);
    EXPECT_EQ(sent.failedUids, QStringList{QStringLiteral("12345")});
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/invite/send")).value(QStringLiteral("receiver_uids")),
              QStringLiteral("2000003,12345,2000002"));

    run(shares().joinShare(QStringLiteral("famcode1")));
    EXPECT_EQ(run(shares().fetchLastJoin()).inviteCode, QStringLiteral("famcode1"));

    // The page is cut at the limit of 100, while totalCount reports the whole activity. That is
    // one more than the 249 described here, so changes to the calls above or to the starting data
    // may shift this number.
    describe(R"({"share_id":"800001","actions":249})");
    const auto page = run(shares().fetchActions(kFamily, 0, 100));
    EXPECT_EQ(page.items.size(), 100);
    EXPECT_EQ(page.totalCount, 250);

    // These entries carry no id, so the service makes one of 36 characters, the length of a UUID
    // written without braces. Two entries with the same content therefore stay distinct, and the
    // total again falls back to the list's length.
    script(QStringLiteral("/usershare/action"), R"({"state":true,"data":{"list":[{"user_id":1},{"user_id":1}]}})");
    const auto anonymous = run(shares().fetchActions(kFamily, 0, 100));
    ASSERT_EQ(anonymous.items.size(), 2);
    EXPECT_EQ(anonymous.items[0].id.size(), 36);
    EXPECT_NE(anonymous.items[0], anonymous.items[1]);
    EXPECT_EQ(anonymous.totalCount, 2);
}

TEST_F(FamilyShareServiceTest, ListsAFolderWithItsPath)
{
    const auto top = run(shares().fetchFiles(kFamilyTop, kFamily, 0, 40, true, QStringLiteral("file_name"), 0));
    ASSERT_EQ(top.files.size(), 6);
    EXPECT_TRUE(top.files[0].isFolder);
    EXPECT_EQ(top.files[0].fid, kYear);
    // The path starts at the share's top folder and ends at the folder being listed, so the top
    // folder itself gives one crumb.
    EXPECT_EQ(top.path, (QList<czk::ShareCrumb>{{kFamilyTop, QStringLiteral("家庭相册")}}));
    // The flags travel as "1" or "0". custom_order and format do not come from the caller; the
    // service adds them.
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/filelist")),
              (QMap<QString, QString>{{"cid", kFamilyTop}, {"share_id", kFamily}, {"offset", "0"}, {"limit", "40"},
                                      {"show_dir", "1"}, {"asc", "1"}, {"o", "file_name"}, {"type", "0"},
                                      {"custom_order", "1"}, {"format", "json"}}));

    // Sorted by size with ascending off, so clip.mp4 comes first as the larger of the two files.
    const auto year = run(shares().fetchFiles(kYear, kFamily, 0, 40, false, QStringLiteral("file_size"), 0));
    ASSERT_EQ(year.files.size(), 2);
    const auto &clip = year.files[0];
    EXPECT_EQ(clip.name, QStringLiteral("clip.mp4"));
    EXPECT_TRUE(clip.isVideo);
    EXPECT_EQ(clip.playLong, 95);
    EXPECT_EQ(clip.uploaderUid, kOwner);
    // A file's thumbnail keeps its http address as sent. The rewrite to https seen on avatars does
    // not apply here.
    EXPECT_EQ(clip.thumbURL, QUrl(QStringLiteral("http://thumb.zarnimg.example/share/810012.jpg")));
    EXPECT_EQ(year.path, (QList<czk::ShareCrumb>{{kFamilyTop, QStringLiteral("家庭相册")}, {kYear, QStringLiteral("2024")}}));

    // The last argument is sent as type; with 1 only three of the folder's six entries come back.
    // Joining name and fvs into one text checks the order, the names and the values in a single
    // comparison.
    const auto docs = run(shares().fetchFiles(kFamilyTop, kFamily, 0, 40, true, QStringLiteral("file_name"), 1));
    QStringList names;
    for (const auto &f : docs.files)
        names.append(f.name + u'/' + QString::number(f.fvs));
    EXPECT_EQ(names, (QStringList{QStringLiteral("book.epub/0"), QStringLiteral("notes.txt/-1"), QStringLiteral("report.pdf/9")}));
}

TEST_F(FamilyShareServiceTest, ReadsFileEntriesStrictly)
{
    // The first entry has no fid, so its cid becomes its id. Where both are present, as in the
    // second, fid wins. For iv the text "1" means video but the number 2 does not, and an empty u
    // gives no thumbnail. The count of 0 is kept beside three entries.
    script(QStringLiteral("/usershare/filelist"), R"({"state":true,"count":0,"data":[
        {"cid":"5","fc":0,"iv":"1"},{"fid":"6","cid":"5","iv":2,"u":""},{"fid":"7","fc":1,"u":"http://t.example/a.jpg"}]})");
    const auto page = run(shares().fetchFiles(kFamilyTop, kFamily, 0, 40, true, QStringLiteral("file_name"), 0));
    ASSERT_EQ(page.files.size(), 3);
    EXPECT_EQ(page.totalCount, 0);
    EXPECT_TRUE(page.path.isEmpty());
    EXPECT_EQ(page.files[0].fid, QStringLiteral("5"));
    EXPECT_TRUE(page.files[0].isFolder);
    EXPECT_TRUE(page.files[0].isVideo);
    EXPECT_EQ(page.files[1].fid, QStringLiteral("6"));
    EXPECT_FALSE(page.files[1].isFolder);
    EXPECT_FALSE(page.files[1].isVideo);
    EXPECT_EQ(page.files[1].thumbURL, std::nullopt);
    EXPECT_FALSE(page.files[2].isFolder);
    EXPECT_EQ(page.files[2].thumbURL, QUrl(QStringLiteral("http://t.example/a.jpg")));

    // An empty error means that only the kind, decoding, is checked and not its text. The last two
    // rows are refusals: errno 990009 always becomes notLoggedIn and its message is dropped, while
    // a bare state of false becomes a server error with code 0 and no text.
    const struct {
        const char *answer;
        std::optional<APIError> error;
    } cases[] = {
        {R"({"state":true,"data":[{"n":5}]})", std::nullopt},
        {R"({"state":1,"data":[]})", std::nullopt},
        {R"({"data":[]})", std::nullopt},
        {R"({"state":false,"errno":990009,"error":"x"})", APIError::notLoggedIn()},
        {R"({"state":false})", APIError::server(0, QString())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        script(QStringLiteral("/usershare/filelist"), c.answer);
        const auto error = failure<APIError>(shares().fetchFiles(kFamilyTop, kFamily, 0, 40, true, QStringLiteral("file_name"), 0));
        // Stops the test when no failure came back, because the branches below dereference the
        // optional.
        ASSERT_TRUE(error);
        if (c.error)
            EXPECT_EQ(*error, *c.error);
        else
            EXPECT_EQ(error->kind(), APIError::Case::decoding);
    }
}

TEST_F(FamilyShareServiceTest, ChangesWithinTheRights)
{
    // The demo account holds "1,4" in the family folder: no upload, no saving.
    EXPECT_EQ(failure<APIError>(shares().addFolder(kFamilyTop, kFamily, QStringLiteral("new"))),
              APIError::server(990102, QStringLiteral("没有上传权限")));
    EXPECT_EQ(failure<APIError>(shares().copyToDrive(QStringLiteral("0"), kFamily, {QStringLiteral("810020")},
                                                     FamilyShareService::kCopyToDrive)),
              APIError::server(990102, QStringLiteral("没有转存权限")));
    // The rights to delete depend on who uploaded the file: 810020 is refused, while 810022 in the
    // next call goes through.
    EXPECT_EQ(failure<APIError>(shares().deleteFiles(kFamily, {QStringLiteral("810020")}, true)),
              APIError::server(990101, QStringLiteral("只能删除自己上传的文件")));
    run(shares().deleteFiles(kFamily, {QStringLiteral("810022")}, true));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/delete")),
              (QMap<QString, QString>{{"share_id", kFamily}, {"file_ids", "810022"}, {"ignore_warn", "1"}, {"format", "json"}}));

    // Replaces the account's "1,4" with "1,2,8". The refusals above have to run before this,
    // because adding a folder and saving to the drive both succeed from here on.
    describe(R"({"share_id":"800001","privileges":{"305419896":"1,2,8"}})");
    const QString folder = run(shares().addFolder(kFamilyTop, kFamily, QStringLiteral("新建")));
    EXPECT_FALSE(folder.isEmpty());
    // copyToDrive works in both directions and its first argument is always the destination. Here
    // a drive file goes into the shared folder just made; further down a shared file goes to a
    // drive folder with copy_type 0.
    run(shares().copyToDrive(folder, kFamily, {filetest::kPlan}, FamilyShareService::kCopyIntoShare));
    const auto inside = run(shares().fetchFiles(folder, kFamily, 0, 40, true, QStringLiteral("file_name"), 0));
    ASSERT_EQ(inside.files.size(), 1);
    EXPECT_EQ(inside.files[0].uploaderName, QStringLiteral("演示用户"));
    run(shares().copyToDrive(filetest::kDocuments, kFamily, {QStringLiteral("810020")}, FamilyShareService::kCopyToDrive));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/copy")),
              (QMap<QString, QString>{{"to_cid", filetest::kDocuments}, {"share_id", kFamily}, {"file_ids", "810020"},
                                      {"copy_type", "0"}, {"format", "json"}}));
    run(shares().setOrder(kFamily, kFamilyTop, QStringLiteral("file_size"), false, true));
    EXPECT_EQ(lastItems(QStringLiteral("/usershare/order")),
              (QMap<QString, QString>{{"share_id", kFamily}, {"file_id", kFamilyTop}, {"user_order", "file_size"},
                                      {"user_asc", "0"}, {"fc_mix", "1"}, {"format", "json"}}));

    // As with createShare, success without data gives an empty id and no failure.
    script(QStringLiteral("/usershare/add_folder"), R"({"state":true})");
    EXPECT_EQ(run(shares().addFolder(kFamilyTop, kFamily, QStringLiteral("x"))), QString());
}

TEST_F(FamilyShareServiceTest, EnvelopeRefusals)
{
    // The member call finds the sign-in code under "code", where the file listing had it under
    // "errno"; both end as notLoggedIn.
    script(QStringLiteral("/usershare/member"), R"({"state":false,"code":990009,"message":"x"})");
    EXPECT_EQ(failure<APIError>(shares().setNotice(kFamily, true)), APIError::notLoggedIn());
    // A bare false is valid JSON but not an object, so it is a decoding failure and not a refusal
    // by the server.
    script(QStringLiteral("/usershare/member"), R"(false)");
    EXPECT_EQ(failure<APIError>(shares().setNotice(kFamily, true))->kind(), APIError::Case::decoding);
    script(QStringLiteral("/usershare/member"), R"({"state":false})");
    EXPECT_EQ(failure<APIError>(shares().setNotice(kFamily, true)), APIError::server(0, QString()));
    // An array where an object belongs is treated like missing data and gives the same message.
    for (const char *path : {"/usershare/invite", "/usershare/lastjoin"})
        script(QString::fromLatin1(path), R"({"state":true,"data":[1]})");
    EXPECT_EQ(failure<APIError>(shares().fetchInvite(kFamily)), APIError::decoding(QStringLiteral("响应缺少 data 字段")));
    EXPECT_EQ(failure<APIError>(shares().fetchLastJoin()), APIError::decoding(QStringLiteral("响应缺少 data 字段")));
    // sendInvites reads missing data as nothing sent and nobody failed, so a count of 0 is not an
    // error by itself.
    script(QStringLiteral("/usershare/invite/send"), R"({"state":true})");
    const auto sent = run(shares().sendInvites(QStringLiteral("c"), {}));
    EXPECT_EQ(sent.sentCount, 0);
    EXPECT_TRUE(sent.failedUids.isEmpty());
}

TEST_F(FamilyShareServiceTest, DownloadInfo)
{
    // The answer is spliced in as raw JSON, so it must itself be valid JSON. The lambda captures
    // nothing, which works only while service() can be called without a fixture object.
    const auto describeDownload = [](const QByteArray &answer) {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"),
                              R"({"pick_code":"pcshared","share_download":)" + answer + "}");
    };
    describeDownload(R"({"state":true,"data":{"url":"https://cdn.zarncdn.example/f","sha1":""}})");
    const auto info = run(shares().downloadInfo(QStringLiteral("pcshared"), kFamily));
    EXPECT_EQ(info.url, QUrl(QStringLiteral("https://cdn.zarncdn.example/f")));
    // The cookies are returned together with the address, and cdn_auth holds the pick code. The
    // JSON described above does not mention them.
    EXPECT_EQ(info.cookies, (QMap<QString, QString>{{"cdn_auth", "pcshared"}, {"cdn_region", "cn"}}));
    EXPECT_EQ(info.sha1, std::nullopt);
    describeDownload(R"({"state":true,"data":{"url":"https://cdn.zarncdn.example/f","sha1":"AB12"}})");
    EXPECT_EQ(run(shares().downloadInfo(QStringLiteral("pcshared"), kFamily)).sha1, QStringLiteral("AB12"));

    // An address that does not parse and an answer without data fail with the same message. An
    // errno is carried over even when state is true, so the second row gives code 5; without one
    // the code is 0. Only 990009 is turned into notLoggedIn.
    const struct {
        const char *answer;
        APIError error;
    } cases[] = {
        {R"({"state":true,"data":{"url":"http://[bad"}})", APIError::server(0, QStringLiteral("获取下载地址失败"))},
        {R"({"state":true,"errno":5})", APIError::server(5, QStringLiteral("获取下载地址失败"))},
        {R"({"state":false,"errno":990009,"error":"x"})", APIError::notLoggedIn()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        describeDownload(c.answer);
        EXPECT_EQ(failure<APIError>(shares().downloadInfo(QStringLiteral("pcshared"), kFamily)), c.error);
    }
}

TEST(FamilyShareImageURLTest, Rules)
{
    const struct {
        std::optional<QString> text;
        std::optional<QUrl> url;
    } cases[] = {
        {QStringLiteral(" \thttp://a.example/f.png "), QUrl(QStringLiteral("https://a.example/f.png"))},
        {QStringLiteral("https://a.example/f.png"), QUrl(QStringLiteral("https://a.example/f.png"))},
        {QStringLiteral("HTTP://a.example/f.png"), QUrl(QStringLiteral("HTTP://a.example/f.png"))},
        {QString(), std::nullopt},
        {QStringLiteral("  \t"), std::nullopt},
        {QStringLiteral("http://[bad"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        // The marker tells an absent text from an empty one in the failure message.
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(FamilyShareService::imageURL(c.text), c.url);
    }
}

} // namespace

namespace {

TEST_F(FamilyShareServiceTest, Reports)
{
    // The name holds a quotation mark, so the report is valid JSON only if the service escapes it.
    const auto file = [](const char *fid, const char *uploader, qint64 size) {
        czk::ShareDetailFile f;
        f.fid = QString::fromLatin1(fid);
        f.name = QStringLiteral("名\"字");
        f.sha1 = QStringLiteral("AB");
        f.size = size;
        f.uploaderUid = QString::fromLatin1(uploader);
        return f;
    };
    run(shares().reportContent({file("1", "7", 1048576), file("2", "9", 3)}, QStringLiteral("fraud"), QStringLiteral("因为"),
                               QStringLiteral("s1,s2")));
    // take() removes report_content from the map, which lets the JSON be compared by content,
    // whatever its key order or spacing, and the remaining fields be compared exactly.
    auto form = lastItems(QStringLiteral("/files/report_push"));
    const auto content = nlohmann::json::parse(form.take(QStringLiteral("report_content")).toStdString());
    EXPECT_EQ(content, nlohmann::json::parse(R"([
        {"file_id":"1","sha1":"AB","file_name":"名\"字","file_size":"1048576","be_report_uid":"7"},
        {"file_id":"2","sha1":"AB","file_name":"名\"字","file_size":"3","be_report_uid":"9"}])"));
    // The form names a single reported user, the uploader of the first file. The second file's "9"
    // appears only inside its own entry.
    EXPECT_EQ(form, (QMap<QString, QString>{{"op_type", "7"}, {"be_report_uid", "7"}, {"report_reason", "因为"},
                                            {"report_type", "fraud"}, {"report_pic", "s1,s2"}, {"format", "json"}}));

    // Reporting no files is allowed: the content is an empty array and there is no first uploader
    // to name. value() would also give an empty text if the field were absent, so this does not
    // tell the two apart.
    run(shares().reportContent({}, QStringLiteral("fraud"), QString(), QString()));
    form = lastItems(QStringLiteral("/files/report_push"));
    EXPECT_EQ(form.value(QStringLiteral("report_content")), QStringLiteral("[]"));
    EXPECT_EQ(form.value(QStringLiteral("be_report_uid")), QString());

    script(QStringLiteral("/files/report_push"), R"({"state":false,"code":990009})");
    EXPECT_EQ(failure<APIError>(shares().reportContent({}, QStringLiteral("x"), QString(), QString())), APIError::notLoggedIn());
}

} // namespace

namespace {

TEST_F(FamilyShareServiceTest, ReportImageUpload)
{
    // The length is given explicitly and returns as filesize "16". The line breaks and dashes
    // inside resemble a multipart delimiter, so the bytes must pass through the form unchanged.
    const QByteArray image("\x89PNG\r\n--fake--\r\n", 16);
    const QString sha1 = run(shares().uploadReportImage(image, QStringLiteral("shot.png"), 640, 480));
    // The result is the SHA-1 of the image in upper-case hex, so comparing it with a lower-case
    // digest would fail.
    EXPECT_EQ(sha1, QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex().toUpper()));
    EXPECT_EQ(lastItems(QStringLiteral("/3.0/imginitupload.php")),
              (QMap<QString, QString>{{"userid", QString::number(quorvel::test::StandInService::kDemoUserId)},
                                      {"filename", "shot.png"}, {"filesize", "16"}, {"width", "640"}, {"height", "480"},
                                      {"target", "U_5_-2"}}));
    const auto posted = requests(QStringLiteral("/reportimg"));
    ASSERT_EQ(posted.size(), 1u);
    // The upload goes out without a Cookie header, even though the account is signed in at this
    // point.
    EXPECT_EQ(posted[0].header("Cookie"), QByteArray());

    // Two uploads, two boundaries; the server's own answer stands beside a status of 500.
    signOut();
    // An upload also works while signed out; the user id is then sent as "0".
    run(shares().uploadReportImage(image, QStringLiteral("a.png"), 1, 1));
    EXPECT_EQ(lastItems(QStringLiteral("/3.0/imginitupload.php")).value(QStringLiteral("userid")), QStringLiteral("0"));
    // The request log keeps growing during the test, so the first upload is still in it. The
    // boundary is part of Content-Type, which is why the two headers must differ.
    const auto both = requests(QStringLiteral("/reportimg"));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].header("Content-Type"), both[1].header("Content-Type"));
    signIn();

    // The upload takes two steps, and each row scripts one of them. A bad host or a missing
    // callback fails the first step. In the second only a non-empty data.sha1 decides: the row
    // with status 500 and a false state still succeeds with "5A", while an empty sha1 fails
    // despite status 200.
    const struct {
        const char *path;
        QByteArray answer;
        int status;
        std::optional<QString> failure;
    } cases[] = {
        {"/3.0/imginitupload.php", R"({"state":true,"object":"o","accessid":"a","host":"http://[bad","policy":"p","signature":"s","callback":"c"})", 200,
         QStringLiteral("图片上传初始化失败")},
        {"/3.0/imginitupload.php", R"({"state":true,"object":"o","accessid":"a","host":"https://upload.zarnimg.example/reportimg","policy":"p","signature":"s"})", 200,
         QStringLiteral("图片上传初始化失败")},
        {"/reportimg", R"({"state":false,"data":{"sha1":"5A"}})", 500, std::nullopt},
        {"/reportimg", R"({"state":true,"data":{"sha1":""}})", 200, QStringLiteral("图片上传失败")},
        {"/reportimg", "[1]", 200, QStringLiteral("图片上传失败")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Earlier uploads remain in the log, so the count is taken before the call and compared
        // afterwards.
        const auto before = requests(QStringLiteral("/reportimg")).size();
        service().scriptJson(QString::fromLatin1(c.path), c.answer, 1, c.status);
        if (c.failure) {
            EXPECT_EQ(failure<APIError>(shares().uploadReportImage(image, QStringLiteral("x.png"), 1, 1)), APIError::decoding(*c.failure));
        } else {
            EXPECT_EQ(run(shares().uploadReportImage(image, QStringLiteral("x.png"), 1, 1)), QStringLiteral("5A"));
        }
        // When the first step fails, no image may be sent at all.
        if (QByteArray(c.path).startsWith("/3.0"))
            EXPECT_EQ(requests(QStringLiteral("/reportimg")).size(), before);
    }
}

TEST(FamilyShareReportBodyTest, WrittenByteForByte)
{
    // The five values fill key, policy, access id, callback and signature in that order, while the
    // status of 200 is written by the service. In the file name the quotation mark becomes %22 and
    // the line break %0D%0A; left raw, they would end the quoted name or the header line early.
    const QByteArray body = FamilyShareService::reportImageBody("B", {"k", "p", "a", "c", "s"}, QStringLiteral("a\"b\r\nc.png"), "DATA");
    EXPECT_EQ(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nk\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"policy\"\r\n\r\np\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"OSSAccessKeyId\"\r\n\r\na\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"success_action_status\"\r\n\r\n200\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"callback\"\r\n\r\nc\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"signature\"\r\n\r\ns\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a%22b%0D%0Ac.png\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\nDATA\r\n--B--\r\n"));
}

} // namespace
