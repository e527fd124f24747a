// The edit sheet offscreen over the stand-in's library, shown through the window's sheet host
// as the detail page shows it: filled and empty, its "提示", the red line of a failed save, the
// rating and language popovers, the date panel's three grids, the country and language pickers
// stacked over it, the growing description, and a save that answers.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/foundation/components/AutoGrowHeight.h"
#include "Quorvel/features/listen/ListenEditSheetState.h"
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

namespace quorvel::test {
namespace {

// Drives the edit sheet with clicks and keys in an offscreen window and checks both what is
// showing and what the form behind it holds. show() builds the window, the sheet's state and the
// pending answer, in that order, and the tests then act through m_harness and read back through
// form(). An action has to settle, or be waited for, before its result is read. Where a test ends
// the sheet, m_pending carries its answer: an empty optional when the form was dropped, true when
// it was saved. The last test needs no window and checks the height rule of the description alone.
constexpr qint64 kSunny = 101;

class ListenEditSheetScreenTest : public ListenTest {
protected:
    // The sheet goes before the base fixture is torn down, because its state was built on env()'s
    // services.
    void TearDown() override
    {
        closeSheet();
        ListenTest::TearDown();
    }
    // The window goes before the state, since the sheet's QML holds m_state as a bare pointer.
    // Resetting an empty pointer does nothing, so TearDown() may run this again after a test
    // already has.
    void closeSheet()
    {
        m_pending.reset();
        m_harness.reset();
        m_state.reset();
    }
    // An entry with its name and nothing else.
    static czk::ListenDetail bare()
    {
        // With no type selected, this entry is refused by the form's own check until the test
        // selects one.
        czk::ListenDetail entry;
        entry.id = 104;
        entry.title = QStringLiteral("Lullaby");
        return entry;
    }
    czk::ListenDetail detail(qint64 id)
    {
        czk::ListenService service(env().apiClient());
        return run(service.fetchDetail(id));
    }
    // The sheet over an empty page, as the detail page asks for it.
    void show(const czk::ListenDetail &d)
    {
        // A second show() in the same test needs closeSheet() first, so that the old answer and
        // window are gone before new ones take their place.
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->loadQml("import QtQuick\nItem {}\n", {}, {.size = {900, 760}});
        SheetHost *host = SheetHost::of(m_harness->window());
        m_state = std::make_unique<ListenEditSheetState>(env().screenServices(), d, host);
        // A fixed day keeps the "今天" button's result the same on every run.
        m_state->setToday([] { return QDate(2025, 3, 12); });
        // The sheet gets the state as a pointer and does not own it; the fixture must keep m_state
        // alive as long as the window shows the sheet.
        m_pending = std::make_unique<Pending<std::optional<bool>>>(host->ask<bool>(
            QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenEditSheet.qml")),
            {{QStringLiteral("sheet"), QVariant::fromValue(m_state.get())}}));
        EXPECT_TRUE(waitUntil([&] { return shown("listenEditSheet"); }));
        m_harness->settle();
    }
    // Its shownCount() is 1 with the edit sheet alone and 2 while a picker, an alert or the
    // question lies over it.
    SheetHost &sheets() const { return *SheetHost::of(m_harness->window()); }
    // The whole accessible name has to match, and hidden items are passed over, so a name that
    // occurs in two lists finds the one that is open.
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    // An item that does not exist counts as not shown. Visibility in Qt Quick includes the
    // parents, so an item inside a hidden list is not shown either.
    bool shown(const char *name) const
    {
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }
    // A Qt Quick popup is an object and not an item, so it is looked up differently from shown().
    // Its "opened" is true only once the opening transition is over, which is why the tests settle
    // first.
    bool popupOpen(const char *name) const
    {
        QObject *popup = m_harness->object(QString::fromUtf8(name));
        return popup && popup->property("opened").toBool();
    }
    void variants(const QString &name)
    {
        // What the form scrolls out of sight is not on the bus as showing, at every text size.
        m_harness->writeVariantsWithClipsOffTheBus(name, {QStringLiteral("zh-Hans")});
        m_harness->settle();
    }
    // The model belongs to m_state, so the reference must not be kept past closeSheet().
    ListenEditViewModel &form() const { return *m_state->model(); }

