// The video library's type picker model over the stand-in's video type tree (类型 11: 纪录片 12,
// 动画 13; 剧集 14: 美剧 15, 日剧 16): the load on the video channel, captions, the category
// search, a new type, deletion of the listed type, and the recents under the video library's key.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenTypePickerViewModel.h"
#include "Quorvel/features/watch/WatchTypePickerViewModel.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel::test {
namespace {

const QString kRecents = QStringLiteral("watch.type.recents");

class WatchTypePickerViewModelTest : public ListenTest {
protected:
    WatchTypePickerViewModel &picker(QList<qint64> selected = {})
    {
        // The selected ids go in at construction, ahead of any load, so they may name types the
        // tree lacks.
        m_model = std::make_unique<WatchTypePickerViewModel>(env().screenServices(), std::move(selected));
        return *m_model;
    }
    WatchTypePickerViewModel &loaded(QList<qint64> selected = {})
    {
        WatchTypePickerViewModel &m = picker(std::move(selected));
        run(m.load());
        return m;
    }
    static QStringList names(const QList<czk::WatchType> &nodes)
    {
        QStringList found;
        for (const auto &n : nodes)
            found << n.name;
        return found;
    }
    void TearDown() override
    {
        // The model was built on the environment's services, so it goes before the base fixture
        // tears down.
        m_model.reset();
        ListenTest::TearDown();
    }

    std::unique_ptr<WatchTypePickerViewModel> m_model;
};

TEST_F(WatchTypePickerViewModelTest, LoadsTheVideoTreeInOneRequestAndCaptionsIds)
{
    // 12 is in the tree and takes its parent's name in front; 42 is not and falls back to its
    // number.
    auto &m = loaded({12, 42});
    EXPECT_EQ(names(m.roots()), (QStringList{"类型", "剧集"}));
    EXPECT_EQ(m.activeRoot(), 11);
    EXPECT_EQ(names(m.children(14)), (QStringList{"美剧", "日剧"}));
    EXPECT_EQ(m.displayName(11), "类型");
    EXPECT_EQ(m.displayName(12), "类型/纪录片");
    EXPECT_EQ(m.displayName(42), "#42");
    const auto queries = queriesTo("/multimedia/type");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].queryItemValue("channel_id"), "5");
    EXPECT_FALSE(queries[0].hasQueryItem("parent_id")) << "the whole tree at once";
}

TEST_F(WatchTypePickerViewModelTest, TheSearchNarrowsOnlyTheCategories)
{
    service().script({.method = "GET", .path = "/multimedia/type", .json = R"({"state": true, "data": [
        {"id": "1", "type_name": "电影"}, {"id": "2", "type_name": "Abc", "parent_id": 1},
        {"id": "3", "type_name": "Bac", "parent_id": 1}, {"id": "4", "type_name": "CAB", "parent_id": 1},
        {"id": "5", "type_name": "ab 片"}]})"});
    auto &m = loaded();
    // Matching ignores case and wants the letters together: Abc and CAB contain ab, Bac does not.
    // The root 电影 does not match either, and still stays.
    m.setSearch(QStringLiteral("ab"));
    EXPECT_EQ(names(m.children(1)), (QStringList{"Abc", "CAB"}));
    EXPECT_EQ(names(m.roots()), (QStringList{"电影", "ab 片"}));
}

TEST_F(WatchTypePickerViewModelTest, ANewTypeStandsLastAndIsListedButNotChosen)
{
    auto &m = loaded();
    run(m.addType(QStringLiteral(" \t")));
    EXPECT_EQ(requestsTo("/multimedia/type").size(), 1u) << "a blank name sends nothing";

    run(m.addType(QStringLiteral(" 科幻 ")));
    // A copy, because the second loaded() below destroys the model this came from.
    const czk::WatchType added = m.roots().last();
    EXPECT_EQ(added.name, "科幻");
    EXPECT_EQ(added.parentId, 0);
    EXPECT_EQ(m.activeRoot(), added.id);
    EXPECT_TRUE(m.selected().isEmpty());
    const auto form = requestsTo("/multimedia/type").back().formItems();
    EXPECT_EQ(form.value("channel_id"), "5");
    EXPECT_EQ(form.value("type_name"), "科幻");
    EXPECT_EQ(form.value("parent_id"), "0");
    EXPECT_EQ(form.value("sort"), "0");
    EXPECT_FALSE(form.contains("type_id"));

    auto &again = loaded();
    EXPECT_EQ(again.roots().last(), added) << "the service keeps it";
}

TEST_F(WatchTypePickerViewModelTest, DeletingTheListedTypeListsTheFirstLeft)
{
    auto &m = loaded({14, 12});
    // Listing 14 first makes its deletion take away the active root.
    m.setActiveRoot(14);
    run(m.remove(14));
    EXPECT_EQ(requestsTo("/multimedia/type").back().formItems().value("type_id"), "14");
    EXPECT_EQ(names(m.roots()), QStringList{"类型"});
    EXPECT_EQ(m.activeRoot(), 11);
    EXPECT_EQ(m.selected(), QList<qint64>{12});
}

TEST_F(WatchTypePickerViewModelTest, RecentsTakeNewIdsInFrontAndKeepEight)
{
    struct Case {
        QVariantList stored;
        QList<qint64> selected;
        QVariantList expected;
    };
    // Ids already stored keep their place: with 4 and 2 chosen over 1, 2, 3 only 4 goes in front.
    // New ids go in one by one, so 1 to 10 end reversed as 10 down to 3, with 1 and 2 pushed out.
    // One entry that is no number voids the whole stored list, the valid 1 included.
    const Case cases[] = {
        {{1, 2, 3}, {2}, {1, 2, 3}},
        {{1, 2, 3}, {4, 2}, {4, 1, 2, 3}},
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10, 9, 8, 7, 6, 5, 4, 3}},
        {{QStringLiteral("x"), 1}, {7}, {7}},
    };
    for (const Case &c : cases) {
        env().defaults().set(kRecents, c.stored);
        picker(c.selected).rememberRecents();
        env().defaults().flush();
        // A second reader on the same file shows that the list reached the disk and not just
        // memory, so the flush must come first.
        platform::UserDefaults reread(env().defaults().filePath());
        EXPECT_EQ(reread.array(kRecents), c.expected) << c.selected.size();
    }
    EXPECT_FALSE(env().defaults().hasStoredValue(QStringLiteral("listen.type.recents")));
    EXPECT_TRUE(ListenTypePickerViewModel(env().screenServices(), {}).storedRecents().isEmpty());
}

} // namespace
} // namespace quorvel::test
