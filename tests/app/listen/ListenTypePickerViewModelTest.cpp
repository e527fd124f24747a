// The type tag picker's model over the stand-in's audio type tree (风格 1: 流行 2, 古典 3; 场景 4:
// 睡前 5): the load and the listed type, the category search, labels, the four edits with their
// trimming and failures, and the recents in the preferences.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenTypePickerViewModel.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel::test {
namespace {

using czk::ListenType;

const QByteArray kRefusal = R"({"state": false, "errno": 990002, "error": "数据不存在"})";
const QString kRecents = QStringLiteral("listen.type.recents");

class ListenTypePickerViewModelTest : public ListenTest {
protected:
    ListenTypePickerViewModel &picker(QList<qint64> selected = {})
    {
        // Replaces the model held before, so a reference from an earlier picker() or loaded() call
        // dangles after this.
        m_model = std::make_unique<ListenTypePickerViewModel>(env().screenServices(), std::move(selected));
        return *m_model;
    }
    ListenTypePickerViewModel &loaded(QList<qint64> selected = {})
    {
        ListenTypePickerViewModel &m = picker(std::move(selected));
        run(m.load());
        return m;
    }
    // The next tree the service lists.
    void serveTree(const QByteArray &data)
    {
        service().script({.method = "GET", .path = "/multimedia/type", .json = R"({"state": true, "data": )" + data + "}"});
    }
    static QStringList names(const QList<ListenType> &nodes)
    {
        QStringList found;
        for (const auto &n : nodes)
            found << n.name;
        return found;
    }
    // Takes the last request to the path, loads included, so it has to be called after an edit
    // that really sent something and before the next load.
    QMap<QString, QString> lastSaved() const { return requestsTo("/multimedia/type").back().formItems(); }
    void TearDown() override
    {
        // The model goes before the fixture's environment, whose services it was built on.
        m_model.reset();
        ListenTest::TearDown();
    }

    std::unique_ptr<ListenTypePickerViewModel> m_model;
};

TEST_F(ListenTypePickerViewModelTest, LoadsTheTreeAndListsTheFirstType)
{
    auto &m = loaded({2, 99});
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(names(m.allTypes()), (QStringList{"风格", "流行", "古典", "场景", "睡前"}));
    EXPECT_EQ(names(m.roots()), (QStringList{"风格", "场景"}));
    EXPECT_EQ(m.activeRoot(), 1);
    EXPECT_EQ(names(m.children(1)), (QStringList{"流行", "古典"}));
    EXPECT_EQ(m.selected(), (QList<qint64>{2, 99})) << "ids the tree lacks stay chosen";
    // Without a parent the service is asked for the whole tree at once; the categories need no
    // request of their own.
    EXPECT_FALSE(requestsTo("/multimedia/type").back().queryItems().contains("parent_id"));

    m.setActiveRoot(77);
    run(m.load());
    EXPECT_EQ(m.activeRoot(), 77) << "a listed type stays, even one gone from the tree";
}

TEST_F(ListenTypePickerViewModelTest, AFailedOrEmptyLoadLeavesNoTypeListed)
{
    service().script({.method = "GET", .path = "/multimedia/type", .json = kRefusal});
    auto &failed = loaded();
    EXPECT_TRUE(failed.allTypes().isEmpty());
    EXPECT_FALSE(failed.activeRoot().has_value());
    // A failed load stays silent, unlike a failed edit, which sets the message.
    EXPECT_FALSE(failed.errorMessage().has_value());

    serveTree("[]");
    auto &m = loaded();
    EXPECT_TRUE(m.roots().isEmpty());
    EXPECT_FALSE(m.activeRoot().has_value());
    const auto sent = requestsTo("/multimedia/type").size();
    // A category needs the listed type as its parent, and after an empty load there is none.
    run(m.addCategory(QStringLiteral("摇滚")));
    EXPECT_EQ(requestsTo("/multimedia/type").size(), sent) << "no type, no category";
}

TEST_F(ListenTypePickerViewModelTest, SearchFiltersOnlyTheCategoriesOfOneType)
{
    serveTree(R"([{"id": 1, "type_name": "Music"}, {"id": 2, "type_name": "Rock", "parent_id": 1},
                  {"id": 3, "type_name": "Hard Rock", "parent_id": 1}, {"id": 4, "type_name": "Pop", "parent_id": 1},
                  {"id": 5, "type_name": "a  b", "parent_id": 1}, {"id": 6, "type_name": "Rocky"},
                  {"id": 7, "type_name": "ROCK", "parent_id": 6}])");
    auto &m = loaded();
    // Case is ignored and any part of a name matches. "Music" stays listed although its own name
    // does not match, because types are not filtered.
    m.setSearch(QStringLiteral("rock"));
    EXPECT_EQ(names(m.children(1)), (QStringList{"Rock", "Hard Rock"}));
    EXPECT_EQ(names(m.children(6)), QStringList{"ROCK"});
    EXPECT_EQ(names(m.roots()), (QStringList{"Music", "Rocky"}));
    m.setSearch(QStringLiteral("  "));
    EXPECT_EQ(names(m.children(1)), QStringList{"a  b"}) << "two blanks are a search of their own";
    m.setSearch(QString());
    EXPECT_EQ(m.children(1).size(), 4);
}

