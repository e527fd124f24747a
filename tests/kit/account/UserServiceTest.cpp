// The user's base information, membership tests and the drive's space, against the stand-in.
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/account/UserService.h"

using czk::APIError;
using czk::SpaceInfo;
using czk::UserInfo;
using czk::UserService;
using czk::VIPLevel;

namespace {

const QString kBaseInfoPath = QStringLiteral("/app/1.0/os_mac/1.0/user/base_info");
const QString kSpacePath = QStringLiteral("/files/index_info");
const QString kWebAPI = QStringLiteral("webapi.zarn.example");

// Keeps one service per test on top of the base fixture's client, so sign-in, scripted answers and
// the request log all concern the same client.
class UserServiceTest : public quorvel::test::AccountServiceTest {
protected:
    UserService &users()
    {
        // Built at the first call because m_client is dereferenced here and must already exist.
        // Later calls in the same test reuse the object.
        if (!m_users)
            m_users = std::make_unique<UserService>(*m_client);
        return *m_users;
    }
    // Takes only the text of the data member and wraps it in a successful envelope, so it cannot
    // express a refusal. The answer is scripted first, then fetched.
    UserInfo infoFrom(const char *data)
    {
        script(kPassport, kBaseInfoPath, QByteArray(R"({"state":true,"data":)") + data + "}");
        return run(users().fetchUserInfo());
    }
    std::unique_ptr<UserService> m_users;
};

// Sets only the two members the level tests read. No service is involved, so these cases run
// without the fixture.
UserInfo withMark(qint64 mark, std::optional<QString> vipName = std::nullopt)
{
    UserInfo info;
    info.vipMark = mark;
    info.vipName = std::move(vipName);
    return info;
}

} // namespace

TEST(VIPLevelTest, MarksLevelsAndTests)
{
    struct Case {
        qint64 mark;
        VIPLevel level;
        bool vip, monthly, annual, longTermValidity, longTerm;
    };
    // Marks are matched exactly, not as thresholds or bits: 1048576 lies above the long-term mark
    // and -1 has every bit set, yet both give stone. The order of marks is not the order of levels
    // either, since 12 is trial and 11 is experience. The flags widen step by step: vip from trial
    // on, monthly from 1, annual from 1023, long-term validity from 10231, and longTerm for
    // 1048575 alone.
    const Case cases[] = {
        {0, VIPLevel::stone, false, false, false, false, false},
        {2, VIPLevel::stone, false, false, false, false, false},
        {-1, VIPLevel::stone, false, false, false, false, false},
        {12, VIPLevel::trial, true, false, false, false, false},
        {11, VIPLevel::experience, true, false, false, false, false},
        {1, VIPLevel::monthly, true, true, false, false, false},
        {1023, VIPLevel::annual, true, true, true, false, false},
        {10231, VIPLevel::advanced, true, true, true, true, false},
        {10235, VIPLevel::premium, true, true, true, true, false},
        {10239, VIPLevel::supreme, true, true, true, true, false},
        {1048575, VIPLevel::longTerm, true, true, true, true, true},
        {1048576, VIPLevel::stone, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mark);
        const UserInfo info = withMark(c.mark);
        EXPECT_EQ(info.vipLevel(), c.level);
        EXPECT_EQ(czk::vipLevel(c.mark), c.level);
        EXPECT_EQ(info.isVIP(), c.vip);
        EXPECT_EQ(info.isMonthlyVIPOrAbove(), c.monthly);
        EXPECT_EQ(info.isAnnualVIPOrAbove(), c.annual);
        EXPECT_EQ(info.hasLongTermValidity(), c.longTermValidity);
        EXPECT_EQ(info.isLongTermVIP(), c.longTerm);
    }
    EXPECT_LT(VIPLevel::trial, VIPLevel::experience);
    // Raw values end at 8. A larger one gives no level instead of being held to the highest.
    EXPECT_EQ(czk::vipLevelFromRaw(8), VIPLevel::longTerm);
    EXPECT_EQ(czk::vipLevelFromRaw(9), std::nullopt);
    EXPECT_EQ(czk::toRaw(VIPLevel::advanced), 5);

    // With mark 10235 the service's own name is replaced by a fixed text, while mark 1 passes the
    // name through. Mark 0 without a name shows nothing.
    EXPECT_EQ(withMark(10235, QStringLiteral("白金会员")).vipDisplayName(), QStringLiteral("长期VIP"));
    EXPECT_EQ(withMark(1, QStringLiteral("月费会员")).vipDisplayName(), QStringLiteral("月费会员"));
    EXPECT_EQ(withMark(0).vipDisplayName(), std::nullopt);
}

