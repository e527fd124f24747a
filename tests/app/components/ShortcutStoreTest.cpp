// The shortcut store over HTTP against the stand-in's seeded drive.
#include "tests/kit/files/FileServiceFixture.h"

#include "Quorvel/foundation/components/ShortcutStore.h"

#include <QtTest/QTest>

using quorvel::ShortcutFolder;
using quorvel::ShortcutStore;
using namespace filetest;

namespace quorvel {
// GoogleTest finds this by the namespace of its argument, so it has to stay in the one that
// ShortcutFolder belongs to.
void PrintTo(const ShortcutFolder &folder, std::ostream *out)
{
    *out << "{" << folder.id.toStdString() << ", " << folder.name.toStdString() << "}";
}
} // namespace quorvel

namespace {

class ShortcutStoreTest : public FileServiceTest {
protected:
    // Counts only completed requests. The setShortcut call with which a test seeds the service is
    // a POST to the same path and is counted too, which is why the first change made by the store
    // is awaited as POST number 2.
    int count(const QByteArray &method)
    {
        int n = 0;
        for (const auto &r : requests(QStringLiteral("/category/shortcut")))
            n += r.method == method && r.completed;
        return n;
    }
    // Waits with the event loop running, which the replies need in order to arrive, and gives up
    // after 5000 ms.
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }
    QStringList ids() const
    {
        QStringList list;
        for (const auto &item : store.items())
            list << item.id;
        return list;
    }

    ShortcutStore store;
};

} // namespace

TEST_F(ShortcutStoreTest, ConfiguringTwiceLoadsOnce)
{
    run(m_files->setShortcut(kPhotos, true));
    store.configure(*m_client);
    store.configure(*m_client);
    ASSERT_TRUE(waitFor([&] { return !store.items().isEmpty(); }));
    EXPECT_EQ(ids(), QStringList{kPhotos});
    EXPECT_EQ(store.items().front().name, QStringLiteral("Photos"));
    // A second load would reach the service slightly later than the first; counting at once could
    // miss it.
    QTest::qWait(50);
    EXPECT_EQ(count("GET"), 1);
}

TEST_F(ShortcutStoreTest, NothingChangesBeforeConfiguration)
{
    store.add(kPhotos, QStringLiteral("图片 Photos"));
    store.remove(kPhotos);
    run(store.load());
    EXPECT_TRUE(store.items().isEmpty());
    // An empty list alone would not show that the store kept quiet, so the requests are checked as
    // well.
    EXPECT_TRUE(requests(QStringLiteral("/category/shortcut")).empty());
    EXPECT_FALSE(store.contains(kPhotos));
}

TEST_F(ShortcutStoreTest, AnAddShowsAtOnceAndARefusedOneIsUndoneByTheReload)
{
    run(m_files->setShortcut(kPhotos, true));
    store.configure(*m_client);
    ASSERT_TRUE(waitFor([&] { return ids() == QStringList{kPhotos}; }));

    store.add(kProject, QStringLiteral("项目 Project"));
    EXPECT_EQ(ids(), (QStringList{kPhotos, kProject})) << "last, before the service answers";
    ASSERT_TRUE(waitFor([&] { return count("POST") == 2; }));
    store.add(kProject, QStringLiteral("项目 Project"));
    QTest::qWait(50);
    EXPECT_EQ(count("POST"), 2) << "a listed id sends nothing";

    // A file is no folder: the service refuses it and the reload takes it off again.
    store.add(kReport, QStringLiteral("report.pdf"));
    EXPECT_EQ(ids(), (QStringList{kPhotos, kProject, kReport}));
    // The first GET came from configure, the second is the reload after the refusal.
    ASSERT_TRUE(waitFor([&] { return count("GET") == 2; }));
    // A completed GET does not mean that the store has taken the answer in yet, so the list has a
    // wait of its own.
    ASSERT_TRUE(waitFor([&] { return ids() == QStringList{kPhotos, kProject}; }));
}

TEST_F(ShortcutStoreTest, ARemoveIsSentEvenForAnUnlistedId)
{
    run(m_files->setShortcut(kPhotos, true));
    store.configure(*m_client);
    ASSERT_TRUE(waitFor([&] { return ids() == QStringList{kPhotos}; }));
    store.remove(kArchive);
    EXPECT_EQ(ids(), QStringList{kPhotos});
    ASSERT_TRUE(waitFor([&] { return count("POST") == 2; }));
    // The requests stand in the order they came: 0 is the seeding POST, 1 the GET of configure, 2
    // the removal.
    const auto sent = formOf(requests(QStringLiteral("/category/shortcut"))[2]);
    EXPECT_EQ(item(sent, "file_id"), kArchive);
    EXPECT_EQ(item(sent, "op"), QStringLiteral("delete"));
}

TEST_F(ShortcutStoreTest, AFailedLoadKeepsThePreviousList)
{
    run(m_files->setShortcut(kPhotos, true));
    store.configure(*m_client);
    ASSERT_TRUE(waitFor([&] { return store.items().size() == 1; }));
    quorvel::test::ScriptedAnswer broken;
    broken.method = "GET";
    broken.path = QStringLiteral("/category/shortcut");
    broken.status = 500;
    service().script(broken);
    // Two ways to fail are tried: here an HTTP status of 500, further down a body whose state is
    // false. In both, run() waits for the load to end before the list is read.
    run(store.load());
    EXPECT_EQ(ids(), QStringList{kPhotos});
    script(QStringLiteral("/category/shortcut"), R"({"state":false,"code":990009,"message":"login"})");
    run(store.load());
    EXPECT_EQ(ids(), QStringList{kPhotos});
}

TEST_F(ShortcutStoreTest, AListAnsweredBeforeAnAddDoesNotTakeItBack)
{
    run(m_files->setShortcut(kPhotos, true));
    // The first list is made before the add reaches the service, but arrives after it.
    service().holdAnswers(QStringLiteral("/category/shortcut"), std::chrono::milliseconds(400));
    store.configure(*m_client);
    // Counts requests received, completed or not: the seeding POST and the GET whose answer is
    // being held. The add must come after that GET has reached the service, or the list would
    // already contain the new folder.
    ASSERT_TRUE(waitFor([&] { return requests(QStringLiteral("/category/shortcut")).size() == 2; }));
    store.add(kProject, QStringLiteral("项目 Project"));
    ASSERT_TRUE(waitFor([&] { return count("POST") == 2 && count("GET") >= 1; }));
    ASSERT_TRUE(waitFor([&] { return ids() == (QStringList{kPhotos, kProject}); })) << ids().join(u',').toStdString();
    QTest::qWait(100);
    EXPECT_EQ(ids(), (QStringList{kPhotos, kProject})) << "the late list was read again, not taken as it stood";
}