    // Left to their own destructors these would go in reverse order, the state before the window
    // that still uses it; closeSheet() sets the right order.
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<ListenEditSheetState> m_state;
    std::unique_ptr<Pending<std::optional<bool>>> m_pending;
};

TEST_F(ListenEditSheetScreenTest, AFilledEntryItsPopoversAndTheDatePanel)
{
    show(detail(kSunny));
    // The role names in the person labels come with these categories; before that a role reads as
    // "分类" and its number.
    EXPECT_TRUE(waitUntil([&] { return form().categories().size() == 2; })) << "the options load when shown";
    m_harness->settle();
    for (const char *name : {"编辑详情", "名称", "风格/流行", "周杰伦（歌手）", "周杰伦（作曲）", "国家/地区 中国台湾", "选择类型标签",
                             "选择相关人", "从网盘选择封面", "豆瓣评分", "版本常用值", "简介", "6/5000", "取消", "保存修改", "关闭"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    // The number in the object name is the platform's: the same 2 below names the menu and its
    // list, is what openRating() returns and is the key in ratings().
    EXPECT_EQ(m_harness->require("mediaEditRating-1")->property("text").toString(), QStringLiteral("9.1"));
    EXPECT_EQ(m_harness->require("mediaEditExtra-0")->property("text").toString(), QStringLiteral("录音室"));
    variants(QStringLiteral("listen-edit-filled"));

    // One rating list at a time.
    m_harness->click(m_harness->require("mediaEditRatingMenu-1"));
    m_harness->settle();
    EXPECT_TRUE(shown("mediaEditRatingList-1"));
    // Clicked while list 1 is still open: this one click has to close that list and open the
    // other.
    m_harness->click(m_harness->require("mediaEditRatingMenu-2"));
    m_harness->settle();
    EXPECT_EQ(m_state->openRating(), 2);
    EXPECT_FALSE(shown("mediaEditRatingList-1"));
    EXPECT_TRUE(shown("mediaEditRatingList-2"));
    variants(QStringLiteral("listen-edit-rating-popover"));
    // Found by its text alone, which works because list 1 is hidden by now and would offer the
    // same values.
    m_harness->click(named(QStringLiteral("8.5")));
    m_harness->settle();
    EXPECT_EQ(form().ratings().value(2), QStringLiteral("8.5"));
    EXPECT_FALSE(shown("mediaEditRatingList-2"));
    // The extra fields are numbered too: 2 is the track here, and the state's tests use 1 for
    // timbre and 3 for scene.
    m_harness->click(m_harness->require("mediaEditExtraMenu-2"));
    m_harness->settle();
    EXPECT_TRUE(shown("mediaEditExtraList-2"));
    m_harness->click(named(QStringLiteral("立体声")));
    m_harness->settle();
    EXPECT_EQ(form().track(), QStringLiteral("立体声"));
    EXPECT_FALSE(shown("mediaEditExtraList-2"));

    // Typing in the language box suggests the listed names that hold it.
    QQuickItem *language = m_harness->require("mediaEditLanguage");
    // The click gives the box the keys, and the stored language is then emptied, so that the typed
    // "语" is the whole text the suggestions are matched against.
    m_harness->click(language);
    language->setProperty("text", QString());
    m_harness->type(QStringLiteral("语"));
    m_harness->settle();
    EXPECT_TRUE(popupOpen("mediaEditLanguageSuggestions"));
    variants(QStringLiteral("listen-edit-language-suggestions"));
    m_harness->click(named(QStringLiteral("闽南语")));
    m_harness->settle();
    EXPECT_EQ(form().language(), QStringLiteral("闽南语"));
    EXPECT_FALSE(popupOpen("mediaEditLanguageSuggestions"));

    // The date panel on the stored date, then its month and year grids.
    m_harness->click(m_harness->require("mediaEditCalendar"));
    m_harness->settle();
    ASSERT_TRUE(shown("mediaEditDatePanel"));
    EXPECT_EQ(named(QStringLiteral("2003年")) != nullptr, true);
    variants(QStringLiteral("listen-edit-date-days"));
    // The month grid is reached from the day grid's title, and the year grid from the month
    // grid's, so these clicks cannot change places.
    m_harness->click(m_harness->require("datePanelMonthTitle"));
    m_harness->settle();
    variants(QStringLiteral("listen-edit-date-months"));
    m_harness->click(m_harness->require("datePanelYearTitle"));
    m_harness->settle();
    variants(QStringLiteral("listen-edit-date-years"));
    // Choosing a year only moves the panel. The form is written by a day or by "今天", so it still
    // holds the stored 2003-07-31 here.
    m_harness->click(named(QStringLiteral("2005")));
    m_harness->settle();
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2003-07-31")) << "a year pick leaves the date";
    m_harness->click(named(QStringLiteral("今天")));
    m_harness->settle();
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2025-03-12"));
    // Picks go straight into the form, so this button closes the panel and does not bring
    // 2003-07-31 back.
    m_harness->click(m_harness->require("datePanelCancel"));
    m_harness->settle();
    EXPECT_FALSE(shown("mediaEditDatePanel"));
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2025-03-12")) << "取消 keeps the pick";
    EXPECT_EQ(m_harness->require("mediaEditReleaseDate")->property("text").toString(), QStringLiteral("2025-03-12"));

    // The close button ends the sheet without the question Esc would ask, although rating, track,
    // language and date have all been changed.
    m_harness->click(m_harness->require("mediaEditClose"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
    EXPECT_EQ(m_pending->value(), std::nullopt);
}

TEST_F(ListenEditSheetScreenTest, AnEmptyEntryItsAlertAFailedSaveAndASavedOne)
{
    show(bare());
    EXPECT_EQ(named(QStringLiteral("国家/地区 选择国家/地区")) != nullptr, true);
    EXPECT_EQ(named(QStringLiteral("0/5000")) != nullptr, true);
    EXPECT_EQ(m_harness->require("mediaEditDescription")->height(), 107);
    // The empty cover's gradient, its top and bottom rows, in both schemes.
    const QQuickItem *cover = m_harness->require("mediaEditCover");
    // Three steps a channel leave room for rounding and for points just inside the edges, yet
    // still tell the ends apart: in the dark scheme red runs from 42 at the top to 35 at the
    // bottom.
    const auto near = [](QColor seen, QRgb wanted) {
        const QColor w = QColor::fromRgb(wanted);
        return std::abs(seen.red() - w.red()) <= 3 && std::abs(seen.green() - w.green()) <= 3 &&
               std::abs(seen.blue() - w.blue()) <= 3;
    };
    const struct {
        ColorScheme scheme;
        QRgb top, bottom;
    } gradients[] = {{ColorScheme::light, 0xEEF2FE, 0xE1E9FB}, {ColorScheme::dark, 0x2A2E3A, 0x232833}};
    for (const auto &g : gradients) {
        m_harness->setScheme(g.scheme);
        const QColor top = m_harness->pixel(cover, QPointF(75, 2.5));
        const QColor bottom = m_harness->pixel(cover, QPointF(75, 197.5));
        EXPECT_TRUE(near(top, g.top)) << top.name().toStdString();
        EXPECT_TRUE(near(bottom, g.bottom)) << bottom.name().toStdString();
    }
    m_harness->setScheme(ColorScheme::light);
    variants(QStringLiteral("listen-edit-empty"));

    // The bare entry has no type, so the form refuses the save and shows an alert as a second
    // sheet.
    m_harness->click(m_harness->require("mediaEditSave"));
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("请至少选择一个类型")) != nullptr; }));
    m_harness->settle();
    variants(QStringLiteral("listen-edit-alert"));
    m_harness->click(named(QStringLiteral("好")));
    // Both must hold before going on: with the alert still up, the next click on the save button
    // would not reach the form.
    EXPECT_TRUE(waitUntil([&] { return !form().validationMessage() && sheets().shownCount() == 1; }));

    form().setSelectedTypeIds({5});
    form().setDescription(QStringLiteral("睡前听"));
    script(QStringLiteral("/multimedia/listen"), R"({"state":false,"errno":20002,"error":"服务繁忙"})");
    m_harness->click(m_harness->require("mediaEditSave"));
    EXPECT_TRUE(waitUntil([&] { return shown("mediaEditError"); }));
    m_harness->settle();
    EXPECT_EQ(m_harness->require("mediaEditError")->property("text").toString(), QStringLiteral("服务繁忙"));
    EXPECT_FALSE(m_pending->done()) << "the form stays";
    variants(QStringLiteral("listen-edit-error"));
    m_harness->takeWarnings(); // the client's log line of the refused call

    // Nothing is reset after the failure: the same form can be sent again as it stands.
    m_harness->click(m_harness->require("mediaEditSave"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
    EXPECT_EQ(m_pending->value(), std::optional<bool>(true));
}

// Esc leaves an untouched form at once; with something typed it asks first: Return keeps the
// form and what was typed ("继续编辑" is the question's default) with the keys back in the field,
// "放弃修改" drops both.
TEST_F(ListenEditSheetScreenTest, EscapeAsksBeforeItDropsTypedEdits)
{
    show(bare());
    m_harness->key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return m_pending->done(); }));
    EXPECT_EQ(m_pending->value(), std::nullopt);
    // The first sheet has answered, but its window and state must go before show() builds the
    // next.
    closeSheet();

