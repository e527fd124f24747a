// The cloud-file picker's model and window state over the stand-in's drive: which entries each
// mode keeps, the folder limit, the search (blanks, trimming, the pause, stale answers, pages
// filtered away, paging from the last eight) and the selection rules with their texts.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/ListenFilePickerState.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"

namespace quorvel::test {
namespace {

using Mode = ListenFilePickerViewModel::Mode;

// Holds one model and one window state at a time. A test gets the pair from picker(), drives the
// model through opened() and searched(), which return once the loading or searching flag has
// dropped, and reads texts and selection from state().
class ListenFilePickerTest : public ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        autoAdvanceTime();
    }
    void TearDown() override
    {
        // The state was handed a raw pointer to the model, so it goes first. Both go before the
        // base class tears down, because the model was built on the environment's services.
        m_state.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    ListenFilePickerViewModel &picker(Mode mode)
    {
        // The order matters here too: assigning m_model destroys the previous model, and a state
        // still alive would point at it. A reference kept from an earlier picker() call is
        // dangling after this, and the new pair starts with nothing selected.
        m_state.reset();
        m_model = std::make_unique<ListenFilePickerViewModel>(env().screenServices(), mode);
        m_state = std::make_unique<ListenFilePickerState>();
        m_state->setModel(m_model.get());
        return *m_model;
    }
    ListenFilePickerState &state() { return *m_state; }
    void opened(const QString &folder)
    {
        m_model->open(folder);
        // The wait ends as soon as isLoading() is false, so it depends on open() raising the flag
        // before it returns. The same holds for setSearch() and searching() below.
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    }
    void searched(const QString &text)
    {
        m_model->setSearch(text);
        EXPECT_TRUE(waitUntil([&] { return !m_model->searching(); }));
    }
    static czk::FileItem file(const QString &name, std::optional<qint64> playDuration = std::nullopt)
    {
        return pickerFile(name, playDuration);
    }
    QStringList searchValues() const
    {
        QStringList values;
        // Fully decoded, so that blanks inside a keyword compare as they were typed and not as
        // percent escapes.
        for (const auto &query : queriesTo("/files/search"))
            values << query.queryItemValue("search_value", QUrl::FullyDecoded);
        return values;
    }

    std::unique_ptr<ListenFilePickerViewModel> m_model;
    std::unique_ptr<ListenFilePickerState> m_state;
};

TEST_F(ListenFilePickerTest, EachModeKeepsFoldersAndItsOwnKindOfFile)
{
    // pickerFile() takes the text after the last dot as extension, and "Albums" has no dot, so its
    // extension becomes the whole name. Acceptance in all three modes must therefore come from
    // isFolder.
    czk::FileItem folder = file(QStringLiteral("Albums"));
    folder.isFolder = true;
    struct Case {
        czk::FileItem item;
        bool audio, image, subtitle;
    };
    const Case cases[] = {
        {folder, true, true, true},
        {file("song.MP3"), true, false, false},
        {file("cover.jpg"), false, true, false},
        {file("movie.SRT"), false, false, true},
        {file("notes.txt"), false, false, false},
        // No list names the extension; the play length makes it a video, which no mode takes.
        {file("clip.xyz", 60), false, false, false},
    };
    for (const Case &c : cases) {
        // Each picker() call replaces the model, so a mode is asked and done with before the next
        // statement builds another. The mixed-case extensions in the table check that the
        // comparison ignores case.
        EXPECT_EQ(picker(Mode::audioMulti).accepts(c.item), c.audio) << c.item.name.toStdString();
        EXPECT_EQ(picker(Mode::imageSingle).accepts(c.item), c.image) << c.item.name.toStdString();
        EXPECT_EQ(picker(Mode::subtitleSingle).accepts(c.item), c.subtitle) << c.item.name.toStdString();
    }
}

TEST_F(ListenFilePickerTest, AFolderShowsAtMostItsFirst1000Entries)
{
    const QString folder = addToDrive("0", 1, "Big", true)[0];
    // 1500 files against a limit of 1000: a model that fetched a second page would end up with
    // more than the expected size.
    addToDrive(folder, 1500, "t{n}.mp3");
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    opened(folder);
    EXPECT_EQ(m.entries().size(), 1000);
    const auto asked = queriesTo("/files");
    EXPECT_EQ(asked.back().queryItemValue("limit"), "1000");
    EXPECT_EQ(asked.back().queryItemValue("o"), "user_ptime");
    EXPECT_EQ(asked.back().queryItemValue("fc_mix"), "0");
    EXPECT_EQ(m.crumbs().size(), 1);
}

TEST_F(ListenFilePickerTest, ALeftFolderNeverReplacesTheOneShown)
{
    const QString slow = addToDrive("0", 1, "Slow", true)[0];
    const QString fast = addToDrive("0", 1, "Fast", true)[0];
    addToDrive(slow, 2, "slow{n}.mp3");
    addToDrive(fast, 3, "fast{n}.mp3");
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    service().holdAnswers("/files", std::chrono::milliseconds(500));
    m.open(slow);
    // The slow folder's request has to be on its way before the next open(). Otherwise no late
    // answer might exist and the test would prove nothing.
    EXPECT_TRUE(waitUntil([&] { return queriesTo("/files").size() == 1; }));
    opened(fast);
    EXPECT_EQ(m.entries().size(), 3);
    // 700 ms outlasts the 500 ms hold. The folders differ in size, 2 against 3, and in name
    // prefix, so a late replacement would show in either check.
    QTest::qWait(700);
    EXPECT_EQ(m.entries().size(), 3) << "the slow folder's late answer is dropped";
    EXPECT_EQ(m.entries().front().name.left(4), QStringLiteral("fast"));
}

TEST_F(ListenFilePickerTest, SearchTrimsTheKeywordAndIgnoresBlanksAndStaleAnswers)
{
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    // Three blanks start no search and send no request, yet the window shows its empty state and
    // quotes the blanks untrimmed in the text.
    m.setSearch(QStringLiteral("   "));
    settle();
    EXPECT_FALSE(m.searching());
    EXPECT_TRUE(searchValues().isEmpty());
    EXPECT_EQ(state().emptyState(), QStringLiteral("empty"));
    EXPECT_EQ(state().emptyText(), QStringLiteral("没有找到「   」相关音频"));

    searched(QStringLiteral(" Song  flac "));
    // Trimming touches the ends alone: the two blanks between the words reach the service
    // unchanged.
    EXPECT_EQ(searchValues(), QStringList({"Song  flac"}));

    // An answer for text the field no longer holds is dropped.
    service().holdAnswers("/files/search", std::chrono::milliseconds(500));
    m.setSearch(QStringLiteral("Song"));
    // "Song  flac" was the first recorded value, so a count of two means that the request for
    // "Song" has left before the field changes to "abc".
    EXPECT_TRUE(waitUntil([&] { return searchValues().size() == 2; }));
    searched(QStringLiteral("abc"));
    QTest::qWait(700);
    // The drive holds a Song.flac that the audio mode keeps, so an accepted answer for "Song"
    // would leave a hit here. An empty list shows that it was dropped.
    EXPECT_TRUE(m.searchResults().isEmpty());
    EXPECT_EQ(state().emptyText(), QStringLiteral("没有找到「abc」相关音频"));
}

TEST_F(ListenFilePickerTest, PagesFilteredAwayAreFollowedUntilOneKeepsAHit)
{
    // 250 newer text files hide the one audio file behind two pages.
    addToDrive("0", 250, "songbook{n}.txt");
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    searched(QStringLiteral("song"));
    // Pages of 100 start at 0, 100 and 200. The first two hold text files alone, the third the
    // remaining 50 and Song.flac. The hit is waited for separately, so the test doesn't rest on
    // searching() covering the follow-up pages.
    ASSERT_TRUE(waitUntil([&] { return m.searchResults().size() == 1; }));
    EXPECT_EQ(m.searchResults()[0].name, QStringLiteral("Song.flac"));
    const auto asked = queriesTo("/files/search");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].queryItemValue("offset"), "200");
    EXPECT_EQ(asked[2].queryItemValue("limit"), "100");
    EXPECT_FALSE(asked[2].hasQueryItem("type")) << "the filter is the picker's own";
    EXPECT_FALSE(m.searchBox().hasMore());
}