TEST_F(ListenTypePickerViewModelTest, LabelsNameTheTypeBeforeTheCategory)
{
    serveTree(R"([{"id": 1, "type_name": "Pop"}, {"id": 2, "type_name": "Ballad", "parent_id": 1},
                  {"id": 3, "type_name": "Orphan", "parent_id": 50}, {"id": 4, "type_name": ""},
                  {"id": 5, "type_name": "Child", "parent_id": 4}])");
    auto &m = loaded();
    // The fallbacks: 3 has a parent the tree lacks and 5 has one without a name, so both show
    // their own name alone; 7 is unknown and shows its number.
    const std::pair<qint64, QString> cases[] = {
        {1, "Pop"}, {2, "Pop/Ballad"}, {3, "Orphan"}, {5, "Child"}, {7, "#7"},
    };
    for (const auto &[id, text] : cases)
        EXPECT_EQ(m.label(id), text) << id;
    EXPECT_TRUE(m.hasChildren(1));
    EXPECT_FALSE(m.hasChildren(2));
}

TEST_F(ListenTypePickerViewModelTest, AddsTrimmedTypesAndCategoriesAndListsANewType)
{
    auto &m = loaded({3});
    const auto sent = requestsTo("/multimedia/type").size();
    // The ideographic space counts as blank, like the ordinary one and the tab.
    run(m.addType(QStringLiteral(" \u3000\t")));
    EXPECT_EQ(requestsTo("/multimedia/type").size(), sent) << "a blank name sends nothing";

    run(m.addType(QStringLiteral("  Jazz  ")));
    auto form = lastSaved();
    EXPECT_EQ(form.value("type_name"), "Jazz");
    EXPECT_EQ(form.value("parent_id"), "0");
    EXPECT_EQ(form.value("sort"), "0");
    // An addition carries no type_id; a rename does, and that is how the two forms differ.
    EXPECT_FALSE(form.contains("type_id"));
    const ListenType jazz = m.allTypes().last();
    EXPECT_EQ(jazz.name, "Jazz");
    EXPECT_EQ(jazz.parentId, 0);
    // The new type becomes the listed one, so the category added next goes under it.
    EXPECT_EQ(m.activeRoot(), jazz.id);
    EXPECT_EQ(m.selected(), QList<qint64>{3});

    run(m.addCategory(QStringLiteral(" Bebop ")));
    form = lastSaved();
    EXPECT_EQ(form.value("parent_id"), QString::number(jazz.id));
    EXPECT_EQ(m.allTypes().last().name, "Bebop");
    EXPECT_EQ(m.activeRoot(), jazz.id);
    EXPECT_FALSE(m.isSelected(m.allTypes().last().id)) << "a new category is not chosen";

    const QString long40(40, QChar(u'长'));
    run(m.addCategory(long40));
    EXPECT_EQ(lastSaved().value("type_name"), long40);

    // A new model loads the tree again, so the label proves what was stored and not what the old
    // model remembered.
    auto &again = loaded();
    EXPECT_EQ(again.label(again.allTypes().last().id), "Jazz/" + long40) << "read back from the service";
}

