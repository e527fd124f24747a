// The video library's cloud-file picker: the shared picker in its video mode over the stand-in's
// drive. What it keeps, its texts, the count of the confirm button, the paging of a search whose
// first page the service filled with only part of a page of videos, and the sheet offscreen.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/ListenFilePickerState.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"

namespace quorvel::test {
namespace {

using Mode = ListenFilePickerViewModel::Mode;

// Pairs a picker model with the state that turns it into texts and handles taps. The state only
// points at the model, so a test may use either one and see the same selection and folder.
class WatchFilePickerTest : public ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        autoAdvanceTime();
        // The model needs the screen services of env(), so it is created after the base has been
        // set up.
        m_model = std::make_unique<ListenFilePickerViewModel>(env().screenServices(), Mode::videoMulti);
        m_state.setModel(m_model.get());
    }
    void TearDown() override
    {
        // The state is a member and outlives the reset of the model, so it has to let go of the
        // pointer first. Both steps come before the base takes its environment down.
        m_state.setModel(nullptr);
        m_model.reset();
        ListenTest::TearDown();
    }
    void opened(const QString &folder)
    {
        m_model->open(folder);
        // Opening a folder loads in the background; without the wait a test would read entries
        // that have not arrived yet.
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    }
    static czk::FileItem file(const QString &name, std::optional<qint64> playDuration = std::nullopt)
    {
        return pickerFile(name, playDuration);
    }

    std::unique_ptr<ListenFilePickerViewModel> m_model;
    // Declared after the model, so it is also destroyed before it.
    ListenFilePickerState m_state;
};

TEST_F(WatchFilePickerTest, KeepsFoldersAndVideosWithTheVideoTexts)
{
    czk::FileItem folder = file(QStringLiteral("Films"));
    folder.isFolder = true;
    // The extension is compared without regard to case, and a disc image counts as a video. Known
    // picture and sound extensions are turned away, while an unknown one is decided by the play
    // length.
    const std::pair<czk::FileItem, bool> cases[] = {
        {folder, true},
        {file("trip.MP4"), true},
        {file("disc.iso"), true},
        {file("photo.HEIC"), false},
        {file("song.mp3"), false},
        {file("clip.xyz"), false},
        // No list names the extension; a play length makes it a video.
        {file("clip.xyz", 60), true},
    };
    for (const auto &[item, kept] : cases)
        EXPECT_EQ(m_model->accepts(item), kept) << item.name.toStdString();

    EXPECT_TRUE(m_model->multiple());
    EXPECT_EQ(m_state.searchPlaceholder(), QStringLiteral("搜索视频"));
    // The folder is not empty on the drive: it holds two text files. The empty state therefore has
    // to follow from the entries kept, not from what the service listed.
    const QString empty = addToDrive("0", 1, "Nothing here", true)[0];
    addToDrive(empty, 2, "note{n}.txt");
    opened(empty);
    EXPECT_TRUE(m_model->entries().isEmpty());
    EXPECT_EQ(m_state.emptyState(), QStringLiteral("empty"));
    EXPECT_EQ(m_state.emptyText(), QStringLiteral("此目录下没有视频"));
    m_model->setSearch(QStringLiteral("abc"));
    EXPECT_TRUE(waitUntil([&] { return !m_model->searching(); }));
    EXPECT_EQ(m_state.emptyText(), QStringLiteral("没有找到「abc」相关视频"));
    EXPECT_EQ(m_state.emptySymbol(), QStringLiteral("music.note"));
}

