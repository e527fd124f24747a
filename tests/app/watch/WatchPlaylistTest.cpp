// The player's playlist of a video entry over the stand-in: the entry's files as playlist
// entries, paging by 100 up to the page at offset 20100, and failures that keep what came.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/watch/WatchPlaylist.h"

namespace quorvel::test {
namespace {

// The answers for the paging tests are scripted, so large totals need no stored files. playlist()
// runs the whole fetch, and offsetsAsked() tells from the recorded queries which pages it asked
// for.
class WatchPlaylistTest : public ListenTest {
protected:
    // A page of `size` files out of `total`, as the service answers it.
    static QByteArray filePage(int size, qint64 total)
    {
        // The ids start at 1000 on each page, so pages repeated from one script hold the same
        // files. The totals in the tests therefore count entries, not distinct ids.
        nlohmann::json list = nlohmann::json::array();
        for (int n = 0; n < size; ++n)
            list.push_back({{"file_id", std::to_string(1000 + n)}, {"file_name", "Part " + std::to_string(n) + ".mp4"},
                            {"pick_code", "pc" + std::to_string(n)}, {"file_size", "10"}, {"play_long", 60}});
        nlohmann::json body = {{"state", true}, {"errno", 0}, {"error", ""},
                               {"data", {{"count", total}, {"list", list}}}};
        return QByteArray::fromStdString(body.dump());
    }
    static constexpr const char *kFailure = R"({"state": false, "errno": 20001, "error": "参数错误"})";
    // An empty optional means that the fetch failed before any page came; a failure after that
    // still gives a list.
    std::optional<QList<czk::MediaListItem>> playlist(qint64 multimediaId = 201)
    {
        return run(fetchWatchPlaylist(env().screenServices(), multimediaId));
    }
    QStringList offsetsAsked() const
    {
        QStringList offsets;
        for (const auto &query : queriesTo("/multimedia/relate_file"))
            offsets << query.queryItemValue("offset");
        return offsets;
    }
};

TEST_F(WatchPlaylistTest, TheEntrysFilesBecomeThePlaylistInTheirOwnOrder)
{
    const auto items = playlist();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1);
    const czk::MediaListItem &travel = items->front();
    EXPECT_FALSE(travel.fileId.isEmpty());
    EXPECT_FALSE(travel.pickCode.isEmpty());
    EXPECT_TRUE(travel.coverURL.has_value());
    EXPECT_EQ(travel.currentPlayTime, 0);
    EXPECT_FALSE(travel.isPlayedEnd);
    // The order is left to the service: the query asks for its custom sort.
    const auto query = queriesTo("/multimedia/relate_file").at(0);
    EXPECT_EQ(query.queryItemValue("multimedia_id"), "201");
    EXPECT_EQ(query.queryItemValue("o"), "custom_sort");
    EXPECT_EQ(query.queryItemValue("asc"), "0");
    EXPECT_EQ(query.queryItemValue("limit"), "100");
}

TEST_F(WatchPlaylistTest, AHugeEntryStopsAfterThePageAtOffset20100)
{
    // A count of 20500 would take 205 pages, and 210 answers are scripted. The fetch therefore
    // stops by its own bound and not because the answers run out.
    script("/multimedia/relate_file", filePage(100, 20500), 210);
    const auto items = playlist();
    ASSERT_TRUE(items.has_value());
    // Offsets 0 to 20100 in steps of 100 are 202 pages of 100 files; the last 300 are left out.
    EXPECT_EQ(items->size(), 20200);
    const QStringList offsets = offsetsAsked();
    ASSERT_EQ(offsets.size(), 202);
    EXPECT_EQ(offsets.back(), "20100");
}

TEST_F(WatchPlaylistTest, AFailurePartWayKeepsWhatCameAndAtOnceGivesNone)
{
    // Two full pages of the three that 250 files need, then a refusal for the page at offset 200.
    script("/multimedia/relate_file", filePage(100, 250), 2);
    script("/multimedia/relate_file", kFailure);
    const auto items = playlist();
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->size(), 200);
    EXPECT_EQ(offsetsAsked(), QStringList({"0", "100", "200"}));

    // Now the very first page fails. With nothing to keep, the result is no list at all, which a
    // caller can tell from an empty one.
    script("/multimedia/relate_file", kFailure);
    EXPECT_EQ(playlist(), std::nullopt);
}

} // namespace
} // namespace quorvel::test
