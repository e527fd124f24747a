// The local subtitle files and the remembered subtitle choice of each video, in a real
// defaults file.
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleLocalMemory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace store = czk::LocalSubtitleStore;
namespace memory = czk::SubtitleLocalMemory;
using store::Entry;
using store::Video;

namespace {

constexpr qint64 kUser = 7;
const QString kFilm = QStringLiteral("pcfilm");

// Each test gets its own defaults file in a temporary directory, and m_writes counts the changes
// made to it.
class SubtitleStoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda is called directly on each signal, so the counter is up to date as soon as a
        // store call returns.
        QObject::connect(&m_defaults, &platform::UserDefaults::valueChanged, [this](const QString &) { ++m_writes; });
    }

    // The predicate accepts every path, so nothing is pruned and the paths used here need not
    // exist on disk.
    Video video(const QString &key = kFilm, qint64 user = kUser)
    {
        return store::prunedVideo(user, key, [](const QString &) { return true; }, m_defaults);
    }
    // Reads the stored JSON past the stores' own functions, oldest video first. A missing value or
    // a missing "order" gives an empty list, but text that is not JSON throws, so a damaged value
    // must have been replaced before this is called.
    QStringList order(const QString &defaultsKey)
    {
        const auto json = nlohmann::json::parse(m_defaults.data(defaultsKey).value_or("{}").toStdString());
        QStringList keys;
        for (const auto &key : json.value("order", nlohmann::json::array()))
            keys.append(QString::fromStdString(key.get<std::string>()));
        return keys;
    }

    // Must stay ahead of m_defaults, whose initializer asks it for the file path.
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
    int m_writes = 0;
};

Entry entry(const char *path, const char *type = "srt")
{
    return {QString::fromUtf8(path), QString::fromUtf8(type)};
}

} // namespace

TEST_F(SubtitleStoresTest, AttachSelectAndDetachLocalFiles)
{
    store::add(QStringLiteral("/s/a.srt"), QStringLiteral("srt"), kUser, kFilm, m_defaults);
    store::add(QStringLiteral("/s/b.ass"), QStringLiteral("ass"), kUser, kFilm, m_defaults);
    store::add(QStringLiteral("/s/x.srt"), QStringLiteral("srt"), kUser, QStringLiteral("other"), m_defaults);
    // Adding a path again makes no duplicate: the entry moves to the end and becomes the selected
    // one. The write also moves the film behind "other" in the order.
    store::add(QStringLiteral("/s/a.srt"), QStringLiteral("srt"), kUser, kFilm, m_defaults);
    EXPECT_EQ(video(), (Video{{entry("/s/b.ass", "ass"), entry("/s/a.srt")}, QStringLiteral("/s/a.srt")}));
    EXPECT_EQ(order(store::defaultsKey(kUser)), (QStringList{QStringLiteral("other"), kFilm}));

    // What changes nothing writes nothing.
    const int writes = m_writes;
    // Five calls without effect: the path already selected, a path not attached, clearing a video
    // that is not stored, removing a path not attached, and a read with nothing to prune.
    store::select(QStringLiteral("/s/a.srt"), kUser, kFilm, m_defaults);
    store::select(QStringLiteral("/s/none.srt"), kUser, kFilm, m_defaults);
    store::select(std::nullopt, kUser, QStringLiteral("unknown"), m_defaults);
    store::remove(QStringLiteral("/s/none.srt"), kUser, kFilm, m_defaults);
    video();
    EXPECT_EQ(m_writes, writes);

    store::select(QStringLiteral("/s/b.ass"), kUser, kFilm, m_defaults);
    EXPECT_EQ(video().selectedPath, QStringLiteral("/s/b.ass"));
    store::select(std::nullopt, kUser, kFilm, m_defaults);
    EXPECT_EQ(video().selectedPath, std::nullopt);
    const int cleared = m_writes;
    // Clearing an empty selection is no change either.
    store::select(std::nullopt, kUser, kFilm, m_defaults);
    EXPECT_EQ(m_writes, cleared);

    store::select(QStringLiteral("/s/a.srt"), kUser, kFilm, m_defaults);
    // Removing the selected file leaves nothing selected; the remaining file does not take its
    // place.
    store::remove(QStringLiteral("/s/a.srt"), kUser, kFilm, m_defaults);
    EXPECT_EQ(video(), (Video{{entry("/s/b.ass", "ass")}, std::nullopt}));
    // With its last file gone, the video leaves the order as well, so it no longer counts among
    // the stored videos.
    store::remove(QStringLiteral("/s/b.ass"), kUser, kFilm, m_defaults);
    EXPECT_EQ(video(), Video{});
    EXPECT_EQ(order(store::defaultsKey(kUser)), QStringList{QStringLiteral("other")});

    // Another user's store is apart.
    EXPECT_EQ(video(QStringLiteral("other"), kUser + 1), Video{});
    EXPECT_EQ(video(QStringLiteral("other")).entries.size(), 1);
}

TEST_F(SubtitleStoresTest, PruningDropsMissingFiles)
{
    store::add(QStringLiteral("/s/a.srt"), QStringLiteral("srt"), kUser, kFilm, m_defaults);
    store::add(QStringLiteral("/s/b.srt"), QStringLiteral("srt"), kUser, kFilm, m_defaults);
    const int writes = m_writes;
    EXPECT_EQ(video().entries.size(), 2);
    EXPECT_EQ(m_writes, writes);
    // Here b.srt counts as missing. It was added last and so was selected, which is why the
    // selection goes with it.
    const Video pruned = store::prunedVideo(kUser, kFilm, [](const QString &path) { return path.endsWith(u"a.srt"); }, m_defaults);
    EXPECT_EQ(pruned, (Video{{entry("/s/a.srt")}, std::nullopt}));
    EXPECT_EQ(video(), pruned);
    // Dropping the entry and its selection took one write, and the read just before added none.
    EXPECT_EQ(m_writes, writes + 1);
}