TEST_F(ListenTypePickerViewModelTest, RenamesInPlaceKeepingTheParent)
{
    auto &m = loaded({2});
    run(m.rename(2, QStringLiteral(" 流行乐 ")));
    const auto form = lastSaved();
    EXPECT_EQ(form.value("type_id"), "2");
    EXPECT_EQ(form.value("parent_id"), "1");
    // Still at index 1: the entry is changed where it stands, not removed and appended.
    EXPECT_EQ(m.allTypes()[1], (ListenType{2, "流行乐", 1}));
    EXPECT_EQ(m.label(2), "风格/流行乐");

    const auto sent = requestsTo("/multimedia/type").size();
    run(m.rename(42, QStringLiteral("无")));
    run(m.rename(2, QStringLiteral("  ")));
    EXPECT_EQ(requestsTo("/multimedia/type").size(), sent) << "unknown ids and blanks send nothing";
}

TEST_F(ListenTypePickerViewModelTest, DeletingMovesTheListedTypeAndTheChoice)
{
    serveTree(R"([{"id": 1, "type_name": "A"}, {"id": 2, "type_name": "B"}, {"id": 3, "type_name": "C"},
                  {"id": 4, "type_name": "c1", "parent_id": 2}])");
    auto &m = loaded({4, 1});
    m.setActiveRoot(2);
    // 4 is a chosen category, so it leaves the choice while its type 2 stays listed. Removing 2
    // then moves the list to the first type left, and removing the unlisted 3 moves nothing.
    run(m.remove(4));
    EXPECT_EQ(m.selected(), QList<qint64>{1});
    run(m.remove(2));
    EXPECT_EQ(m.activeRoot(), 1) << "the first type left";
    run(m.remove(3));
    EXPECT_EQ(m.activeRoot(), 1);
    EXPECT_EQ(lastSaved().value("is_delete"), "1");
    EXPECT_EQ(names(m.allTypes()), QStringList{"A"});
}

TEST_F(ListenTypePickerViewModelTest, DeletingTheLastTypeLeavesNoneListed)
{
    serveTree(R"([{"id": 1, "type_name": "A"}])");
    auto &m = loaded();
    run(m.remove(1));
    EXPECT_FALSE(m.activeRoot().has_value());
}

TEST_F(ListenTypePickerViewModelTest, AFailedEditChangesNothingAndSaysWhy)
{
    auto &m = loaded({2});
    const auto tree = m.allTypes();
    // Kept as functions because a QCoro task starts when it is called; made up front, the edits
    // would run before their refusals were scripted.
    const std::function<QCoro::Task<void>()> edits[] = {
        [&] { return m.addType(QStringLiteral("Jazz")); },
        [&] { return m.addCategory(QStringLiteral("Bebop")); },
        [&] { return m.rename(2, QStringLiteral("流行乐")); },
        [&] { return m.remove(1); },
        [&] { return m.remove(2); },
    };
    for (const auto &edit : edits) {
        service().script({.method = "POST", .path = "/multimedia/type", .json = kRefusal});
        run(edit());
        EXPECT_EQ(m.errorMessage(), QStringLiteral("数据不存在"));
        EXPECT_EQ(m.allTypes(), tree);
        EXPECT_EQ(m.activeRoot(), 1);
        EXPECT_EQ(m.selected(), QList<qint64>{2});
    }
}

TEST_F(ListenTypePickerViewModelTest, RecentsTakeNewIdsInFrontAndKeepEight)
{
    auto &defaults = env().defaults();
    defaults.set(kRecents, QVariantList{5, 9});
    auto &m = picker({9, 3});
    m.saveRecents();
    EXPECT_EQ(m.storedRecents(), (QList<qint64>{3, 5, 9})) << "9 keeps its place";

    defaults.set(kRecents, QVariantList{1, 2, 3, 4, 5, 6, 7, 8});
    m.setSelected({42});
    m.saveRecents();
    // 42 makes nine ids, so the oldest at the end, 8, is dropped.
    EXPECT_EQ(m.storedRecents(), (QList<qint64>{42, 1, 2, 3, 4, 5, 6, 7}));

    // One string among the numbers is enough to discard the whole list, not just that element.
    for (const QVariant &wrong : {QVariant(QStringLiteral("5")), QVariant(QVariantList{5, QStringLiteral("9")})}) {
        defaults.set(kRecents, wrong);
        EXPECT_TRUE(ListenTypePickerViewModel::storedRecents(defaults, kRecents).isEmpty());
    }
    m.saveRecents();
    // Written out first, as the second object reads the preferences from the file.
    defaults.flush();
    platform::UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.array(kRecents), QVariantList{qint64(42)}) << "a value of another kind is overwritten";
}

} // namespace
} // namespace quorvel::test
