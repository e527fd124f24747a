// The sheet that creates a playlist from the Listen home over the stand-in, with the cover picker
// over it, opening the new playlist's page. What the creator does alike in both libraries is
// MediaCreateCollectionTest's.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaShelfScreenFixture.h"

#include "Quorvel/features/listen/ListenDetailViewModel.h"

namespace quorvel::test {
namespace {

class ListenCreatePlaylistTest : public MediaShelfScreenTest<ListenShelfKind> {};

// One sheet is followed from opening to the new page, then a second is cancelled. Each step starts
// from the state the one before it left, so their order matters.
TEST_F(ListenCreatePlaylistTest, TheHomesSheetPicksACoverOverItselfAndOpensTheNewPlaylist)
{
    openCreateSheet("封面 {n}.jpg", "listenCreatePlaylist");
    // The local variable hides the method of the same name even in its own initializer, hence the
    // "this->".
    ListenShelfScreen &screen = this->screen();
    // Before a title is typed or a cover picked, the sheet can neither be confirmed nor have a
    // cover cleared.
    EXPECT_FALSE(m_harness->require("listenCreateConfirm")->isEnabled());
    EXPECT_FALSE(m_harness->require("listenCreateClearCover")->isVisible());
    m_harness->writeVariants(QStringLiteral("listen-create-playlist"), {}, {QStringLiteral("zh-Hans")});

    // The picker opens over the sheet at once; the first image chosen becomes the cover.
    pickCover("封面 2.jpg", [&] {
        EXPECT_NE(m_harness->item(QStringLiteral("listenCreatePlaylist")), nullptr) << "the sheet stays under the picker";
    });
    // The picker's going and the image's arrival are waited for separately, as one does not prove
    // the other.
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenFilePicker")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return m_harness->require("listenCreateCoverImage")->property("hasImage").toBool(); }));
    EXPECT_TRUE(m_harness->require("listenCreateClearCover")->isVisible());

    m_harness->click(m_harness->require("listenCreateTitle"));
    // Twenty-one characters are typed; the last, 多, is not taken, so the counter stops at 20/20.
    m_harness->type(QStringLiteral("一二三四五六七八九十一二三四五六七八九十多"));
    EXPECT_EQ(m_harness->require("listenCreateTitle")->property("text").toString(),
              QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
    EXPECT_EQ(m_harness->require("listenCreateTitleCounter")->property("text").toString(), QStringLiteral("20/20"));
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("listen-create-playlist-cover"), {}, {QStringLiteral("zh-Hans")});

    // Return confirms from the title field, which has held the focus since the click.
    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreatePlaylist")) == nullptr; }));
    // An assertion rather than an expectation, since front() below needs a save to be there.
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_FALSE(saves().front().value("cover").isEmpty());
    EXPECT_FALSE(screen.showCreate());
    ListenDetailViewModel *detail = screen.detailModel();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isCollection());
    // The title is waited for, as it may come after the page is open. It is the shortened one of
    // 20 characters.
    EXPECT_TRUE(waitUntil([&] { return detail->title() == QStringLiteral("一二三四五六七八九十一二三四五六七八九十"); }));

    // Cancelling sends nothing.
    m_harness->click(m_harness->require("listenDetailBack"));
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("home"); }));
    // The second sheet is opened through the screen's own flag, and cancelling must both lower
    // that flag and remove the item.
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreateCancel")) != nullptr; }));
    m_harness->click(m_harness->require("listenCreateCancel"));
    EXPECT_TRUE(waitUntil([&] { return !screen.showCreate() && !m_harness->item(QStringLiteral("listenCreatePlaylist")); }));
    // Still the one save from before, so the cancelled sheet added none.
    EXPECT_EQ(saves().size(), 1u);
}

} // namespace
} // namespace quorvel::test
