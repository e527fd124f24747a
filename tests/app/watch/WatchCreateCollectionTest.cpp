// The sheet that creates a collection from the video library's home over the stand-in, with the
// cover picker over it, opening the new collection's page. What the creator does alike in both
// libraries is MediaCreateCollectionTest's.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/medialibrary/MediaShelfScreenFixture.h"

#include "Quorvel/features/watch/WatchDetailViewModel.h"

namespace quorvel::test {
namespace {

// The base class template supplies the harness, the shelf screen, the sheet and picker helpers and
// the lists of recorded saves and marks; this class adds a reader for labels.
class WatchCreateCollectionTest : public MediaShelfScreenTest<WatchShelfKind> {
protected:
    // Looks the item up by object name and reads its text property, so a counter is compared as
    // the user reads it.
    QString textOf(const char *name) const
    {
        return m_harness->require(QString::fromUtf8(name))->property("text").toString();
    }
};

TEST_F(WatchCreateCollectionTest, TheHomesSheetPicksACoverOverItselfAndOpensTheNewCollection)
{
    openCreateSheet("海报 {n}.jpg", "watchCreateCollection");
    // The local reference has the same name as the accessor and hides it from its own initializer
    // on, so the call has to go through this.
    WatchShelfScreen &screen = this->screen();
    QQuickItem *sheet = m_harness->require("watchCreateCollection");
    EXPECT_EQ(sheet->size(), QSizeF(500, 620));
    EXPECT_NE(named(QStringLiteral("新建合集")), nullptr);
    // With neither a title nor a cover the sheet cannot be confirmed, and there is no cover to
    // clear yet.
    EXPECT_FALSE(m_harness->require("watchCreateConfirm")->isEnabled());
    EXPECT_FALSE(m_harness->require("watchCreateClearCover")->isVisible());
    EXPECT_EQ(textOf("watchCreateTitleCounter"), QStringLiteral("0/20"));
    EXPECT_EQ(textOf("watchCreateDescriptionCounter"), QStringLiteral("0/200"));
    m_harness->writeVariants(QStringLiteral("watch-create-collection"), {}, {QStringLiteral("zh-Hans")});

    // The picker opens over the sheet at once; the first image chosen becomes the cover.
    pickCover("海报 2.jpg", [&] {
        EXPECT_NE(m_harness->item(QStringLiteral("watchFilePicker")), nullptr);
        EXPECT_NE(m_harness->item(QStringLiteral("watchCreateCollection")), nullptr) << "the sheet stays under the picker";
    });
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchFilePicker")) == nullptr; }));
    // The picker closing and the picture arriving are separate events, so each gets its own wait
    // before the clear button is checked.
    ASSERT_TRUE(waitUntil([&] { return m_harness->require("watchCreateCoverImage")->property("hasImage").toBool(); }));
    EXPECT_TRUE(m_harness->require("watchCreateClearCover")->isVisible());

    m_harness->click(m_harness->require("watchCreateTitle"));
    m_harness->type(QStringLiteral("周末电影"));
    // The counter follows the typed characters: 周末电影 is four of them, so 0/20 becomes 4/20.
    EXPECT_EQ(textOf("watchCreateTitleCounter"), QStringLiteral("4/20"));
    EXPECT_TRUE(m_harness->require("watchCreateConfirm")->isEnabled());
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("watch-create-collection-cover"), {}, {QStringLiteral("zh-Hans")});

    // Return is pressed while the title field still has the focus from the click and confirms the
    // sheet without a click on the button.
    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) == nullptr; }));
    EXPECT_FALSE(screen.showCreate());
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves().front().value("title"), QStringLiteral("周末电影"));
    EXPECT_FALSE(saves().front().value("cover").isEmpty());
    ASSERT_EQ(marks().size(), 1u);
    ASSERT_NE(screen.detailModel(), nullptr);
    // The recorded value is text, so the page's numeric id is converted before comparing; equality
    // shows that the page opened belongs to the collection just marked.
    EXPECT_EQ(QString::number(screen.detailModel()->multimediaId()), marks().front().value("multimedia_id"));

    // Cancelling sends nothing; turning the create off elsewhere closes the sheet.
    screen.closeDetail();
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("home"); }));
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCancel")) != nullptr; }));
    m_harness->click(m_harness->require("watchCreateCancel"));
    // The flag and the sheet item are both awaited: cancelling must reset the screen's state as
    // well as remove the sheet, or the next setShowCreate(true) would change nothing.
    EXPECT_TRUE(waitUntil([&] { return !screen.showCreate() && !m_harness->item(QStringLiteral("watchCreateCollection")); }));
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) != nullptr; }));
    screen.setShowCreate(false);
    EXPECT_TRUE(waitUntil([&] { return !m_harness->item(QStringLiteral("watchCreateCollection")); }));
    // Still the one save from the first half, so neither way of closing the sheet sent another.
    EXPECT_EQ(saves().size(), 1u);
}

} // namespace
} // namespace quorvel::test