TEST_F(UserServiceTest, ReadsTheSignedInUser)
{
    EXPECT_EQ(failure(users().fetchUserInfo()), APIError::notLoggedIn());
    signIn();
    const UserInfo plain = run(users().fetchUserInfo());
    // A user without VIP data has a mark of 0, not a missing one, while the optional members stay
    // empty. The values are given by position, so a reordered UserInfo breaks this line.
    EXPECT_EQ(plain, (UserInfo{kDemoUserId, "演示用户", std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(requestsTo(QStringLiteral("/user/base_info")).back().method, "GET");

    // The mark is set as a string and expected back as a number. Both picture sizes are given so
    // that the choice between them shows.
    control("POST", kPassport, QStringLiteral("/__test/account/profile"),
            {{"profile",
              {{"vip", "年费会员"},
               {"mark3", "1023"},
               {"expire", 1893456000},
               {"expire_date", "2030-01-01"},
               {"face_s", "https://img.zarn.example/s.png"},
               {"face_m", "https://img.zarn.example/m.png"}}}});
    const UserInfo member = run(users().fetchUserInfo());
    EXPECT_EQ(member.vipMark, 1023);
    EXPECT_EQ(member.vipLevel(), VIPLevel::annual);
    EXPECT_EQ(member.vipName, QStringLiteral("年费会员"));
    // The expiry is read as seconds in UTC: 1893456000 is midnight at the start of 2030-01-01, the
    // same day as the text member.
    EXPECT_EQ(member.vipExpireAt, QDateTime::fromSecsSinceEpoch(1893456000, Qt::UTC));
    EXPECT_EQ(member.vipExpireText, QStringLiteral("2030-01-01"));
    EXPECT_EQ(member.avatarURL, QUrl(QStringLiteral("https://img.zarn.example/m.png")));
}

TEST_F(UserServiceTest, LenientAndStrictMembersOfTheAnswer)
{
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","expire":"1700000000"})").vipExpireAt,
              QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // Zero, negative and non-numeric expiries all mean that there is no expiry. None of them fails
    // the whole answer.
    for (const char *noExpiry : {R"({"user_id":1,"user_name":"n","expire":0})", R"({"user_id":1,"user_name":"n","expire":-5})",
                                 R"({"user_id":1,"user_name":"n","expire":"soon"})"})
        EXPECT_EQ(infoFrom(noExpiry).vipExpireAt, std::nullopt) << noExpiry;
    // Empty texts are treated differently: an empty expiry date becomes absent, while an empty VIP
    // name on the next line stays present as an empty string.
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","vip_info":{"expire_date":""}})").vipExpireText, std::nullopt);
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","vip":""})").vipName, QString());
    // A fractional mark is cut, not rounded: 12.9 gives 12, the trial mark.
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","mark3":12.9})").vipMark, 12);

    // face_m wins when present, even when it is unusable; face_s stands in only when it is absent
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","face":{"face_s":"https://a/s"}})").avatarURL, QUrl("https://a/s"));
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","face":{"face_s":"https://a/s","face_m":""}})").avatarURL,
              std::nullopt);
    EXPECT_EQ(infoFrom(R"({"user_id":1,"user_name":"n","face":{"face_s":"https://a/s","face_m":"a b:"}})").avatarURL,
              std::nullopt);

    // The strict side: a user_id sent as a string is refused although expire may be one, and a
    // missing name, a numeric vip or a face that is not an object each fail the whole answer. Of
    // the two refusals by the service, 990009 becomes the login error, while 40101032 keeps its
    // code and message.
    const std::pair<const char *, APIError> refusals[] = {
        {R"({"state":true,"data":{"user_id":"1","user_name":"n"}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"user_id":1}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"user_id":1,"user_name":"n","vip":3}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"user_id":1,"user_name":"n","face":"x"}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"code":40101032,"message":"登录过期"})", APIError::server(40101032, "登录过期")},
    };
    for (const auto &[answer, error] : refusals) {
        // Whole answers are scripted here because infoFrom would force state to true. Nobody signs
        // in during this test, so the login error comes from the answer's code.
        script(kPassport, kBaseInfoPath, answer);
        EXPECT_EQ(failure(users().fetchUserInfo()), error) << answer;
    }
}

TEST_F(UserServiceTest, ReadsTheDrivesSpace)
{
    EXPECT_EQ(failure(users().fetchSpaceInfo()), APIError::notLoggedIn());
    signIn();
    control("POST", kPassport, QStringLiteral("/__test/account/profile"),
            {{"space", {{"total", 1099511627776LL}, {"used", 1073741824}}}});
    // The order is total, used, remaining, then the texts for total and used. Here the remainder
    // adds up: 1099511627776 - 1073741824 = 1098437885952.
    EXPECT_EQ(run(users().fetchSpaceInfo()), (SpaceInfo{1099511627776LL, 1073741824, 1098437885952LL, "1TB", "1GB"}));
    const auto sent = requestsTo(kSpacePath).back();
    EXPECT_EQ(sent.host, kWebAPI);
    EXPECT_TRUE(sent.query.isEmpty());

    // Sizes as digit strings; the free bytes as sent, whether or not they add up.
    script(kWebAPI, kSpacePath, R"({"state":true,"data":{"space_info":{
        "all_total":{"size":"100","size_format":"100B"},
        "all_remain":{"size":"7","size_format":"7B"},
        "all_use":{"size":50,"size_format":"50B"}}}})");
    EXPECT_EQ(run(users().fetchSpaceInfo()), (SpaceInfo{100, 50, 7, "100B", "50B"}));
    // Each answer leaves out one required piece: the format text of the total, the whole
    // all_remain object, or space_info itself. A partly readable answer is never returned with
    // gaps.
    for (const char *answer : {
             R"({"state":true,"data":{"space_info":{"all_total":{"size":1},"all_remain":{"size":1,"size_format":"1"},"all_use":{"size":1,"size_format":"1"}}}})",
             R"({"state":true,"data":{"space_info":{"all_total":{"size":1,"size_format":"1"},"all_use":{"size":1,"size_format":"1"}}}})",
             R"({"state":true,"data":{}})",
         }) {
        script(kWebAPI, kSpacePath, answer);
        EXPECT_EQ(failure(users().fetchSpaceInfo()), APIError::decoding("响应缺少 data 字段")) << answer;
    }
}
