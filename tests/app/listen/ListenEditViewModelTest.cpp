// The edit form's model over the stand-in's library: the form filled from a detail, the payload a
// save sends and what the entry reads back, failures, the option lists and the names they give
// types and roles, and the rating texts. The checks both libraries make alike are
// MediaEditViewModelTest's.
#include "tests/app/medialibrary/MediaEditFixture.h"

#include "Quorvel/features/listen/ListenEditViewModel.h"

namespace quorvel::test {
namespace {

constexpr qint64 kSunny = 101;

// The shared fixture is a template over the kind of library. Deriving a plain class lets the tests
// use detail(), saves() and script() by name and gives the suite its own name.
class ListenEditTest : public MediaEditTest<ListenEditKind> {};

TEST_F(ListenEditTest, TheFormStartsFromTheDetail)
{
    czk::ListenDetail d;
    d.id = 7;
    d.title = QStringLiteral("标题");
    // The same type twice: the selection is a set and holds 3 once, while the list of types still
    // has both entries.
    d.types = {{3, QStringLiteral("古典"), 1}, {3, QStringLiteral("古典"), 1}};
    d.relatedPeople = {{1, 1, QStringLiteral("周杰伦"), {}}, {2, 1, QStringLiteral("周杰伦"), {}}};
    d.ratings = {{1, 9, {}}, {2, 10, {}}, {3, 8.5, {}}, {4, 0, {}}};
    ListenEditViewModel m(env().screenServices(), d);
    EXPECT_EQ(m.description(), QString());
    EXPECT_EQ(m.country(), QString());
    EXPECT_EQ(m.scene(), QString());
    EXPECT_EQ(m.selectedTypeIds(), QSet<qint64>{3});
    EXPECT_EQ(m.allTypes().size(), 2) << "the detail's own types until the tree loads";
    ASSERT_EQ(m.people().size(), 2);
    EXPECT_NE(m.people()[0].id, m.people()[1].id) << "the same name and role stay two";
    EXPECT_EQ(m.ratings().value(1), QStringLiteral("9.0"));
    EXPECT_EQ(m.ratings().value(2), QStringLiteral("10.0"));
    EXPECT_EQ(m.ratings().value(3), QStringLiteral("8.5"));
    // A stored 0 is a rating like the others and not a missing one.
    EXPECT_EQ(m.ratings().value(4), QStringLiteral("0.0"));
    EXPECT_EQ(m.categoryName(3), QStringLiteral("分类3")) << "before the categories arrive";
    EXPECT_FALSE(m.hasCover());
}

TEST_F(ListenEditTest, ASaveSendsTheTrimmedFormAndTheEntryReadsItBack)
{
    ListenEditViewModel m(env().screenServices(), detail(kSunny));
    m.setTitle(QStringLiteral("  晴天（新）\n"));
    // Only the ends are trimmed; the break between the two lines has to survive.
    m.setDescription(QStringLiteral("\n 第一行\n第二行 \n"));
    m.setCountry(QStringLiteral(" 日本\u3000"));
    m.setLanguage(QStringLiteral("粤语"));
    m.setReleaseDate(QStringLiteral("   "));
    m.setVersion(QStringLiteral("  "));
    m.setTimbre(QStringLiteral(" 无损 "));
    m.setSelectedTypeIds({2, 3});
    // Only the first two are usable. A number parser may accept "nan" and "inf" as well, so being
    // finite is a check of its own, and 1e999 is too large for a double.
    const QPair<qint64, const char *> ratings[] = {{1, "8.5"}, {2, " 7 "}, {3, "很好"}, {4, "nan"}, {5, "inf"}, {6, "1e999"}};
    for (const auto &[platform, text] : ratings)
        m.setRating(platform, QString::fromUtf8(text));

    int done = 0;
    bool savingWhenDone = false;
    // The callback writes to locals by reference, which is sound because run() ends before they
    // do.
    run(m.save([&] {
        ++done;
        savingWhenDone = m.isSaving();
    }));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(savingWhenDone) << "onDone comes before the save ends";
    EXPECT_FALSE(m.isSaving());
    EXPECT_EQ(m.errorText(), QString());

    const auto sent = saves();
    ASSERT_EQ(sent.size(), 1u);
    const auto pairs = formPairs(sent[0].body);
    // The map keeps the last value of a repeated name, so the type ids, sent once for each type
    // under one name, are gathered in a list of their own.
    QMap<QString, QString> form;
    QList<qint64> types;
    for (const auto &[name, value] : pairs) {
        form.insert(name, value);
        if (name == QStringLiteral("type_id[]"))
            types << value.toLongLong();
    }
    EXPECT_EQ(form.value("title"), QStringLiteral("晴天（新）"));
    EXPECT_EQ(form.value("description"), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(form.value("country"), QStringLiteral("日本"));
    EXPECT_FALSE(form.contains("release_date")) << "blanks are no date";
    // Presence is checked apart from the value, because value() gives an empty string for a
    // missing name too. A blank version is sent empty, while a blank release date is left out.
    EXPECT_TRUE(form.contains("extra_info[version]"));
    EXPECT_EQ(form.value("extra_info[version]"), QString()) << "the extra information is always sent";
    EXPECT_EQ(form.value("extra_info[timbre]"), QStringLiteral("无损"));
    EXPECT_EQ(form.value("rating[1]"), QStringLiteral("8.5"));
    EXPECT_EQ(form.value("rating[2]"), QStringLiteral("7.0"));
    for (const char *dropped : {"rating[3]", "rating[4]", "rating[5]", "rating[6]"})
        EXPECT_FALSE(form.contains(dropped)) << dropped << " is no finite number";
    // The selection is a set without order, so the ids may be sent in either order.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<qint64>{2, 3}));

    const czk::ListenDetail back = detail(kSunny);
    EXPECT_EQ(back.title, QStringLiteral("晴天（新）"));
    EXPECT_EQ(back.description, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(back.country, QStringLiteral("日本"));
    EXPECT_EQ(back.language, QStringLiteral("粤语"));
    EXPECT_EQ(back.types.size(), 2);
    // The people were not touched, and a save must still send them back unharmed.
    ASSERT_EQ(back.relatedPeople.size(), 2);
    EXPECT_EQ(back.relatedPeople[1].value, QStringLiteral("周杰伦"));
    // Only the two ratings that were sent come back.
    ASSERT_EQ(back.ratings.size(), 2);
    EXPECT_EQ(back.ratings[1].rating, 7.0);
    EXPECT_EQ(back.extra.timbre, QStringLiteral("无损"));
}

TEST_F(ListenEditTest, ASavedEntryStaysInItsPlaylist)
{
    constexpr qint64 kNightRain = 102, kEvening = 105;
    ListenEditViewModel m(env().screenServices(), detail(kNightRain));
    m.setDescription(QStringLiteral("雨夜"));
    int done = 0;
    run(m.save([&] { ++done; }));
    ASSERT_EQ(done, 1);
    ASSERT_EQ(saves().size(), 1u);
    const auto pairs = formPairs(saves()[0].body);
    // Name and value are looked for as one pair: the name with another value would move the entry
    // to a different playlist.
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::pair{QStringLiteral("parent_id"), QStringLiteral("105")}),
              pairs.end())
        << "the entry's own playlist is sent";
    EXPECT_EQ(detail(kNightRain).parentId, kEvening);
    czk::ListenService service(env().apiClient());
    const auto children = run(service.fetchChildren(kEvening, 0, false, 0, 0));
    QList<qint64> ids;
    for (const czk::ListenItem &item : children.items)
        ids << item.id;
    // Checked from the playlist's side as well, apart from the parent the entry itself reports.
    EXPECT_TRUE(ids.contains(kNightRain)) << "the playlist still lists it";
}

TEST_F(ListenEditTest, AFailedSaveKeepsTheFormAndItsMessageOutlivesLaterChecks)
{
    ListenEditViewModel m(env().screenServices(), detail(kSunny));
    m.setTitle(QStringLiteral("新名称"));
    script(QStringLiteral("/multimedia/listen"), R"({"state":false,"errno":990002,"error":"数据不存在"})");
    int done = 0;
    run(m.save([&] { ++done; }));
    // The callback runs only for a save that succeeded; in the sheet, a failed one leaves the form
    // open.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(m.isSaving());
    EXPECT_EQ(m.errorText(), QStringLiteral("数据不存在"));
    EXPECT_EQ(m.title(), QStringLiteral("新名称"));

    // A blank name stops at the form's check. Its message has a text of its own, so the service's
    // message from the failed save stays as it was.
    m.setTitle(QStringLiteral(" "));
    run(m.save([&] { ++done; }));
    EXPECT_EQ(m.validationText(), QStringLiteral("名称不能为空"));
    EXPECT_EQ(m.errorText(), QStringLiteral("数据不存在")) << "a refused form leaves the line";
}

TEST_F(ListenEditTest, OptionsMergeTheTreeByIdAndNameTypesAndRoles)
{
    czk::ListenDetail d = detail(kSunny);
    // One case each: 99 is no longer in the tree, 2 is there under a newer name, and 50 has a
    // parent that neither side knows.
    d.types = {{99, QStringLiteral("已删"), 0}, {2, QStringLiteral("旧名"), 0}, {50, QStringLiteral("孤儿"), 77}};
    ListenEditViewModel m(env().screenServices(), d);
    EXPECT_EQ(m.typeDisplayName(2), QStringLiteral("旧名"));
    run(m.loadOptions());
    QList<qint64> ids;
    for (const czk::ListenType &type : m.allTypes())
        ids << type.id;
    // The tree brings 1 to 5 and the detail adds 50 and 99. Type 2 is in both and appears once.
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 5, 50, 99})) << "merged and sorted by id";
    EXPECT_EQ(m.typeDisplayName(2), QStringLiteral("风格/流行")) << "the service's copy wins";
    EXPECT_EQ(m.typeDisplayName(1), QStringLiteral("风格"));
    EXPECT_EQ(m.typeDisplayName(99), QStringLiteral("已删"));
    EXPECT_EQ(m.typeDisplayName(50), QStringLiteral("孤儿")) << "a child without its parent";
    // An id found nowhere still gets a text to show.
    EXPECT_EQ(m.typeDisplayName(7), QStringLiteral("#7"));
    EXPECT_EQ(m.categoryName(1), QStringLiteral("歌手"));
    EXPECT_EQ(m.categoryName(3), QStringLiteral("分类3"));

    // A failed list stays as it was; the other still arrives.
    ListenEditViewModel again(env().screenServices(), d);
    script(QStringLiteral("/multimedia/type"), R"({"state":false,"errno":500,"error":"忙"})");
    run(again.loadOptions());
    // Still the three types of the detail, while both categories arrived.
    EXPECT_EQ(again.allTypes().size(), 3);
    EXPECT_EQ(again.categories().size(), 2);
}