    show(bare());
    // No click comes first, because the test is that the name field already has the keys.
    m_harness->type(QStringLiteral("2"));
    ASSERT_NE(form().title(), QStringLiteral("Lullaby")) << "the name field has the keys as the sheet opens";
    // Kept as it came out, so the test does not depend on whether the key replaced the name or was
    // added to it.
    const QString typed = form().title();
    m_harness->key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("放弃修改？")) != nullptr; }));
    EXPECT_EQ(sheets().shownCount(), 2) << "asked over the sheet";
    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheets().shownCount() == 1; }));
    EXPECT_FALSE(m_pending->done());
    EXPECT_EQ(form().title(), typed);
    // The keys are back in the name field: typing goes on there.
    m_harness->settle();
    m_harness->type(QStringLiteral("3"));
    // The new character lands at the end, so the cursor as well as the keys came back where they
    // were.
    EXPECT_EQ(form().title(), typed + QStringLiteral("3"));

    // Choosing to keep the form once does not silence the question; the next Esc asks again.
    m_harness->key(Qt::Key_Escape);
    // This is the button's name. The title differs only by its question mark, and named() matches
    // whole names, so the two are not confused.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("放弃修改")) != nullptr; }));
    m_harness->click(named(QStringLiteral("放弃修改")));
    ASSERT_TRUE(waitUntil([&] { return m_pending->done(); }));
    EXPECT_EQ(m_pending->value(), std::nullopt);
}