TEST_F(WatchFilePickerTest, ThreeVideosFromTwoFoldersMakeTheConfirmCount)
{
    const QStringList folders = addToDrive("0", 2, "Reel {n}", true);
    const QStringList first = addToDrive(folders[0], 2, "a{n}.mkv");
    const QStringList second = addToDrive(folders[1], 1, "b{n}.mp4");
    opened(folders[0]);
    // With nothing chosen the button shows no number, not a zero.
    EXPECT_EQ(m_state.confirmTitle(), QStringLiteral("添加"));
    for (const QString &id : first)
        m_state.handleTap(id);
    // Moving to another folder must keep the choice made in the first, or the count below would be
    // 1 and not 3.
    opened(folders[1]);
    m_state.handleTap(second[0]);
    EXPECT_EQ(m_state.confirmTitle(), QStringLiteral("添加 (3)"));
    EXPECT_EQ(m_state.countText(), QStringLiteral("已选 3"));
    QStringList chosen;
    for (const czk::FileItem &item : m_state.chosen())
        chosen << item.id;
    // The chosen files come in the order of the taps, across folders: the two of the first, then
    // the one of the second.
    EXPECT_EQ(chosen, first + second);
}

TEST_F(WatchFilePickerTest, ThirtyHitsOfAFullerSearchPageOnAtTheTwentyThird)
{
    // The service found 200 names but its first page holds 30 videos: more pages remain.
    nlohmann::json page = {{"state", true}, {"count", 200}, {"offset", 0}, {"data", nlohmann::json::array()}};
    for (int n = 1; n <= 30; ++n)
        page["data"].push_back({{"fid", std::to_string(900000 + n)}, {"cid", "0"}, {"n", "reel" + std::to_string(n) + ".mp4"},
                                {"s", 1000}, {"ico", "mp4"}, {"tp", 1700000000}, {"te", "1700000000"}});
    script("/files/search", QByteArray::fromStdString(page.dump()));
    m_model->setSearch(QStringLiteral("reel"));
    ASSERT_TRUE(waitUntil([&] { return !m_model->searching(); }));
    ASSERT_EQ(m_model->searchResults().size(), 30);
    // Index 21 is the 22nd of 30 rows, one too early to load more. The 23rd, with 7 rows left
    // below it, is the first here that does.
    m_model->rowDidAppear(m_model->searchResults()[21].id);
    // Gives an unwanted request the time to show up before the requests are counted.
    settle();
    EXPECT_EQ(queriesTo("/files/search").size(), 1u);
    m_model->rowDidAppear(m_model->searchResults()[22].id);
    EXPECT_TRUE(waitUntil([&] { return queriesTo("/files/search").size() == 2u; }));
    // The next page starts after the 30 rows received.
    EXPECT_EQ(queriesTo("/files/search")[1].queryItemValue("offset"), "30");
}

TEST_F(WatchFilePickerTest, TheSheetShowsTheVideosOfAFolderAndCountsTheChosenOnes)
{
    const QString folder = addToDrive("0", 1, "Reels", true)[0];
    addToDrive(folder, 3, "reel{n}.mp4");
    addToDrive(folder, 1, "still{n}.heic");
    // Local to the test, so the sheet is gone before TearDown destroys the model whose bare
    // pointer it was given.
    ScreenHarness harness;
    harness.load(QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchFilePickerView.qml")),
                 {{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
                  {QStringLiteral("title"), QStringLiteral("添加视频文件")}});
    // The test opens no folder itself; the cells of the root turn up some time after the sheet has
    // loaded.
    ASSERT_TRUE(waitUntil([&] { return harness.item(QStringLiteral("listenPickerCell_Reels")) != nullptr; }));
    harness.click(harness.require(QStringLiteral("listenPickerCell_Reels")));
    ASSERT_TRUE(waitUntil([&] { return harness.item(QStringLiteral("listenPickerCell_reel3.mp4")) != nullptr; }));
    // Checked only after the last video's cell is there, as a missing cell would prove nothing
    // while the folder is still loading.
    EXPECT_EQ(harness.item(QStringLiteral("listenPickerCell_still1.heic")), nullptr);
    for (const char *name : {"reel1.mp4", "reel2.mp4", "reel3.mp4"})
        harness.click(harness.require(QStringLiteral("listenPickerCell_") + QString::fromUtf8(name)));
    EXPECT_EQ(ScreenHarness::accessibleName(harness.require("listenPickerConfirm")), QStringLiteral("添加 (3)"));
    harness.settle();
    harness.writeVariants(QStringLiteral("watch-picker"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
