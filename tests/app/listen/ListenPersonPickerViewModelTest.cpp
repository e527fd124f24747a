// The person picker's model over the stand-in's roles and people (歌手 1: 周杰伦, Quorvel
// Ensemble; 作曲 2: 周杰伦): keys per role, the load's merge, order and search, the local add,
// the role and person edits with their failures, and the recents in the preferences.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenPersonPickerViewModel.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel::test {
namespace {

using Person = ListenPersonPickerViewModel::Person;

// The same failure envelope serves loads and edits. Its error text is what an edit must show as
// errorMessage, while a failed role list shows no message at all.
const QByteArray kRefusal = R"({"state": false, "errno": 990002, "error": "数据不存在"})";

class ListenPersonPickerViewModelTest : public ListenTest {
protected:
    // Replaces any earlier model, so a reference returned by a previous picker() or loaded()
    // dangles from here on. It sends nothing by itself; tests that need no roles from the service
    // use it instead of loaded().
    ListenPersonPickerViewModel &picker(QList<Person> initial = {})
    {
        m_model = std::make_unique<ListenPersonPickerViewModel>(env().screenServices(), std::move(initial));
        return *m_model;
    }
    ListenPersonPickerViewModel &loaded(QList<Person> initial = {})
    {
        ListenPersonPickerViewModel &m = picker(std::move(initial));
        run(m.load());
        return m;
    }
    static QStringList names(const QList<Person> &people)
    {
        QStringList found;
        for (const Person &p : people)
            found << p.name;
        return found;
    }
    // A person's id is the role id, a bar and the name, so {7, "N"} gives "7|N". Selection, lookup
    // and recents use this same key.
    static QStringList keys(const QList<Person> &people)
    {
        QStringList found;
        for (const Person &p : people)
            found << p.id();
        return found;
    }
    // [[role name, person], ...] for the stand-in's fill.
    static nlohmann::json people(const std::vector<std::pair<std::string, std::string>> &pairs)
    {
        // An explicit array grown by push_back keeps the pairs as pairs. A nested brace list of
        // string pairs would be taken by the JSON library for an object, where two people under
        // one role name would share a key.
        nlohmann::json list = nlohmann::json::array();
        for (const auto &[role, name] : pairs)
            list.push_back(nlohmann::json::array({role, name}));
        return list;
    }
    // Refuses the POST alone. Roles are listed by GET on the path that also takes their edits, so
    // the method is what tells the two apart. Call it before the edit starts.
    void refuse(const QString &path)
    {
        service().script({.method = "POST", .path = path, .json = kRefusal});
    }
    void TearDown() override
    {
        // The model was built from env()'s services, so it goes before the base class tears down.
        m_model.reset();
        ListenTest::TearDown();
    }

    std::unique_ptr<ListenPersonPickerViewModel> m_model;
};

TEST_F(ListenPersonPickerViewModelTest, StartsFromTheEntrysPeopleAllChosen)
{
    auto &m = picker({{1, QStringLiteral("周杰伦")}, {7, QStringLiteral("N")}});
    EXPECT_EQ(keys(m.persons()), (QStringList{"1|周杰伦", "7|N"}));
    EXPECT_EQ(m.selected(), (QStringList{"1|周杰伦", "7|N"}));
    EXPECT_TRUE(m.ascending());
    EXPECT_FALSE(m.activeRole().has_value());
    EXPECT_TRUE(requestsTo("/multimedia/related").empty()) << "nothing is asked before the load";
}

TEST_F(ListenPersonPickerViewModelTest, LoadMergesEveryRolesPeopleOnceKeepingThoseKnown)
{
    fill({{"people", people({{"歌手", "Quorvel Ensemble"}, {"歌手", ""}})}});
    auto &m = picker({{1, QStringLiteral("周杰伦")}, {9, QStringLiteral("旧人")}});
    // A QCoro task starts running when it is called, so the load is already under way here and
    // isLoading() holds before run() waits for it.
    auto loading = m.load();
    // Added while the people are on their way: the merge keeps it.
    m.setActiveRole(2);
    // The active role is accepted before the roles have arrived, so the person lands at once as
    // "2|新人", ahead of what the load appends.
    m.addPerson(QStringLiteral("新人"));
    EXPECT_TRUE(m.isLoading());
    run(std::move(loading));

    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.categories(), (QList<czk::ListenRelatedCategory>{{1, "歌手"}, {2, "作曲"}}));
    // Known people keep their places and loaded ones follow in role order. Role 1 brings 周杰伦,
    // already known, and Quorvel Ensemble; role 2 brings its own 周杰伦, which is a different key.
    EXPECT_EQ(keys(m.persons()), (QStringList{"1|周杰伦", "9|旧人", "2|新人", "1|Quorvel Ensemble", "2|周杰伦"}));
    EXPECT_FALSE(m.errorMessage().has_value());
    // One request per role, after the role list.
    const auto queries = queriesTo("/multimedia/related");
    // Asserted rather than expected, since the indexing below needs three entries.
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_FALSE(queries[0].hasQueryItem("related_id"));
    EXPECT_EQ(queries[1].queryItemValue("related_id"), "1");
    EXPECT_EQ(queries[2].queryItemValue("related_id"), "2");
}