TEST_F(SubtitleStoresTest, TheOldestOfThreeHundredVideosGoesFirst)
{
    // Fills both stores to exactly 300 videos, so the next new one must push another out.
    for (int i = 0; i < 300; ++i) {
        store::add(QStringLiteral("/s/%1.srt").arg(i), QStringLiteral("srt"), kUser, QStringLiteral("v%1").arg(i), m_defaults);
        memory::remember(QStringLiteral("K%1").arg(i), QStringLiteral("v%1").arg(i), kUser, m_defaults);
    }
    // Written again, v0 is the most recent; v1 is now the oldest.
    store::select(std::nullopt, kUser, QStringLiteral("v0"), m_defaults);
    // The select before this is a real write because add had selected v0's file; with nothing
    // selected it would change nothing and leave v0 the oldest.
    memory::remember(QStringLiteral("K0b"), QStringLiteral("v0"), kUser, m_defaults);
    // Video 301 pushes out v1. Had the order gone by first insertion, v0 would be lost instead.
    store::add(QStringLiteral("/s/new.srt"), QStringLiteral("srt"), kUser, QStringLiteral("v300"), m_defaults);
    memory::remember(QStringLiteral("K300"), QStringLiteral("v300"), kUser, m_defaults);

    EXPECT_EQ(video(QStringLiteral("v1")), Video{});
    EXPECT_EQ(video(QStringLiteral("v0")).entries.size(), 1);
    EXPECT_EQ(video(QStringLiteral("v300")).entries.size(), 1);
    EXPECT_EQ(order(store::defaultsKey(kUser)).size(), 300);
    EXPECT_EQ(memory::rememberedKey(kUser, QStringLiteral("v1"), m_defaults), std::nullopt);
    EXPECT_EQ(memory::rememberedKey(kUser, QStringLiteral("v0"), m_defaults), QStringLiteral("K0b"));
    EXPECT_EQ(memory::rememberedKey(kUser, QStringLiteral("v2"), m_defaults), QStringLiteral("K2"));
    EXPECT_EQ(order(memory::defaultsKey(kUser)).size(), 300);
    EXPECT_EQ(order(memory::defaultsKey(kUser)).back(), QStringLiteral("v300"));
}

TEST_F(SubtitleStoresTest, RememberedChoices)
{
    memory::remember(QStringLiteral("AB12___srt"), kFilm, kUser, m_defaults);
    memory::remember(QStringLiteral("9"), QStringLiteral("other"), kUser, m_defaults);
    EXPECT_EQ(memory::rememberedKey(kUser, kFilm, m_defaults), QStringLiteral("AB12___srt"));
    EXPECT_EQ(memory::rememberedKey(kUser + 1, kFilm, m_defaults), std::nullopt);
    // Forgetting removes the film from the order too and leaves the other video's choice alone.
    memory::forget(kUser, kFilm, m_defaults);
    EXPECT_EQ(memory::rememberedKey(kUser, kFilm, m_defaults), std::nullopt);
    EXPECT_EQ(order(memory::defaultsKey(kUser)), QStringList{QStringLiteral("other")});
    const int writes = m_writes;
    // The entry is already gone, so a second call has nothing to write.
    memory::forget(kUser, kFilm, m_defaults);
    EXPECT_EQ(m_writes, writes);
}

TEST_F(SubtitleStoresTest, DamagedValuesReadAsEmptyAndAreReplaced)
{
    // Text that is not JSON, an entry whose path is a number, and an object without "order". One
    // bad part voids the whole value, so nothing is salvaged from it.
    for (const char *damaged : {"{not json", R"({"videos":{"a":{"entries":[{"path":1,"type":"srt"}]}},"order":["a"]})", R"({"videos":{}})"}) {
        SCOPED_TRACE(damaged);
        // Both values are set anew in each round, which makes the rounds independent of what the
        // previous one stored.
        m_defaults.set(store::defaultsKey(kUser), QByteArray(damaged));
        m_defaults.set(memory::defaultsKey(kUser), QByteArray(damaged));
        EXPECT_EQ(video(QStringLiteral("a")), Video{});
        EXPECT_EQ(memory::rememberedKey(kUser, QStringLiteral("a"), m_defaults), std::nullopt);
        store::add(QStringLiteral("/s/a.srt"), QStringLiteral("srt"), kUser, kFilm, m_defaults);
        memory::remember(QStringLiteral("k"), kFilm, kUser, m_defaults);
        // The order holds kFilm alone: the write started from an empty store, and "a" from the
        // damaged value is gone.
        EXPECT_EQ(order(store::defaultsKey(kUser)), QStringList{kFilm});
        EXPECT_EQ(order(memory::defaultsKey(kUser)), QStringList{kFilm});
    }
}

TEST(LocalSubtitleStore, TrackOfALocalFile)
{
    // The blank and the non-ASCII letters show that sid and title keep the path's text as it is,
    // while the address is built as a file URL.
    const czk::SubtitleTrack track = store::track(QStringLiteral("/home/u/字幕 1.ass"), QStringLiteral("ass"));
    EXPECT_EQ(track.sid, QStringLiteral("local:/home/u/字幕 1.ass"));
    EXPECT_EQ(track.title, QStringLiteral("字幕 1.ass"));
    EXPECT_EQ(track.url, QUrl::fromLocalFile(QStringLiteral("/home/u/字幕 1.ass")));
    EXPECT_EQ(track.source, czk::SubtitleTrack::Source::external);
    EXPECT_TRUE(track.isLocal());
    EXPECT_FALSE(track.isDownloadable());
}