TEST_F(ListenFilePickerTest, OneOfTheLastEightHitsPagesOn)
{
    addToDrive("0", 150, "tune{n}.mp3");
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    searched(QStringLiteral("tune"));
    ASSERT_EQ(m.searchResults().size(), 100);
    // With 100 hits the last eight are rows 92 to 99. Row 91 is one too early and must ask for
    // nothing, while row 92 fetches the remaining 50 from offset 100.
    m.rowDidAppear(m.searchResults()[91].id);
    settle();
    EXPECT_EQ(queriesTo("/files/search").size(), 1u);
    m.rowDidAppear(m.searchResults()[92].id);
    EXPECT_TRUE(waitUntil([&] { return m.searchResults().size() == 150; }));
    EXPECT_EQ(queriesTo("/files/search")[1].queryItemValue("offset"), "100");
}

TEST_F(ListenFilePickerTest, SelectionRulesAndTheirTexts)
{
    const QString folder = addToDrive("0", 1, "Pick", true)[0];
    const QStringList songs = addToDrive(folder, 3, "s{n}.mp3");
    ListenFilePickerViewModel &m = picker(Mode::audioMulti);
    opened(folder);
    EXPECT_EQ(state().confirmTitle(), QStringLiteral("添加"));
    EXPECT_EQ(state().countText(), QString());
    for (const QString &id : songs)
        state().handleTap(id);
    EXPECT_EQ(state().confirmTitle(), QStringLiteral("添加 (3)"));
    EXPECT_EQ(state().countText(), QStringLiteral("已选 3"));
    state().toggleSelection(songs[1]);
    EXPECT_EQ(state().confirmTitle(), QStringLiteral("添加 (2)"));
    // Opening another folder keeps the selection.
    opened("0");
    EXPECT_EQ(state().chosen().size(), 2);
    EXPECT_TRUE(state().isSelected(songs[2]));
    Q_UNUSED(m);

    // Building the image picker destroys the audio model, so m must not be used from here on.
    ListenFilePickerViewModel &images = picker(Mode::imageSingle);
    const QString pictures = addToDrive("0", 1, "Pictures", true)[0];
    const QStringList shots = addToDrive(pictures, 2, "p{n}.jpg");
    opened(pictures);
    EXPECT_EQ(state().confirmTitle(), QStringLiteral("确定"));
    state().handleTap(shots[0]);
    // In single mode a second tap moves the choice to the new file, and a tap on the file already
    // chosen clears it.
    state().handleTap(shots[1]);
    EXPECT_EQ(state().chosen().size(), 1);
    EXPECT_EQ(state().chosen()[0].id, shots[1]);
    state().handleTap(shots[1]);
    EXPECT_EQ(state().selectedCount(), 0);
    EXPECT_EQ(state().countText(), QString()) << "one file: never a count";

    const QString empty = addToDrive("0", 1, "Nothing", true)[0];
    opened(empty);
    EXPECT_EQ(state().emptyState(), QStringLiteral("empty"));
    EXPECT_EQ(state().emptyText(), QStringLiteral("此目录下没有图片"));
    EXPECT_EQ(state().emptySymbol(), QStringLiteral("photo"));
    Q_UNUSED(images);
}

} // namespace
} // namespace quorvel::test