TEST_F(ListenPersonPickerViewModelTest, AFailedRoleListLeavesTheEntrysPeopleAndNoMessage)
{
    // Refuses the role list itself, so there are no roles to ask people for. The load must still
    // end and clear isLoading().
    service().script({.method = "GET", .path = "/multimedia/related", .json = kRefusal});
    auto &m = loaded({{1, QStringLiteral("周杰伦")}});
    EXPECT_TRUE(m.categories().isEmpty());
    EXPECT_EQ(keys(m.persons()), QStringList{"1|周杰伦"});
    EXPECT_FALSE(m.errorMessage().has_value());
    EXPECT_FALSE(m.isLoading());
}

TEST_F(ListenPersonPickerViewModelTest, OneNameUnderTwoRolesIsTwoIndependentPeople)
{
    auto &m = loaded();
    m.clearSelection();
    // Three toggles: role 1 on, role 2 on, role 1 off. A selection kept by name alone would mix
    // the two up and could not end with just "2|周杰伦".
    m.toggle(QStringLiteral("1|周杰伦"));
    EXPECT_EQ(m.selected(), QStringList{"1|周杰伦"});
    m.toggle(QStringLiteral("2|周杰伦"));
    m.toggle(QStringLiteral("1|周杰伦"));
    EXPECT_EQ(m.selected(), QStringList{"2|周杰伦"});
    EXPECT_EQ(m.selectedPersons(), (QList<Person>{{2, "周杰伦"}}));
}

TEST_F(ListenPersonPickerViewModelTest, FiltersByRoleAndSearchAndOrdersByCodePoints)
{
    // U+1F600 sorts after U+FF21 by code point, though its first UTF-16 unit is smaller.
    auto &m = picker({{3, QStringLiteral("b")},
                      {3, QStringLiteral("Zed")},
                      {3, QStringLiteral("\U0001F600")},
                      {3, QStringLiteral("\uFF21")},
                      {3, QStringLiteral("Ab")},
                      {4, QStringLiteral("ab")},
                      {3, QStringLiteral("a b")}});
    // Capitals come before small letters (A is 0x41, Z 0x5A, a 0x61), and "a b" comes before "ab"
    // because a blank is 0x20. A plain QString comparison works on UTF-16 units and would put the
    // emoji, which starts with 0xD83D, before U+FF21.
    EXPECT_EQ(names(m.visiblePersons()),
              (QStringList{"Ab", "Zed", "a b", "ab", "b", "\uFF21", "\U0001F600"}));
    m.setAscending(false);
    EXPECT_EQ(names(m.visiblePersons()),
              (QStringList{"\U0001F600", "\uFF21", "b", "ab", "a b", "Zed", "Ab"}));
    m.setAscending(true);

    // Role and search narrow together: "AB" matches both "Ab" and "ab", and role 3 leaves just the
    // first. "a b" does not match, since the blank inside a name counts.
    m.setActiveRole(3);
    m.setSearch(QStringLiteral("AB"));
    EXPECT_EQ(names(m.visiblePersons()), QStringList{"Ab"}) << "case aside, role 4's ab left out";
    m.setSearch(QStringLiteral(" "));
    EXPECT_EQ(names(m.visiblePersons()), QStringList{"a b"}) << "a blank is searched as typed";
}