TEST_F(ListenEditSheetScreenTest, TheCountryAndLanguagePickersStackOverTheSheet)
{
    show(detail(kSunny));
    m_harness->click(m_harness->require("mediaEditCountry"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2; }));
    m_harness->settle();
    // The picker opens on the country the form holds.
    EXPECT_EQ(m_harness->require("countrySelectedName")->property("text").toString(), QStringLiteral("中国台湾"));
    variants(QStringLiteral("listen-country-picker"));
    // A tile only selects, and the confirm button answers. The language picker further down has no
    // such step: a click on a language closes it.
    m_harness->click(m_harness->require("countryTile-日本"));
    m_harness->click(m_harness->require("countryConfirm"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1; }));
    EXPECT_EQ(form().country(), QStringLiteral("日本"));
    // Confirming also records the country under the key for recent choices in this library.
    EXPECT_EQ(env().defaults().string(CountryRegionPickerModel::kListenRecentKey), QStringLiteral("日本"));

    m_harness->click(m_harness->require("mediaEditPickLanguage"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2; }));
    m_harness->settle();
    variants(QStringLiteral("listen-language-picker"));
    m_harness->click(m_harness->require("language-粤语"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1; }));
    EXPECT_EQ(form().language(), QStringLiteral("粤语"));

}

