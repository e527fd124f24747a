/*
 * Checks how an account's membership mark and space figures become predicates and prompts, and
 * which upload errors raise a prompt. The fixture tests start from a stored session and change the
 * service's answers as they go; a changed mark takes effect once the user information is
 * refreshed. spaceGuide() hands its prompt back to the caller, whereas a failed upload publishes
 * one on the environment, where it stays until dismissed. That second route depends on the error
 * test in the middle, which needs both a service error and a message about space.
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/membership/InsufficientSpaceError.h"

namespace quorvel::test {
namespace {

class MembershipTest : public AppEnvironmentTest {
protected:
    void signedIn()
    {
        // The session must be stored before the environment is built, which then starts signed in.
        // No profile is fetched here, and the first check of the predicates relies on that.
        storeSession();
        makeEnvironment();
    }
};

TEST_F(MembershipTest, PredicatesFollowTheMembershipMark)
{
    struct Case {
        qint64 mark;
        bool vip, monthly, annual, longTerm;
    };
    // The numbers are not a scale: 12 and 11 rank below 1. 777 lies between 1 and 1023 and shares
    // the lowest bit with 1, yet grants nothing, so neither a "greater than" test nor a bit test
    // would pass this table.
    const Case cases[] = {
        {0, false, false, false, false},       {12, true, false, false, false},
        {11, true, false, false, false},       {1, true, true, false, false},
        {1023, true, true, true, false},       {10239, true, true, true, false},
        {1048575, true, true, true, true},     {777, false, false, false, false},
    };
    signedIn();
    EXPECT_FALSE(env().screenServices().account.isVIP()) << "no user information: every predicate is false";
    for (const Case &c : cases) {
        // The rows share the same checks, so the mark is added to a failure's message to tell
        // which row it was.
        SCOPED_TRACE(c.mark);
        setProfile(c.mark);
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
        EXPECT_EQ(env().screenServices().account.isVIP(), c.vip);
        EXPECT_EQ(env().screenServices().account.isMonthlyVIPOrAbove(), c.monthly);
        EXPECT_EQ(env().screenServices().account.isAnnualVIPOrAbove(), c.annual);
        EXPECT_EQ(env().screenServices().account.isLongTermVIP(), c.longTerm);
    }
}

TEST_F(MembershipTest, TheSpaceGuideAsksOnlyWhenTheKnownSpaceDoesNotCover)
{
    signedIn();
    EXPECT_FALSE(run(env().screenServices().membership.spaceGuide(0)));
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/index_info")).empty()) << "0 bytes asks nothing";

    // 1000 bytes less 400 used leaves 600. No figures are held yet, so the first question costs a
    // request; 500 is then covered by the known 600.
    setProfile(1, std::pair<qint64, qint64>{1000, 400});
    EXPECT_FALSE(run(env().screenServices().membership.spaceGuide(600))) << "remaining bytes equal to the upload give no prompt";
    EXPECT_EQ(requestsTo(QStringLiteral("/files/index_info")).size(), 1u);
    EXPECT_EQ(env().screenServices().account.spaceInfo()->remainBytes, 600);
    EXPECT_FALSE(run(env().screenServices().membership.spaceGuide(500)));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/index_info")).size(), 1u) << "known space that covers asks nothing";

    // One byte more than the 600 remaining is enough for a prompt.
    const auto prompt = run(env().screenServices().membership.spaceGuide(601));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, QStringLiteral("剩余空间不足"));
    EXPECT_EQ(prompt->desc, QStringLiteral("升级VIP获得赠送空间或购买扩容空间"));
    EXPECT_EQ(prompt->primary, MembershipGuideAction::upgradeVIP());
    EXPECT_EQ(prompt->secondary, (MembershipGuideAction{QStringLiteral("扩容空间"), QStringLiteral("space")}));
    EXPECT_TRUE(env().screenServices().account.userInfo()) << "the profile is fetched for the prompt's wording";
    EXPECT_FALSE(env().membershipGuide()) << "the guide does not publish the prompt itself";

    setProfile(1048575, std::pair<qint64, qint64>{1000, 1000});
    // The profile fetched for the first prompt is still held, so the new mark needs a refresh. A
    // long-term member has no level to upgrade to: buying space moves up to the primary action and
    // the secondary one is empty.
    run(env().screenServices().account.refreshUserInfo());
    const auto longTerm = run(env().screenServices().membership.spaceGuide(601));
    ASSERT_TRUE(longTerm);
    EXPECT_EQ(longTerm->desc, QStringLiteral("请购买扩容空间"));
    EXPECT_EQ(longTerm->primary, (MembershipGuideAction{QStringLiteral("扩容空间"), QStringLiteral("space")}));
    EXPECT_FALSE(longTerm->secondary);
    EXPECT_NE(longTerm->id, prompt->id);
}

TEST_F(MembershipTest, WithoutAnySpaceFiguresNoPromptIsGiven)
{
    signedIn();
    // The request for the figures fails, and unknown space does not hold an upload back.
    script(QStringLiteral("/files/index_info"), R"({"state":false,"errno":500,"error":"busy"})");
    EXPECT_FALSE(run(env().screenServices().membership.spaceGuide(1'000'000)));
    EXPECT_FALSE(env().screenServices().account.spaceInfo());
}

TEST(InsufficientSpaceError, OnlyServiceErrorsAboutSpace)
{
    // Either word in the message is enough, 空间 (space) or 容量 (capacity).
    EXPECT_TRUE(isInsufficientSpaceError(czk::APIError::server(1, QStringLiteral("剩余空间不足"))));
    EXPECT_TRUE(isInsufficientSpaceError(czk::APIError::server(1, QStringLiteral("超出容量上限"))));
    EXPECT_FALSE(isInsufficientSpaceError(czk::APIError::server(1, QStringLiteral("文件不存在"))));
    // HTTP 507 means insufficient storage, but the status alone does not count. The next two lines
    // carry the right word in the wrong kind of error.
    EXPECT_FALSE(isInsufficientSpaceError(czk::APIError::http(507)));
    EXPECT_FALSE(isInsufficientSpaceError(czk::APIError::network(QStringLiteral("空间"))));
    EXPECT_FALSE(isInsufficientSpaceError(std::runtime_error("空间")));
}

TEST_F(MembershipTest, UploadFailuresForSpaceShowOnePromptPerQuietSpell)
{
    signedIn();
    const auto fail = [&](const QString &message) {
        // The task is left empty because the decision rests on the error.
        env().uploadEngine().onFailed(czk::UploadTaskState{},
                                      std::make_exception_ptr(czk::APIError::server(1, message)));
    };
    advance(10);
    fail(QStringLiteral("空间不足"));
    ASSERT_TRUE(env().membershipGuide());
    const QUuid first = env().membershipGuide()->id;
    advance(1);
    fail(QStringLiteral("空间不足"));
    EXPECT_EQ(env().membershipGuide()->id, first) << "a prompt on screen stays";
    env().screenServices().membership.dismissMembershipGuide();
    fail(QStringLiteral("容量不足"));
    EXPECT_FALSE(env().membershipGuide()) << "within 3 s of the last one nothing shows";
    // The clock now stands 3.5 s after the prompt that was shown and 2.5 s after the suppressed
    // failure. The next space failure does show, so a suppressed one does not restart the 3 s.
    advance(2.5);
    fail(QStringLiteral("网络错误"));
    EXPECT_FALSE(env().membershipGuide()) << "other failures are the transfer screens'";
    fail(QStringLiteral("容量不足"));
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_NE(env().membershipGuide()->id, first);

    env().screenServices().membership.dismissMembershipGuide();
    EXPECT_FALSE(env().screenServices().membership.presentSpaceGuideIfNeeded(czk::APIError::http(507)));
    // No time has passed since the last prompt, so the throttled route would stay silent here.
    EXPECT_TRUE(env().screenServices().membership.presentSpaceGuideIfNeeded(czk::APIError::server(1, QStringLiteral("空间"))));
    EXPECT_TRUE(env().membershipGuide()) << "the unthrottled form shows at once";
}

} // namespace
} // namespace quorvel::test