TEST_F(ListenPersonPickerViewModelTest, EqualNamesKeepTheirOrder)
{
    // The role ids 5, 2, 9 are in neither rising nor falling order, so a tie broken by role would
    // show. Descending must compare the other way round in a stable sort; reversing the ascending
    // list would give 9, 2, 5.
    auto &m = picker({{5, QStringLiteral("N")}, {2, QStringLiteral("N")}, {9, QStringLiteral("N")}});
    EXPECT_EQ(keys(m.visiblePersons()), (QStringList{"5|N", "2|N", "9|N"}));
    m.setAscending(false);
    EXPECT_EQ(keys(m.visiblePersons()), (QStringList{"5|N", "2|N", "9|N"}));
}

TEST_F(ListenPersonPickerViewModelTest, AddsATrimmedNameUnderTheActiveRoleOnlyHere)
{
    auto &m = picker();
    // Without an active role there is no key to build, so the name is dropped without an error.
    m.addPerson(QStringLiteral("  N  "));
    EXPECT_TRUE(m.persons().isEmpty()) << "no role, no person";
    m.setActiveRole(3);
    m.addPerson(QStringLiteral(" \t "));
    EXPECT_TRUE(m.persons().isEmpty());
    // The ideographic space U+3000 is trimmed as well as the ASCII blank and the tab.
    m.addPerson(QStringLiteral("  N\u3000"));
    // Adding had already chosen the person, so this toggle takes the choice away. Adding "N" again
    // then finds the existing person, chooses it and appends no second one.
    m.toggle(QStringLiteral("3|N"));
    m.addPerson(QStringLiteral("N"));
    EXPECT_EQ(m.persons(), (QList<Person>{{3, "N"}}));
    EXPECT_EQ(m.selected(), QStringList{"3|N"}) << "chosen again, once";
    m.addPerson(QStringLiteral("M\n"));
    // QString::trimmed() would strip the line break too, so the model's trimming has to be
    // narrower than that.
    EXPECT_EQ(m.persons().last().name, "M\n") << "line breaks stay";
    EXPECT_TRUE(requestsTo("/multimedia/related").empty());
    EXPECT_TRUE(requestsTo("/multimedia/related_value").empty());
}

TEST_F(ListenPersonPickerViewModelTest, AddsAndRenamesRolesOnTheService)
{
    auto &m = loaded();
    run(m.addRole(QStringLiteral("   ")));
    // The three are the load's own: the role list and one request for each of the two roles.
    EXPECT_EQ(requestsTo("/multimedia/related").size(), 3u) << "a blank name sends nothing";

    run(m.addRole(QStringLiteral(" 编曲 ")));
    ASSERT_EQ(m.categories().size(), 3);
    // A copy, because it is compared again after loaded() has destroyed the model it came from.
    const czk::ListenRelatedCategory added = m.categories().last();
    EXPECT_EQ(added.name, "编曲");
    // The new role goes to the end of the list and becomes active, so a person added next would
    // fall under it.
    EXPECT_EQ(m.activeRole(), added.id);
    EXPECT_EQ(requestsTo("/multimedia/related").back().formItems().value("related_name"), "编曲");

    // Unlike renamePerson(), which skips an unchanged name, a role's rename is sent even when
    // nothing changes. The last request before this one was the add, so related_id 1 shows that a
    // new one went out.
    run(m.renameRole(1, QStringLiteral("歌手")));
    EXPECT_EQ(requestsTo("/multimedia/related").back().formItems().value("related_id"), "1")
        << "the same name is sent again";
    run(m.renameRole(1, QStringLiteral(" 主唱 ")));
    EXPECT_EQ(m.categories().first(), (czk::ListenRelatedCategory{1, "主唱"}));

    // Read back from the service as the next picker would.
    auto &again = loaded();
    // The second loaded() replaced the first model, so m must not be touched from here on.
    EXPECT_EQ(again.categories().first().name, "主唱");
    EXPECT_EQ(again.categories().last(), added);
}

