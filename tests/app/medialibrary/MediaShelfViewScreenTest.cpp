// Either library's home offscreen over the stand-in's library, where both do the same: the empty
// and the failed home, and a failed add said once the choice sheet has gone.
#include "tests/app/medialibrary/MediaShelfScreenFixture.h"

namespace quorvel::test {
namespace {

template<typename Kind>
class MediaShelfViewScreenTest : public MediaShelfScreenTest<Kind> {};

using Kinds = ::testing::Types<ListenShelfKind, WatchShelfKind>;
TYPED_TEST_SUITE(MediaShelfViewScreenTest, Kinds, MediaShelfKindName);

TYPED_TEST(MediaShelfViewScreenTest, AnEmptyLibraryAndAFailedFirstLoad)
{
    this->fillLibrary({{"clear", true}});
    this->show();
    EXPECT_TRUE(this->shown(this->part("EmptyState")));
    EXPECT_TRUE(this->screen().shownSections().isEmpty());
    this->variants(this->pngName("-home-empty"));
    this->m_harness.reset();
    this->script(TypeParam::recentPath, R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    this->show();
    EXPECT_TRUE(this->shown(this->part("ShelvesError")));
    EXPECT_EQ(this->m_harness->require("listenErrorText")->property("text").toString(), QStringLiteral("服务繁忙"));
    this->variants(this->pngName("-home-failed"));
    this->m_harness->click(this->named(QStringLiteral("重试")));
    EXPECT_TRUE(this->waitUntil([&] { return this->screen().shelvesState() == QStringLiteral("shelves"); }));
    this->m_harness->takeWarnings(); // the client's log line of the refused call
}

TYPED_TEST(MediaShelfViewScreenTest, AFailedAddSaysSoOnceTheChoiceSheetHasGone)
{
    const QString file = QStringLiteral("a1") + QString::fromUtf8(TypeParam::fileExtension);
    const QString folder = this->addToDrive("0", 1, "Adds", true)[0];
    this->addToDrive(folder, 2, QStringLiteral("a{n}") + QString::fromUtf8(TypeParam::fileExtension));
    this->show();
    this->pickOneFile(QStringLiteral("Adds"), file);
    EXPECT_TRUE(this->waitUntil([&] { return this->shown(this->part("AddModeSheet")); }));
    this->script("/multimedia/relate_file", R"({"state": false, "errno": 20001, "error": "文件不存在"})");
    this->m_harness->click(this->named(QStringLiteral("确定")));
    EXPECT_TRUE(this->waitUntil([&] { return this->named(QStringLiteral("操作失败")) != nullptr; }));
    EXPECT_FALSE(this->shown(this->part("AddModeSheet")));
    EXPECT_NE(this->named(QStringLiteral("文件不存在")), nullptr);
    this->m_harness->key(Qt::Key_Return);
    this->m_harness->takeWarnings(); // the client's log line of the refused call
}

// In English at the largest text size the four shelves run past the home's height: Tab goes
// shelf by shelf down to the last one, and the home scrolls so that each control it reaches is
// in sight (the lower shelves' cards and links were focused under the window's foot).
TYPED_TEST(MediaShelfViewScreenTest, TabScrollsTheShelvesToTheControlItReaches)
{
    this->fillLibrary({{"count", 3}, {"pattern", "Entry {n}"}, {"duration", 205}, {"visited", true}});
    this->show();
    ASSERT_EQ(this->screen().shownSections(), QStringList({"recent", "collection", "added", "unlistened"}));
    ScreenHarness &h = *this->m_harness;
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    h.require(this->part("ShelfMore_recent"))->forceActiveFocus();
    EXPECT_EQ(h.focusOutOfSight(h.require(this->part("ShelvesScroll")), h.require(this->part("ShelfMore_unlistened")), 80),
              QStringList());
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
}

} // namespace
} // namespace quorvel::test
