// The stand-in's entries for the video detail page, read through WatchService as the page
// reads them: what its tests rely on (counts, the full entry's fields, the daily cover count).
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

#include <QJsonDocument>
#include <QJsonObject>

using czk::ListenFileSort;
using czk::WatchService;

namespace {

class WatchDetailEntriesTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The next line dereferences m_client, which belongs to the base fixture, so the base is
        // set up first.
        FileServiceTest::SetUp();
        m_watch = std::make_unique<WatchService>(*m_client);
    }

    QJsonObject makeEntries(const QByteArray &body) const
    {
        return QJsonDocument::fromJson(service().testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                             QStringLiteral("/__test/multimedia/watch_detail"), body))
            .object();
    }

    // Every file of the entry, 100 a page as the detail page reads them.
    QList<czk::WatchFile> allFiles(qint64 id)
    {
        QList<czk::WatchFile> files;
        // An entry of 250 files takes offsets 0, 100 and 200 and stops when 250 files are held.
        // The check for an empty page ends the loop for an entry without files, and also if
        // totalCount promises more than the pages deliver.
        for (qint64 offset = 0;; offset += 100) {
            const czk::WatchFilePage page = run(m_watch->fetchFiles(id, ListenFileSort::custom, true, offset, 100));
            files += page.files;
            if (page.files.isEmpty() || files.size() >= page.totalCount)
                return files;
        }
    }

    std::unique_ptr<WatchService> m_watch;
};

} // namespace

TEST_F(WatchDetailEntriesTest, SizedEntriesHoldTheirFilesAndCountTodaysCovers)
{
    // Four covers are counted as made today before the test asks for one, so the first request
    // below brings the day's count to 5.
    const QJsonObject made = makeEntries(R"({"full": false, "cover_count": 4})");
    EXPECT_FALSE(made.contains(QStringLiteral("full")));
    const QJsonObject sizes = made.value(QStringLiteral("sizes")).toObject();
    // With pages of 100, the counts up to 51 fit one page, 120 needs two and 250 needs three.
    for (const int count : {0, 1, 50, 51, 120, 250}) {
        // A size missing from the reply reads as 0, and the assertion below stops the test before
        // it is used as an id.
        const qint64 id = sizes.value(QString::number(count)).toInteger();
        ASSERT_GT(id, 0) << count;
        const QList<czk::WatchFile> files = allFiles(id);
        ASSERT_EQ(files.size(), count);
        if (count == 0)
            continue;
        // Custom order as laid out: k × 30 s, definitions 1 to 5 in turn, every file with a cover.
        EXPECT_EQ(files.first().fileName, count == 1 ? QStringLiteral("a.mp4") : QStringLiteral("%1-001.mp4").arg(count));
        EXPECT_EQ(files.last().playLong, 30 * count);
        // The definition cycles with the file's position: file 51 gives 1 + 50 % 5 = 1, file 120
        // gives 1 + 119 % 5 = 5.
        EXPECT_EQ(files.last().videoDefinition, 1 + (count - 1) % 5);
        EXPECT_TRUE(std::all_of(files.begin(), files.end(),
                                [](const czk::WatchFile &f) { return f.coverURL && !f.pickCode.isEmpty(); }));
        EXPECT_FALSE(run(m_watch->fetchDetail(id)).coverURL) << "no entry cover: generation has work";
    }

    const czk::WatchCoverResult first = run(m_watch->generateCovers({sizes.value(QStringLiteral("1")).toInteger()}, false));
    EXPECT_EQ(first.submitted, 1);
    EXPECT_EQ(first.todayCount, 5);
    EXPECT_EQ(first.dailyLimit, 20);
    const czk::WatchCoverResult empty = run(m_watch->generateCovers({sizes.value(QStringLiteral("0")).toInteger()}, false));
    EXPECT_EQ(empty.submitted, 0) << "an entry without files has nothing to generate";
}

TEST_F(WatchDetailEntriesTest, TheFullEntry)
{
    // An empty list asks for no sized entries. The full entry is made without being asked for, as
    // only "full": false leaves it out.
    const QJsonObject made = makeEntries(R"({"sizes": []})");
    EXPECT_TRUE(made.value(QStringLiteral("sizes")).toObject().isEmpty());
    const qint64 id = made.value(QStringLiteral("full")).toInteger();
    const czk::WatchDetail detail = run(m_watch->fetchDetail(id));

    EXPECT_EQ(detail.coverURL, QUrl(QStringLiteral("https://thumb.zarnimg.example/anim/full.gif")));
    EXPECT_EQ(detail.enableCover, 1);
    EXPECT_EQ(detail.description.value_or(QString()).count(QLatin1Char('\n')), 5) << "six lines";
    EXPECT_EQ(detail.language, QStringLiteral("国语"));
    EXPECT_EQ(detail.country, QStringLiteral("中国大陆"));
    EXPECT_EQ(detail.duration.value_or(0), 0) << "the length comes from the files";
    EXPECT_EQ(detail.types.size(), 2);
    EXPECT_EQ(detail.extra, (czk::ListenExtraInfo{std::nullopt, std::nullopt, std::nullopt, QStringLiteral("学习")}));
    EXPECT_EQ(detail.childrenCount, 2);

    QStringList roles;
    // Gathers each role once, in order of first appearance, so the comparison checks the order of
    // the groups and not how many people each has. The empty name stands for people without a
    // role.
    for (const auto &person : detail.relatedPeople) {
        if (!roles.contains(person.roleName))
            roles << person.roleName;
    }
    EXPECT_EQ(roles, (QStringList{QStringLiteral("导演"), QStringLiteral("演员"), QString()}));
    EXPECT_EQ(detail.relatedPeople.last().value, QStringLiteral("无名氏"));

    const QList<czk::ListenRating> expected = {
        {1, 8.6, QStringLiteral("豆瓣")},    {2, 9.2, QStringLiteral("猫眼")},     {3, 8.0, QStringLiteral("烂番茄")},
        {4, 7.5, QStringLiteral("优酷")},    {5, 8.7, QStringLiteral("Quorvel")}, {6, 7.9, QStringLiteral("IMDB")},
        {8, 8.0, QStringLiteral("影迷评分")}, {9, 6.5, QStringLiteral("Other")}};
    EXPECT_EQ(detail.ratings, expected);

    const QList<czk::WatchFile> files = allFiles(id);
    ASSERT_EQ(files.size(), 4);
    // Only the sum of the first two lengths is fixed, not how it is split between them.
    EXPECT_EQ(files[0].playLong + files[1].playLong, 75);
    EXPECT_EQ(files[2].asFileItem().ext.toLower(), QStringLiteral("iso"));
    EXPECT_EQ(files[2].fileId, made.value(QStringLiteral("files")).toObject().value(QStringLiteral("iso")).toString());
    EXPECT_EQ(files[3].fileId,
              made.value(QStringLiteral("files")).toObject().value(QStringLiteral("no_pick_code")).toString());
    EXPECT_TRUE(files[3].pickCode.isEmpty());
    EXPECT_FALSE(files[3].coverURL);

    const czk::WatchPage children = run(m_watch->fetchChildren(id, 0, false, 0, 0));
    ASSERT_EQ(children.items.size(), 2);
    EXPECT_TRUE(children.items[0].coverURL);
    // Generation skips an entry that already has a cover, whereas the one-file entry without a
    // cover in the test above gave 1.
    EXPECT_EQ(run(m_watch->generateCovers({id}, false)).submitted, 0) << "the full entry has its cover";
}