TEST_F(ListenPersonPickerViewModelTest, DeletingARoleDropsItsPeopleAndOnlyItsKeys)
{
    // Roles 3 to 12, so that role 12's keys begin with "1".
    std::vector<std::pair<std::string, std::string>> roles;
    for (int n = 3; n <= 12; ++n)
        roles.emplace_back("R" + std::to_string(n), n == 12 ? "y" : "x");
    fill({{"people", people(roles)}});
    auto &m = loaded({{12, QStringLiteral("y")}});
    m.toggle(QStringLiteral("1|周杰伦"));
    m.setActiveRole(12);
    // Both "1|周杰伦" and "12|y" are chosen at this point. Dropping keys that start with "1" would
    // lose both; the bar has to be part of the match.
    run(m.deleteRole(1));
    EXPECT_EQ(m.selected(), QStringList{"12|y"});
    EXPECT_EQ(m.activeRole(), 12) << "another role stays listed";
    EXPECT_FALSE(m.person(QStringLiteral("1|Quorvel Ensemble")).has_value());
    EXPECT_TRUE(m.person(QStringLiteral("12|y")).has_value());
    EXPECT_EQ(m.categories().first().id, 2);

    // Deleting the active role itself leaves no active role, and its chosen person goes with it.
    run(m.deleteRole(12));
    EXPECT_FALSE(m.activeRole().has_value());
    EXPECT_TRUE(m.selected().isEmpty());
}

TEST_F(ListenPersonPickerViewModelTest, RenamingAPersonMovesTheChoiceOnlyWhenItWasChosen)
{
    auto &m = loaded({{1, QStringLiteral("周杰伦")}});
    // The new name is trimmed before it is compared with the old one, so added blanks alone do not
    // count as a change.
    run(m.renamePerson(1, QStringLiteral("周杰伦"), QStringLiteral(" 周杰伦 ")));
    EXPECT_TRUE(requestsTo("/multimedia/related_value").empty()) << "the unchanged name sends nothing";

    run(m.renamePerson(1, QStringLiteral("周杰伦"), QStringLiteral(" Jay ")));
    const auto form = requestsTo("/multimedia/related_value").back().formItems();
    EXPECT_EQ(form.value("op"), "update");
    EXPECT_EQ(form.value("value"), "周杰伦");
    EXPECT_EQ(form.value("new_value"), "Jay");
    // The rename keeps the person's position and swaps the old key for the new one in the
    // selection, so the choice follows "1|周杰伦" to "1|Jay".
    EXPECT_EQ(m.persons().first(), (Person{1, "Jay"})) << "in place";
    EXPECT_EQ(m.selected(), QStringList{"1|Jay"});

    run(m.renamePerson(1, QStringLiteral("Quorvel Ensemble"), QStringLiteral("QE")));
    EXPECT_TRUE(m.person(QStringLiteral("1|QE")).has_value());
    EXPECT_EQ(m.selected(), QStringList{"1|Jay"}) << "an unchosen person stays unchosen";
}

TEST_F(ListenPersonPickerViewModelTest, DeletesAPersonOnTheService)
{
    auto &m = loaded({{1, QStringLiteral("周杰伦")}});
    run(m.deletePerson(1, QStringLiteral("周杰伦")));
    EXPECT_EQ(requestsTo("/multimedia/related_value").back().formItems().value("op"), "delete");
    EXPECT_FALSE(m.person(QStringLiteral("1|周杰伦")).has_value());
    // A deletion goes by role and name together: the same name under role 2 stays.
    EXPECT_TRUE(m.person(QStringLiteral("2|周杰伦")).has_value());
    EXPECT_TRUE(m.selected().isEmpty());
    // A fresh model reads the people back from the service. It replaces the one m refers to, so
    // this has to stay the last check.
    EXPECT_FALSE(loaded().person(QStringLiteral("1|周杰伦")).has_value()) << "gone on the service";
}