TEST_F(ListenEditSheetScreenTest, ThePersonAndTypePickersAnswerAndTheOptionsReloadAfterThem)
{
    show(detail(kSunny));
    // The first load has to be over, so that the new names seen later can only come from a reload
    // after a picker.
    EXPECT_TRUE(waitUntil([&] { return form().categories().size() == 2; }));
    czk::ListenService service(env().apiClient());
    const QList<ListenEditViewModel::PersonEntry> before = form().people();
    ASSERT_EQ(before.size(), 2);

    m_harness->click(m_harness->require("mediaEditPickPeople"));
    EXPECT_TRUE(waitUntil([&] { return shown("listenPersonPicker") && shown("pickerConfirm"); }));
    m_harness->settle();
    // Changed on the service while the picker is open: the form learns it once the picker ends.
    run(service.saveRelatedCategory(QStringLiteral("主唱"), 1));
    // Confirmed without a change, which still replaces the people in the form: names and roles
    // stay, ids do not. An id taken before the picker opened finds nobody afterwards.
    m_harness->click(m_harness->require("pickerConfirm"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1; }));
    const QList<ListenEditViewModel::PersonEntry> after = form().people();
    ASSERT_EQ(after.size(), 2);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(after[n].name, before[n].name);
        EXPECT_EQ(after[n].categoryId, before[n].categoryId);
        EXPECT_NE(after[n].id, before[n].id) << "every person comes back with a new id";
    }
    // The reload ends some time after the picker has closed, so the new name is waited for.
    EXPECT_TRUE(waitUntil([&] { return form().categoryName(1) == QStringLiteral("主唱"); }));

    m_harness->click(m_harness->require("mediaEditPickTypes"));
    EXPECT_TRUE(waitUntil([&] { return shown("listenTypeTagPicker") && shown("pickerConfirm"); }));
    m_harness->settle();
    // Type 2, "流行" under "风格", gets a new name while its picker is open; the id stays, so the
    // selection does too.
    run(service.saveType(QStringLiteral("流行乐"), 1, 2, 0));
    m_harness->click(m_harness->require("pickerConfirm"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1; }));
    EXPECT_EQ(form().selectedTypeIds(), QSet<qint64>{2});
    EXPECT_TRUE(waitUntil([&] { return form().typeDisplayName(2) == QStringLiteral("风格/流行乐"); }));
    m_harness->click(m_harness->require("mediaEditCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
}

TEST_F(ListenEditSheetScreenTest, TheDescriptionGrowsScrollsShrinksAndKeepsItsLimit)
{
    show(bare());
    QQuickItem *editor = m_harness->require("mediaEditDescription");
    EXPECT_EQ(editor->height(), 107);
    // Seven lines fall between the least and the greatest height. The exact value depends on the
    // font, so only the bounds are checked.
    form().setDescription(QStringLiteral("一行\n两行\n三行\n四行\n五行\n六行\n七行"));
    m_harness->settle();
    const double grown = editor->height();
    EXPECT_GT(grown, 107);
    EXPECT_LT(grown, 392);
    // Forty line breaks make 41 lines, more than the greatest height can show.
    form().setDescription(QString(40, u'\n'));
    m_harness->settle();
    EXPECT_EQ(editor->height(), 392) << "at most, then it scrolls";
    EXPECT_GT(editor->property("contentHeight").toDouble(), 392);
    form().setDescription(QStringLiteral("一行"));
    m_harness->settle();
    EXPECT_EQ(editor->height(), 107) << "shrinks back";

    // What the editor delivers is cut, and the editor shows what was kept.
    m_state->setDescriptionText(QString(6000, u'字'));
    m_harness->settle();
    // The character is one UTF-16 unit, so size() equals the count here. Reading the inner text
    // area shows that the cut text was written back and the editor does not keep the 6000.
    EXPECT_EQ(editor->property("textArea").value<QObject *>()->property("text").toString().size(), 5000);
    EXPECT_NE(named(QStringLiteral("5000/5000")), nullptr);
    // The cancel button, like the close button, drops an edited form without asking.
    m_harness->click(m_harness->require("mediaEditCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
}

TEST(AutoGrowHeight, ClampsAndWritesOnlyChangesOverHalfAPoint)
{
    AutoGrowHeight grow;
    EXPECT_EQ(grow.height(), 107);
    int writes = 0;
    QObject::connect(&grow, &AutoGrowHeight::heightChanged, [&] { ++writes; });
    // 20 clamps to 107, the height it already has, so no signal is sent.
    grow.setUsedHeight(20);
    EXPECT_EQ(grow.height(), 107) << "the least height";
    EXPECT_EQ(writes, 0);
    // The height is the used height plus 16, held between 107 and 392: 150 gives 166.
    grow.setUsedHeight(150);
    EXPECT_EQ(grow.height(), 166);
    // This would be 166.4, only 0.4 away from the height in place. The step to 151 gives 167, a
    // whole point away, and is written.
    grow.setUsedHeight(150.4);
    EXPECT_EQ(grow.height(), 166) << "under half a point writes nothing";
    EXPECT_EQ(writes, 1);
    grow.setUsedHeight(151);
    EXPECT_EQ(grow.height(), 167);
    grow.setUsedHeight(1000);
    EXPECT_EQ(grow.height(), 392);
    // The three are 166, 167 and 392.
    EXPECT_EQ(writes, 3);
}

} // namespace
} // namespace quorvel::test
