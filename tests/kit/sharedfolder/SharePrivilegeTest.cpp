// The text and mask rules of a member's privileges, and the review states of shared files.
#include "CoreZarnKit/sharedfolder/ShareRecords.h"

#include <gtest/gtest.h>

using czk::SharePrivilege;

namespace {

// Each part between commas is trimmed and read as a whole signed number, and the numbers are
// joined bit by bit. A part that doesn't parse, such as "a", "2x" or "- 2", adds nothing and
// doesn't spoil its neighbours. A number is a mask and not a bit index, so "3" sets bits 1 and 2,
// and "-1" sets all of them.
TEST(SharePrivilegeTest, ReadsTheServiceText)
{
    const struct {
        std::optional<QString> text;
        qint64 mask;
    } cases[] = {
        {QStringLiteral(" 2 , 4"), 2 | 4},
        {QStringLiteral("1,,8"), 1 | 8},
        {QStringLiteral("a,2"), 2},
        {QStringLiteral("-1"), -1},
        {QStringLiteral("+8,\t16\t"), 8 | 16},
        {QStringLiteral("+-1,- 2,2x"), 0},
        {QStringLiteral("3"), 3},
        {QString(), 0},
        {std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(SharePrivilege::fromCommaSeparated(c.text).rawValue(), c.mask);
    }
}

// Reading keeps bits that have no name, but writing drops them: 31 is 1+2+4+8+16 and comes out
// without the 16. A mask read from text and written back can therefore be shorter than it was.
TEST(SharePrivilegeTest, WritesOnlyTheNamedBitsAscending)
{
    EXPECT_EQ(SharePrivilege(31).commaSeparated(), QStringLiteral("1,2,4,8"));
    EXPECT_EQ(SharePrivilege({SharePrivilege::copy, SharePrivilege::base, SharePrivilege::download}).commaSeparated(),
              QStringLiteral("1,4,8"));
    EXPECT_EQ(SharePrivilege(16).commaSeparated(), QString());
    EXPECT_EQ(SharePrivilege().commaSeparated(), QString());
}

// The effective set never holds base. Copy brings download with it only when base is absent: a
// stored copy alone grants both, while base with copy grants just copy.
TEST(SharePrivilegeTest, EffectiveGrants)
{
    using P = SharePrivilege;
    const struct {
        P stored;
        P effective;
    } cases[] = {
        {P{P::base, P::upload, P::download, P::copy}, P{P::upload, P::download, P::copy}},
        {P{P::copy}, P{P::copy, P::download}},
        {P{P::base, P::copy}, P{P::copy}},
        {P{P::upload}, P{P::upload}},
        {P(), P()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.rawValue());
        EXPECT_EQ(c.stored.effective(), c.effective);
    }
}

TEST(SharePrivilegeTest, SetAlgebra)
{
    SharePrivilege p{SharePrivilege::upload};
    EXPECT_TRUE(p.insert(SharePrivilege::copy));
    // insert reports whether anything was added, so the second call with the same bit is false.
    EXPECT_FALSE(p.insert(SharePrivilege::copy));
    // Removing bits the set doesn't hold gives nullopt, not an empty set.
    EXPECT_EQ(p.remove(SharePrivilege::download), std::nullopt);
    // The result is the overlap and not the argument: p holds upload and copy, so only copy comes
    // back.
    EXPECT_EQ(p.remove(SharePrivilege::copy | SharePrivilege::download), SharePrivilege(SharePrivilege::copy));
    EXPECT_EQ(SharePrivilege(6).subtracting(SharePrivilege(2)), SharePrivilege(4));
    // 6 is 110 and 3 is 011 in binary; the bits found in just one of them are 101, which is 5.
    EXPECT_EQ(SharePrivilege(6).symmetricDifference(SharePrivilege(3)), SharePrivilege(5));
    EXPECT_TRUE(SharePrivilege(7).contains(SharePrivilege::upload | SharePrivilege::download));
}

// Raw values must match exactly, case included, and an unknown one gives nullopt instead of a
// default kind or role.
TEST(ShareRecordsTest, RawValues)
{
    EXPECT_EQ(czk::familyShareKindFromRaw(QStringLiteral("others")), czk::FamilyShareKind::others);
    EXPECT_EQ(czk::familyShareKindFromRaw(QStringLiteral("Others")), std::nullopt);
    EXPECT_EQ(czk::familyShareKindFromRaw(QString()), std::nullopt);
    EXPECT_EQ(czk::shareMemberRoleFromRaw(1), czk::ShareMemberRole::creator);
    EXPECT_EQ(czk::shareMemberRoleFromRaw(2), czk::ShareMemberRole::member);
    EXPECT_EQ(czk::shareMemberRoleFromRaw(0), std::nullopt);
    EXPECT_EQ(czk::shareMemberRoleFromRaw(3), std::nullopt);
}

// Both 9 and 10 mean a violation, and isViolation has to agree with reviewStatus in every row. The
// values 0 and 1 carry no review state at all.
TEST(ShareRecordsTest, ReviewStatus)
{
    using S = czk::ShareFileReviewStatus;
    const struct {
        qint64 fvs;
        std::optional<S> status;
        bool violation;
    } cases[] = {{10, S::violation, true}, {9, S::violation, true}, {-11, S::reviewing, false},
                 {-1, S::processing, false}, {0, std::nullopt, false}, {1, std::nullopt, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fvs);
        czk::ShareDetailFile file;
        file.fvs = c.fvs;
        EXPECT_EQ(file.reviewStatus(), c.status);
        EXPECT_EQ(file.isViolation(), c.violation);
    }
}

} // namespace
