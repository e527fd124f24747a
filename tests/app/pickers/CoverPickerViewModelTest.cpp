// The cover picker's model over the stand-in service with its search pause on a manual clock:
// folders and images only, the sort keys, the image search and its paging.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/components/pickers/CoverPickerViewModel.h"

#include <QTest>

using quorvel::CoverPickerViewModel;
using quorvel::test::waitUntil;
using namespace filetest;
using Key = CoverPickerViewModel::SortKey;

// Runs the cover picker's model without a view and checks both its state and the requests logged
// by the service. Listings and searches answer asynchronously, so a test starts one, waits for the
// loading or searching flag to drop, and then reads entries, path or results. Searches also wait
// for a pause on a manual clock, which moves only when a test advances it. Some tests script an
// answer first, to get a page or an error the drive's own data wouldn't give.
class CoverPickerViewModelTest : public FileServiceTest {
protected:
    // The model gets the fixture's clock, so advancing m_pause moves the model's search pause.
    std::unique_ptr<CoverPickerViewModel> makeModel()
    {
        return std::make_unique<CoverPickerViewModel>(CoverPickerViewModel::Dependencies{m_client.get(), m_pause});
    }
    // Call this right after open or a sort change: the loading flag must already be up, or the
    // wait ends at once.
    void waitForListing(CoverPickerViewModel &model)
    {
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }
    // Lets the pause run out and then waits for the answer. The search text must be set
    // beforehand, since the pause counts from there.
    void searchNow(CoverPickerViewModel &model)
    {
        m_pause->advance(quorvel::PickerSearch::kPause);
        ASSERT_TRUE(waitUntil([&] { return !model.searchBox().searching(); }));
    }
    std::vector<quorvel::test::LoggedRequest> searches() const { return requests("/files/search"); }

    std::shared_ptr<platform::ManualClock> m_pause = std::make_shared<platform::ManualClock>();
};

TEST_F(CoverPickerViewModelTest, KeepsFoldersAndImagesOfTheFolderShown)
{
    auto model = makeModel();
    model->open("0");
    waitForListing(*model);
    QStringList names;
    for (const auto &item : model->entries())
        names << item.name;
    EXPECT_TRUE(names.contains("Photos"));
    EXPECT_FALSE(names.contains("readme.txt"));
    EXPECT_FALSE(names.contains("照片备份.zip"));

    model->open(kPhotos);
    waitForListing(*model);
    ASSERT_EQ(model->entries().size(), 3) << "jpg and HEIC alike";
    EXPECT_EQ(model->path().last().id, kPhotos);
    // The latest listing shows the defaults: by time, newest first, at most 1000 entries.
    const auto query = queryOf(requests("/files").back());
    EXPECT_EQ(item(query, "o"), "user_ptime");
    EXPECT_EQ(item(query, "asc"), "0");
    EXPECT_EQ(item(query, "limit"), "1000");
}

TEST_F(CoverPickerViewModelTest, SortKeysMapToTheListingAndTheSameKeyReloads)
{
    const struct {
        Key key;
        const char *field;
        const char *asc;
    } cases[] = {
        {Key::nameAsc, "file_name", "1"}, {Key::dateNew, "user_ptime", "0"}, {Key::sizeBig, "file_size", "0"},
        {Key::nameDesc, "file_name", "0"}, {Key::dateOld, "user_ptime", "1"}, {Key::sizeSmall, "file_size", "1"},
    };
    auto model = makeModel();
    for (const auto &c : cases) {
        // Counted afresh for each key, so that one sort change is shown to cause exactly one
        // listing.
        const auto before = requests("/files").size();
        model->setSort(c.key);
        waitForListing(*model);
        ASSERT_EQ(requests("/files").size(), before + 1);
        const auto query = queryOf(requests("/files").back());
        EXPECT_EQ(item(query, "o"), c.field);
        EXPECT_EQ(item(query, "asc"), c.asc);
    }
    // Six keys and this repeat make seven listings in all, which also shows that making the model
    // lists nothing by itself.
    model->setSort(Key::sizeSmall);
    waitForListing(*model);
    EXPECT_EQ(requests("/files").size(), 7u) << "choosing the key already set lists again";
    EXPECT_TRUE(model->hasCustomSort());
}

TEST_F(CoverPickerViewModelTest, ASortIndexOutsideThePanelChangesNothing)
{
    auto model = makeModel();
    model->setSort(Key::nameAsc);
    waitForListing(*model);
    const auto before = requests("/files").size();
    // The six keys have the indices 0 to 5, so these are the nearest values outside on either
    // side.
    for (int index : {-1, 6})
        model->setSortIndex(index);
    EXPECT_EQ(model->sort(), Key::nameAsc);
    EXPECT_EQ(requests("/files").size(), before) << "nothing is listed again";
}