TEST_F(ListenPersonPickerViewModelTest, AFailedEditChangesNothingAndSaysWhy)
{
    auto &m = loaded({{1, QStringLiteral("周杰伦")}});
    m.setActiveRole(1);
    // Copies taken before the first edit; each pass compares the model with these.
    const auto persons = m.persons();
    const auto categories = m.categories();
    struct Case {
        const char *path;
        // A function rather than a task, because a task would send its request as soon as the
        // table was built, before refuse() had scripted an answer.
        std::function<QCoro::Task<void>()> edit;
    };
    const Case cases[] = {
        {"/multimedia/related", [&] { return m.addRole(QStringLiteral("编曲")); }},
        {"/multimedia/related", [&] { return m.renameRole(1, QStringLiteral("主唱")); }},
        {"/multimedia/related", [&] { return m.deleteRole(1); }},
        {"/multimedia/related_value", [&] { return m.renamePerson(1, QStringLiteral("周杰伦"), QStringLiteral("Jay")); }},
        {"/multimedia/related_value", [&] { return m.deletePerson(1, QStringLiteral("周杰伦")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Chosen afresh on each pass, so that the deletes and the rename have a selection they
        // could wrongly change.
        m_model->setSelected({QStringLiteral("1|周杰伦")});
        refuse(QString::fromLatin1(c.path));
        run(c.edit());
        EXPECT_EQ(m.errorMessage(), QStringLiteral("数据不存在"));
        EXPECT_EQ(m.persons(), persons);
        EXPECT_EQ(m.categories(), categories);
        EXPECT_EQ(m.selected(), QStringList{"1|周杰伦"});
        EXPECT_EQ(m.activeRole(), 1);
    }
}

TEST_F(ListenPersonPickerViewModelTest, RecentsTakeNewKeysInFrontAndKeepEight)
{
    auto &m = picker();
    EXPECT_TRUE(m.recentKeys().isEmpty());
    const QStringList eight{"1|a", "1|b", "1|c", "1|d", "1|e", "1|f", "1|g", "1|h"};
    // Written straight to the preferences, behind the model's back: recentKeys() reads the stored
    // value when asked and keeps no copy from before.
    env().defaults().set(QStringLiteral("listen.person.recents"), eight);
    m.setSelected({QStringLiteral("1|c"), QStringLiteral("2|new")});
    m.saveRecents();
    // "1|c" is there already and does not move. "2|new" goes in front, which makes nine keys, and
    // "1|h" falls off the end.
    EXPECT_EQ(m.recentKeys(), (QStringList{"2|new", "1|a", "1|b", "1|c", "1|d", "1|e", "1|f", "1|g"}))
        << "a chosen key already there keeps its place";

    // A bare string, and a list with one number in it. The second counts as no recents at all,
    // instead of keeping its one good key.
    for (const QVariant &wrong : {QVariant(QStringLiteral("1|a")), QVariant(QVariantList{QStringLiteral("1|a"), 3})}) {
        env().defaults().set(QStringLiteral("listen.person.recents"), wrong);
        EXPECT_TRUE(m.recentKeys().isEmpty());
    }
    // Nothing usable is stored, so both chosen keys are new. Each goes to the front in turn, "1|c"
    // and then "2|new", which leaves the later choice first.
    m.saveRecents();
    // The second UserDefaults below reads the file, so the value has to be written out first.
    env().defaults().flush();
    platform::UserDefaults reread(env().defaults().filePath());
    EXPECT_EQ(reread.array(QStringLiteral("listen.person.recents")),
              (QVariantList{QStringLiteral("2|new"), QStringLiteral("1|c")}))
        << "a value of another kind is overwritten";
}

TEST_F(ListenPersonPickerViewModelTest, HandsBackOnlyKnownChosenPeople)
{
    auto &m = picker({{1, QStringLiteral("周杰伦")}});
    // toggle() takes any key, even one without a person. The count therefore says 2, while
    // selectedPersons() leaves out what it cannot resolve.
    m.toggle(QStringLiteral("4|无人"));
    EXPECT_EQ(m.selectedCount(), 2);
    EXPECT_EQ(m.selectedPersons(), (QList<Person>{{1, "周杰伦"}}));
}

} // namespace
} // namespace quorvel::test
