// The edit sheet's rules beside its form: language suggestions and typed labels, one rating
// list at a time and its values, the description's limit and count, common values, chips of
// unknown types and roles, and the release date the panel opens on and writes.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"
#include "Quorvel/features/listen/ListenEditSheetState.h"

namespace quorvel::test {
namespace {

// Checks the sheet's state object on its own, with no window and a null sheet host. state() builds
// it from a detail, and the tests call its methods directly and read the result from model() or
// from the cells and texts it offers for display. The option lists are not loaded here, so names
// of types and roles come from the detail or from a fallback. Today is fixed, because the date
// panel falls back on it.
class ListenEditSheetStateTest : public ListenTest {
protected:
    // An id of 0 marks a detail the caller did not fill in. A test that passes its own must set
    // the id, or its id and title are replaced by these.
    std::unique_ptr<ListenEditSheetState> state(czk::ListenDetail detail = {})
    {
        if (detail.id == 0) {
            detail.id = 101;
            detail.title = QStringLiteral("晴天");
        }
        auto made = std::make_unique<ListenEditSheetState>(env().screenServices(), detail, nullptr);
        made->setToday([] { return QDate(2025, 3, 12); });
        return made;
    }
    // Keeps the order of the cells, so the joined text checks the order as well as the content.
    static QStringList ids(const QVariantList &cells)
    {
        QStringList names;
        for (const QVariant &cell : cells)
            names << cell.toMap().value(QStringLiteral("id")).toString();
        return names;
    }
};

TEST_F(ListenEditSheetStateTest, LanguageSuggestionsAndTypedLabels)
{
    auto s = state();
    struct Case {
        const char *typed;
        const char *suggested;
    };
    // A part of a name suggests each listed name that holds it, in list order. A full name
    // suggests nothing more, and neither do blanks or an unknown word.
    const Case cases[] = {
        {"英", "英语"}, {"语", "国语,粤语,闽南语,英语,日语,韩语"}, {"粤语", ""}, {"  ", ""}, {"火星语", ""}};
    for (const Case &c : cases) {
        s->setLanguageTyped(QString::fromUtf8(c.typed));
        EXPECT_EQ(ids(s->languageSuggestions()).join(u','), QString::fromUtf8(c.suggested)) << c.typed;
        // An empty expectation also means that the list is not showing.
        EXPECT_EQ(s->showLangSuggest(), *c.suggested != '\0') << c.typed;
    }
    // The last case left the list closed, so it is opened again before a suggestion is chosen.
    s->setLanguageTyped(QStringLiteral("语"));
    s->chooseLanguageSuggestion(QStringLiteral("粤语"));
    EXPECT_EQ(s->model()->language(), QStringLiteral("粤语"));
    EXPECT_FALSE(s->showLangSuggest());

    // The language is set for the whole process, so it is put back at the end. The checks between
    // are EXPECTs, which do not leave the test early and skip that.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    s->setLanguageTyped(QStringLiteral("Cantonese"));
    EXPECT_EQ(s->model()->language(), QStringLiteral("粤语")) << "a listed label stores its key";
    s->setLanguageTyped(QStringLiteral("Klingon"));
    EXPECT_EQ(s->model()->language(), QStringLiteral("Klingon"));
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
}

TEST_F(ListenEditSheetStateTest, RatingListsOpenOneAtATimeAndTheirValuesSetAndClear)
{
    auto s = state();
    // From 10 down to 0 in halves makes 21 values.
    EXPECT_EQ(s->ratingOptions().size(), 21);
    s->toggleRatingPopover(1);
    s->toggleRatingPopover(2);
    EXPECT_EQ(s->openRating(), 2) << "the other list closes";
    s->chooseRating(QStringLiteral("8.5"), 2);
    EXPECT_EQ(s->model()->ratings().value(2), QStringLiteral("8.5"));
    EXPECT_EQ(s->openRating(), -1);
    // The list is already closed; choosing depends only on the value and the platform.
    s->chooseRating(QStringLiteral("8.5"), 2);
    EXPECT_FALSE(s->model()->ratings().contains(2)) << "chosen again, cleared";

    s->setRatingText(3, QStringLiteral("8.50"));
    // Values are compared as text. Compared as numbers, 8.50 would equal 8.5 and this choice would
    // clear the rating instead of setting it.
    s->chooseRating(QStringLiteral("8.5"), 3);
    EXPECT_EQ(s->model()->ratings().value(3), QStringLiteral("8.5")) << "8.50 is not the chip 8.5";
    // Emptying the text leaves an entry with no value, whereas choosing the same value twice
    // removes the entry.
    s->setRatingText(3, QString());
    EXPECT_TRUE(s->model()->ratings().contains(3)) << "an emptied field keeps its platform";
    const QVariantList cells = s->ratingCells();
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells[4].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Quorvel"));
}

TEST_F(ListenEditSheetStateTest, TheDescriptionKeepsItsFirst5000CharactersAndCountsThem)
{
    auto s = state();
    EXPECT_EQ(s->descriptionCount(), QStringLiteral("0/5000"));
    s->setDescriptionText(QString(6000, u'字'));
    EXPECT_EQ(s->model()->description().size(), 5000);
    EXPECT_EQ(s->descriptionCount(), QStringLiteral("5000/5000"));
    // A thumb with its skin tone and a family are one character each.
    s->setDescriptionText(QStringLiteral("👍🏽👨‍👩‍👧a"));
    // The string is 13 UTF-16 units long: 4 for the thumb, 8 for the family with its two joiners
    // and 1 for the letter. The count is of what a reader sees as characters.
    EXPECT_EQ(s->descriptionCount(), QStringLiteral("3/5000"));
    QString emoji;
    // Each thumb takes 4 units, so the 5000 that are kept are 20000 units, and a limit on size()
    // would cut far too early.
    for (int n = 0; n < 5001; ++n)
        emoji += QStringLiteral("👍🏽");
    s->setDescriptionText(emoji);
    EXPECT_EQ(s->descriptionCount(), QStringLiteral("5000/5000"));
    EXPECT_TRUE(s->model()->description().endsWith(QStringLiteral("👍🏽"))) << "never cut inside a character";
}

TEST_F(ListenEditSheetStateTest, CommonValuesChipsAndTheReleaseDate)
{
    czk::ListenDetail detail;
    detail.id = 101;
    detail.title = QStringLiteral("晴天");
    detail.types = {{7, QStringLiteral(""), 99}};
    detail.relatedPeople = {{1, 3, QStringLiteral("周杰伦"), {}}};
    auto s = state(detail);
    // The first argument is the number of the extra field, 1 being timbre.
    s->chooseCommonValue(1, QStringLiteral("无损"));
    EXPECT_EQ(s->model()->timbre(), QStringLiteral("无损"));
    s->chooseCommonValue(1, QStringLiteral("无损"));
    EXPECT_EQ(s->model()->timbre(), QString()) << "chosen again, cleared";
    s->setExtraTyped(3, QStringLiteral("通勤"));
    EXPECT_EQ(s->model()->scene(), QStringLiteral("通勤"));

    const QVariantList people = s->personChips();
    ASSERT_EQ(people.size(), 1);
    // No categories are loaded, so role 3 is named by its number.
    EXPECT_EQ(people[0].toMap().value(QStringLiteral("text")).toString(), QStringLiteral("周杰伦（分类3）"));
    s->removeTypeTag(7);
    EXPECT_TRUE(s->model()->selectedTypeIds().isEmpty());
    // People are removed by uid, since two may share both name and role.
    s->removePerson(people[0].toMap().value(QStringLiteral("uid")).toString());
    EXPECT_TRUE(s->model()->people().isEmpty());

    EXPECT_EQ(s->releaseDateForPanel(), QDate(2025, 3, 12)) << "no date: today";
    s->model()->setReleaseDate(QStringLiteral("2003年"));
    // The form keeps "2003年" as text, but it is not a full date the panel could open on.
    EXPECT_EQ(s->releaseDateForPanel(), QDate(2025, 3, 12));
    s->toggleDatePanel();
    ASSERT_NE(s->datePanel(), nullptr);
    // The first cell of March 2025. The 1st is a Saturday and the grid's weeks start on Sunday, so
    // the cell is 23 February, a day of the month before.
    s->datePanel()->selectDay(0);
    EXPECT_EQ(s->model()->releaseDate(), QStringLiteral("2025-02-23")) << "written at once";
    s->closeDatePanel();
    // The panel's model exists only while the panel is open, so a pointer to it must not be kept
    // past closing.
    EXPECT_EQ(s->datePanel(), nullptr);
    EXPECT_EQ(s->model()->releaseDate(), QStringLiteral("2025-02-23")) << "closing keeps the pick";
    EXPECT_EQ(s->releaseDateForPanel(), QDate(2025, 2, 23));
}

} // namespace
} // namespace quorvel::test