TEST(ListenEditRules, RatingTextsAndBlankTrimming)
{
    const QStringList texts = ratingOptionTexts(10, 0, -0.5);
    ASSERT_EQ(texts.size(), 21);
    EXPECT_EQ(texts.first(), QStringLiteral("10"));
    EXPECT_EQ(texts[1], QStringLiteral("9.5"));
    // Whole values are written without a decimal here, while the form writes a stored 9 as "9.0".
    EXPECT_EQ(texts[2], QStringLiteral("9"));
    EXPECT_EQ(texts.last(), QStringLiteral("0"));
    // 0 to 1 in tenths is eleven values with both ends counted.
    EXPECT_EQ(ratingOptionTexts(0, 1, 0.1).size(), 11) << "each value from the start, so 1 is reached";

    EXPECT_EQ(ListenEditViewModel::trimmedOrNil(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(ListenEditViewModel::trimmedOrNil(QStringLiteral("\t\u3000")), std::nullopt);
    EXPECT_EQ(ListenEditViewModel::trimmedOrNil(QStringLiteral(" 2001 ")), QStringLiteral("2001"));
    // Spaces, tabs and the wide space are trimmed, line breaks are not, so a text of line breaks
    // alone is not blank to this rule. The title and description lose theirs in the save test, so
    // they follow another rule.
    EXPECT_EQ(ListenEditViewModel::trimmedOrNil(QStringLiteral("\n\n")), QStringLiteral("\n\n"));
}

} // namespace
} // namespace quorvel::test