TEST_F(CoverPickerViewModelTest, ABigFolderShowsItsFirstThousandEntries)
{
    const QString big = run(m_files->createFolder("0", "封面 Covers"));
    // 1200 images and 300 texts make 1500 entries, more than the 1000 one listing asks for. The
    // name prefixes decide which kind comes first.
    addChildren(big, 1200, "a{n}.jpg", true);
    addChildren(big, 300, "z{n}.txt", true);
    auto model = makeModel();
    model->setSort(Key::nameAsc);
    model->open(big);
    waitForListing(*model);
    // Ascending, the first 1000 entries are all "a" images, so none is dropped.
    EXPECT_EQ(model->entries().size(), 1000);
    model->setSort(Key::nameDesc);
    waitForListing(*model);
    // The limit applies before the filter: the 1000 entries listed are 300 texts and 700 images,
    // and the texts aren't made up for by further images.
    EXPECT_EQ(model->entries().size(), 700) << "the 300 text files come first and are left out";
}

TEST_F(CoverPickerViewModelTest, TypingAndErasingWithinThePauseSearchesNothing)
{
    auto model = makeModel();
    for (const char *text : {"I", "IM", "IMG", "IM", "I", ""}) {
        // Six edits 0.04 s apart take 0.24 s in all, and the last one leaves the text empty.
        model->setSearch(text);
        m_pause->advance(0.04);
    }
    EXPECT_FALSE(model->searchBox().searching());
    m_pause->advance(1);
    // A request that must not happen can't be waited for, so real time is given for a stray one to
    // reach the log.
    QTest::qWait(50);
    EXPECT_TRUE(searches().empty());
    EXPECT_TRUE(model->searchBox().results().isEmpty());

    model->setSearch("IMG");
    searchNow(*model);
    ASSERT_EQ(searches().size(), 1u);
    EXPECT_EQ(item(queryOf(searches()[0]), "type"), "2");
    EXPECT_EQ(model->searchBox().results().size(), 3);
}

TEST_F(CoverPickerViewModelTest, PagesWithoutImagesStillMoveThePagingOn)
{
    QByteArray entries;
    for (int n = 1; n <= 100; ++n) {
        // The first arg call fills both %1 places and the second fills %2, so n = 1 gives
        // note1.txt with fid 800001 and pc p1.
        entries += (n > 1 ? "," : "") + QStringLiteral(R"({"n":"note%1.txt","fid":"%2","cid":"0","s":1,"sha":"","pc":"p%1","ico":"txt","te":"1","tp":1,"tu":"1"})")
                                              .arg(n)
                                              .arg(800000 + n)
                                              .toUtf8();
    }
    script("/files/search", R"({"state":true,"count":300,"offset":0,"page_size":"100","data":[)" + entries + "]}");
    auto model = makeModel();
    model->setSearch("note");
    searchNow(*model);
    const auto &search = model->searchBox();
    EXPECT_TRUE(search.results().isEmpty());
    // The offset counts the entries answered, not those kept: 100 texts yield no result but move
    // it to 100, and with a count of 300 there is more to load.
    EXPECT_EQ(search.offset(), 100);
    EXPECT_TRUE(search.hasMore());

    // The count still says 300, so it is the empty page alone that ends the paging.
    script("/files/search", R"({"state":true,"count":300,"offset":100,"page_size":"100","data":[]})");
    model->searchBox().loadMore();
    ASSERT_TRUE(waitUntil([&] { return !search.loadingMore(); }));
    EXPECT_EQ(item(queryOf(searches()[1]), "offset"), "100");
    EXPECT_FALSE(search.hasMore()) << "an empty page ends paging";

    // The clock isn't advanced here, so the restarted search goes out without a pause.
    model->setSort(Key::nameAsc);
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 3 && !search.searching(); }));
    EXPECT_EQ(item(queryOf(searches()[2]), "offset"), "0") << "a sort during a search starts it over";
}

TEST_F(CoverPickerViewModelTest, AFailedListingKeepsWhatWasShown)
{
    auto model = makeModel();
    model->open(kPhotos);
    waitForListing(*model);
    // Scripted after Photos has loaded, so the failure hits only the second open.
    script("/files", R"({"state":false,"errno":90008,"code":90008,"error":"目录不存在","message":"目录不存在"})");
    model->open(kDocuments);
    waitForListing(*model);
    EXPECT_EQ(model->errorMessage(), "目录不存在");
    EXPECT_EQ(model->entries().size(), 3);
    // Path and entries stay together: a folder that couldn't be listed doesn't become the current
    // one.
    EXPECT_EQ(model->path().last().id, kPhotos);
    model->clearError();
    EXPECT_FALSE(model->errorMessage());
}
