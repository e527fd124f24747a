// The video library's edit sheet offscreen over the stand-in's library, shown through the
// window's sheet host as the entry's page shows it: empty and filled, its "提示", the red line
// of a failed save, the rating, language and common-value popovers, the fields' rules, the
// pickers stacked over it and what they hand back, and the largest text size.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/features/watch/WatchEditSheetState.h"

#include <QQuickItem>

namespace quorvel::test {
namespace {

// The first item at or below `root` that matches, depth first.
QQuickItem *findBelow(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    // A null root ends the search quietly, which lets scoreButtons() hand over the result of a
    // lookup without checking it first.
    if (!root)
        return nullptr;
    // The item itself is tried before its children. A matcher that returns false for everything
    // turns the search into a walk over the whole subtree; chosenScores() and scoreButtons()
    // collect and count that way.
    if (matches(root))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findBelow(child, matches))
            return found;
    }
    return nullptr;
}

// Fixture that holds one sheet per test: show() builds window, state and question in that order,
// the helpers read the window's item tree, and TearDown() takes the parts down in an order of its
// own.
class WatchEditSheetScreenTest : public ListenTest {
protected:
    // The order matters. The sheet's QML was handed a bare pointer to the state, so the harness
    // and its window have to go while the state is still alive; the pending answer goes before
    // both.
    void TearDown() override
    {
        // The text size belongs to a shared object that outlives the test, so a level of 4 left
        // behind would change the sizes measured by the next one.
        AppFontScale::shared().setLevel(1);
        m_pending.reset();
        m_harness.reset();
        m_state.reset();
        ListenTest::TearDown();
    }
    // Reads the entry from the service through a new WatchService. It supplies what a sheet starts
    // from, and after a save or a cancel it tells what was really stored, independently of the
    // form.
    czk::WatchDetail detail(qint64 id)
    {
        czk::WatchService service(env().apiClient());
        return run(service.fetchDetail(id));
    }
    // The travel entry with every field filled, as saved on the service.
    czk::WatchDetail filled()
    {
        czk::WatchDetailEdit edit;
        // The same id is read back at the end; the two have to stay equal.
        edit.multimediaId = 201;
        edit.title = QStringLiteral("旅行 Travel");
        // 14 characters, the line break included (7 + 1 + 6), which the sheet's counter shows as
        // "14/5000".
        edit.description = QStringLiteral("一家人的夏天。\n海边的小镇。");
        edit.country = QStringLiteral("日本");
        edit.language = QStringLiteral("日语");
        edit.releaseDate = QStringLiteral("2024-05-01");
        edit.typeIds = {12};
        // Role 5 is what the sheet writes as "（导演）" after each of the two names.
        edit.relatedPeople = {{5, QStringLiteral("Ada Lens")}, {5, QStringLiteral("周星驰")}};
        // The two scores are picked for different outcomes: 8.5 is also the text of a choice in
        // the list, while 9 loads as "9.0" and matches none.
        edit.ratings = {{1, 8.5}, {6, 9}};
        edit.extra = czk::WatchExtraInfo{QStringLiteral("原版"), QStringLiteral("无损"), {}, QStringLiteral("学习")};
        czk::WatchService service(env().apiClient());
        // The save has to finish before the entry is fetched, or the sheet would start from the
        // older values.
        run(service.saveDetail(edit));
        return detail(201);
    }
    // Opens the sheet over `d` and returns once it is visible and settled. The host comes from the
    // window, so the harness must exist first; the state needs the host, and the question needs
    // the state.
    void show(const czk::WatchDetail &d)
    {
        m_harness = std::make_unique<ScreenHarness>();
        // An empty item is enough: the sheet is put up by the window's host, not by this page.
        m_harness->loadQml("import QtQuick\nItem {}\n", {}, {.size = {900, 760}});
        SheetHost *host = SheetHost::of(m_harness->window());
        m_state = std::make_unique<WatchEditSheetState>(env().screenServices(), d, host);
        // A fixed today makes the date checks repeatable: the panel falls back to March 2025 and
        // "今天" writes 2025-03-12.
        m_state->setToday([] { return QDate(2025, 3, 12); });
        // The pending object keeps the sheet's answer: not done while the sheet is open, true
        // after a save, and nullopt when it was closed without one.
        m_pending = std::make_unique<Pending<std::optional<bool>>>(host->ask<bool>(
            QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchEditSheet.qml")),
            {{QStringLiteral("sheet"), QVariant::fromValue(m_state.get())}}));
        EXPECT_TRUE(waitUntil([&] { return shown("watchEditSheet"); }));
        m_harness->settle();
    }
    SheetHost &sheets() const { return *SheetHost::of(m_harness->window()); }
    // Finds a visible item whose accessible name equals the text exactly; null when there is none.
    // Hidden items are passed over, so a null result also serves as proof that something is not
    // showing.
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    QList<QQuickItem *> allNamed(const QString &text) const
    {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->isVisible() && ScreenHarness::accessibleName(item) == text)
                found << item;
            return false;
        });
        return found;
    }
    // False both for an item that does not exist and for one that exists but is hidden, so a
    // closed list passes whether it was destroyed or merely hidden.
    bool shown(const char *name) const
    {
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }
    // A popup is looked up as an object because Qt Quick's Popup is not an item. Its `opened`
    // turns true when the opening transition has ended, so callers settle the window before
    // asking.
    bool popupOpen(const QString &name) const
    {
        QObject *popup = m_harness->object(name);
        return popup && popup->property("opened").toBool();
    }
    // The score buttons of the open list that show as chosen.
    QStringList chosenScores(int platform) const
    {
        QStringList chosen;
        QQuickItem *list = m_harness->item(QStringLiteral("mediaEditRatingList-%1").arg(platform));
        // A missing list answers with a text of its own. An empty result would otherwise look the
        // same as a list with nothing chosen, and the isEmpty() checks would pass without a list.
        if (!list)
            return {QStringLiteral("(no list)")};
        findBelow(list, [&](QQuickItem *item) {
            if (item->property("chosen").toBool())
                chosen << item->property("title").toString();
            return false;
        });
        return chosen;
    }
    // Counts the items that have a `chosen` property at all, whatever its value: reading a
    // property an item lacks gives an invalid QVariant. A list that is not there counts as 0.
    int scoreButtons(int platform) const
    {
        int count = 0;
        findBelow(m_harness->item(QStringLiteral("mediaEditRatingList-%1").arg(platform)), [&](QQuickItem *item) {
            count += item->property("chosen").isValid() ? 1 : 0;
            return false;
        });
        return count;
    }
    void variants(const QString &name)
    {
        // What the form scrolls out of sight is not on the bus as showing, at every text size.
        m_harness->writeVariantsWithClipsOffTheBus(name, {QStringLiteral("zh-Hans")});
        m_harness->settle();
    }
    MediaEditModel &form() const { return *m_state->model(); }

    // Left to the destructor, members go in reverse order of declaration, the state before the
    // harness. TearDown() resets them by hand so that the window goes first; by then nothing is
    // left for the destructor.
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<WatchEditSheetState> m_state;
    std::unique_ptr<Pending<std::optional<bool>>> m_pending;
};

// One sheet is carried through all the steps, so they depend on their order: the 8.5 loaded for
// 豆瓣, the cleared 猫眼 field and the loaded version are each the starting point of a later check.
TEST_F(WatchEditSheetScreenTest, AFilledEntryItsRatingsAndItsPopovers)
{
    show(filled());
    EXPECT_TRUE(waitUntil([&] { return !form().categories().isEmpty(); })) << "the options load when shown";
    m_harness->settle();
    // Nothing open at first.
    EXPECT_EQ(sheets().shownCount(), 1);
    for (const QString &popup : {QStringLiteral("mediaEditDatePopup"), QStringLiteral("mediaEditLanguageSuggestions"),
                                 QStringLiteral("mediaEditRatingPopup-1"), QStringLiteral("mediaEditExtraPopup-0")})
        EXPECT_FALSE(popupOpen(popup)) << popup.toStdString();
    EXPECT_FALSE(shown("mediaEditError"));
    EXPECT_FALSE(shown("mediaEditSaving"));
    // These are accessible names, so a field joins its label and value ("国家/地区 日本") and a person
    // is followed by the role.
    for (const char *name : {"编辑详情", "基本信息", "内容详情", "名称", "类型/纪录片", "Ada Lens（导演）", "周星驰（导演）",
                             "国家/地区 日本", "选择类型标签", "选择相关人", "从网盘选择封面", "版本常用值", "简介",
                             "14/5000", "取消", "保存修改", "关闭"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_EQ(m_harness->require("mediaEditLanguage")->property("text").toString(), QStringLiteral("日语"));
    EXPECT_EQ(m_harness->require("mediaEditExtra-1")->property("text").toString(), QStringLiteral("无损"));
    variants(QStringLiteral("watch-edit-filled"));

    // Six ratings in two rows of three, 豆瓣 … IMDB.
    const QStringList labels{"豆瓣", "猫眼", "烂番茄", "优酷", "Quorvel", "IMDB"};
    QList<QPointF> places;
    for (int platform = 1; platform <= 6; ++platform) {
        QQuickItem *field = m_harness->require(QStringLiteral("mediaEditRating-%1").arg(platform));
        EXPECT_EQ(ScreenHarness::accessibleName(field), labels[platform - 1]);
        // Scene coordinates make the fields comparable even if the two rows have different
        // parents.
        places << field->mapToScene({0, 0});
    }
    // Platform n sits at index n - 1: 0 to 2 are the upper row and 3 to 5 the lower. The last
    // check puts platform 4 right under platform 1.
    EXPECT_EQ(places[0].y(), places[2].y());
    EXPECT_EQ(places[3].y(), places[5].y());
    EXPECT_GT(places[3].y(), places[0].y());
    EXPECT_LT(places[0].x(), places[1].x());
    EXPECT_LT(places[1].x(), places[2].x());
    EXPECT_EQ(places[0].x(), places[3].x());

    // 豆瓣's list: its title and 21 scores, the loaded 8.5 chosen; one list at a time.
    m_harness->click(m_harness->require("mediaEditRatingMenu-1"));
    m_harness->settle();
    EXPECT_TRUE(shown("mediaEditRatingList-1"));
    EXPECT_NE(named(QStringLiteral("豆瓣评分")), nullptr);
    EXPECT_EQ(scoreButtons(1), 21);
    EXPECT_EQ(chosenScores(1), QStringList{QStringLiteral("8.5")});
    variants(QStringLiteral("watch-edit-rating-popover"));
    // Clicked while list 1 is still open. The state holds a single open platform number, so
    // opening 6 closes 1; a second click on the same button closes the list and leaves -1, which
    // stands for none.
    m_harness->click(m_harness->require("mediaEditRatingMenu-6"));
    m_harness->settle();
    EXPECT_EQ(m_state->openRating(), 6);
    EXPECT_FALSE(shown("mediaEditRatingList-1"));
    EXPECT_EQ(form().ratings().value(6), QStringLiteral("9.0"));
    EXPECT_TRUE(chosenScores(6).isEmpty()) << "a loaded 9.0 is no choice's text";
    m_harness->click(m_harness->require("mediaEditRatingMenu-6"));
    m_harness->settle();
    EXPECT_EQ(m_state->openRating(), -1);

    // 猫眼: 8.5 chosen, shown, then chosen again clears it back to the placeholder.
    for (int round = 0; round < 2; ++round) {
        m_harness->click(m_harness->require("mediaEditRatingMenu-2"));
        m_harness->settle();
        // Looked up anew each round, since the list was closed in between and a pointer from the
        // earlier round may no longer be valid.
        QQuickItem *score = nullptr;
        findBelow(m_harness->item(QStringLiteral("mediaEditRatingList-2")), [&](QQuickItem *item) {
            if (item->property("title").toString() == QStringLiteral("8.5"))
                score = item;
            return score != nullptr;
        });
        ASSERT_NE(score, nullptr);
        m_harness->click(score);
        m_harness->settle();
        EXPECT_FALSE(shown("mediaEditRatingList-2"));
    }
    // Clearing removes the platform's entry from the map instead of leaving an empty text under
    // it.
    EXPECT_FALSE(form().ratings().contains(2));
    QQuickItem *maoyan = m_harness->require("mediaEditRating-2");
    EXPECT_EQ(maoyan->property("text").toString(), QString());
    EXPECT_EQ(maoyan->property("placeholderText").toString(), QStringLiteral("分"));
    // Typed text is kept as typed and chooses nothing.
    m_harness->click(maoyan);
    // 8.7 is not the text of any choice. It must reach the form unrounded, and the list opened
    // next must mark nothing.
    m_harness->type(QStringLiteral("8.7"));
    EXPECT_EQ(form().ratings().value(2), QStringLiteral("8.7"));
    m_harness->click(m_harness->require("mediaEditRatingMenu-2"));
    m_harness->settle();
    EXPECT_TRUE(chosenScores(2).isEmpty());
    // Esc has to stop at the open list; the steps after this one still need the sheet.
    m_harness->key(Qt::Key_Escape);
    m_harness->settle();
    EXPECT_EQ(m_state->openRating(), -1);

    // A common value chosen again empties its field; the list closes either way.
    m_harness->click(m_harness->require("mediaEditExtraMenu-0"));
    m_harness->settle();
    EXPECT_TRUE(shown("mediaEditExtraList-0"));
    EXPECT_NE(named(QStringLiteral("版本常用值")), nullptr);
    variants(QStringLiteral("watch-edit-common-values"));
    // The entry was loaded with this version, so a single click is already the second choice of
    // the same value and clears the field.
    m_harness->click(named(QStringLiteral("原版")));
    m_harness->settle();
    EXPECT_EQ(form().version(), QString());
    EXPECT_FALSE(shown("mediaEditExtraList-0"));

    // The language box suggests listed names holding what it shows, never the name itself.
    QQuickItem *language = m_harness->require("mediaEditLanguage");
    m_harness->click(language);
    // Typing adds to what the box holds, so the loaded 日语 is emptied first; otherwise the text
    // searched for would be 日语语.
    language->setProperty("text", QString());
    m_harness->type(QStringLiteral("语"));
    m_harness->settle();
    EXPECT_TRUE(popupOpen(QStringLiteral("mediaEditLanguageSuggestions")));
    EXPECT_EQ(m_state->languageSuggestionNames(), (QStringList{"国语", "粤语", "闽南语", "英语", "日语", "韩语"}));
    variants(QStringLiteral("watch-edit-language-suggestions"));
    m_harness->key(Qt::Key_Escape);
    m_harness->settle();
    EXPECT_FALSE(popupOpen(QStringLiteral("mediaEditLanguageSuggestions")));
    EXPECT_FALSE(m_pending->done()) << "Esc closes the suggestions, not the sheet";
    // The box still holds 语 after Esc, so this makes 语x.
    m_harness->type(QStringLiteral("x"));
    m_harness->settle();
    EXPECT_FALSE(popupOpen(QStringLiteral("mediaEditLanguageSuggestions"))) << "nothing holds 语x";
    EXPECT_EQ(form().language(), QStringLiteral("语x")) << "free text is kept";
    // With a full listed name in the box, the one name that holds it is itself, and that is left
    // out: no suggestions remain and the popup stays closed.
    form().setLanguage(QStringLiteral("国语"));
    m_harness->settle();
    EXPECT_TRUE(m_state->languageSuggestionNames().isEmpty());
    EXPECT_FALSE(popupOpen(QStringLiteral("mediaEditLanguageSuggestions")));

    m_harness->click(m_harness->require("mediaEditClose"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
    // Closing gives no answer at all, which a caller can tell apart from the true of a save.
    EXPECT_EQ(m_pending->value(), std::nullopt);
}

// The entry starts without a name and keeps none until the failed save is set up. The step with
// Return in the date panel relies on that, so a name must not be filled in earlier.
TEST_F(WatchEditSheetScreenTest, AnEmptyEntryItsAlertItsDateAndDescriptionAndASave)
{
    // Built here and not fetched, so the form has nothing to show. The id still has to be one the
    // service knows: the last step saves under it and reads it back.
    czk::WatchDetail bare;
    bare.id = 202;
    bare.title = QString();
    show(bare);
    QQuickItem *country = named(QStringLiteral("国家/地区 选择国家/地区"));
    ASSERT_NE(country, nullptr);
    // The prompt is searched for inside the country field, as its own text item, because the
    // colour to check is that of the text and not of the field.
    QQuickItem *prompt = findBelow(country, [](QQuickItem *item) {
        return item->property("text").toString() == QStringLiteral("选择国家/地区");
    });
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->property("color").value<QColor>(), QColor(QStringLiteral("#5D6B79")));
    EXPECT_NE(named(QStringLiteral("0/5000")), nullptr);
    EXPECT_EQ(m_harness->require("mediaEditDescription")->height(), 107);
    variants(QStringLiteral("watch-edit-empty"));

    // Return presses "保存修改": the first failing check opens "提示".
    m_harness->key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("名称不能为空")) != nullptr; }));
    m_harness->settle();
    variants(QStringLiteral("watch-edit-alert"));
    m_harness->click(named(QStringLiteral("好")));
    // Waits for the message to be cleared as well as for the alert to leave the host. A later step
    // takes the absence of a message as proof that no save was tried.
    EXPECT_TRUE(waitUntil([&] { return !form().validationMessage() && sheets().shownCount() == 1; }));

    // A date that does not read opens today's month and stays until a day is picked.
    form().setReleaseDate(QStringLiteral("2024/1/2"));
    m_harness->click(m_harness->require("mediaEditCalendar"));
    m_harness->settle();
    ASSERT_TRUE(shown("mediaEditDatePanel"));
    ASSERT_NE(m_state->datePanel(), nullptr);
    EXPECT_EQ(m_state->datePanel()->property("visibleMonth").toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2024/1/2"));
    variants(QStringLiteral("watch-edit-date-panel"));
    // English at the largest text size: the panel keeps its 500 points inside the window, its
    // buttons go to a line of their own rather than past its edge.
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->setFontLevel(4);
    m_harness->settle();
    {
        const QRectF panel = m_harness->sceneRect(m_harness->require("mediaEditDatePanel"));
        EXPECT_EQ(panel.width(), 500);
        EXPECT_TRUE(QRectF(QPointF(0, 0), m_harness->window()->size()).contains(panel)) << "the panel inside its window";
        for (const char *name : {"datePanelNext", "datePanelCancel", "datePanelConfirm"})
            EXPECT_TRUE(panel.contains(m_harness->sceneRect(m_harness->require(QString::fromLatin1(name))))) << name;
        // Faults are narrowed to the date panel's own items; the form behind it is not judged at
        // this size here.
        const QStringList faults = m_harness->layoutFaults().filter(QStringLiteral("datePanel"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    // Size and language go back before the next click, which finds its button by the Chinese name.
    m_harness->setFontLevel(1);
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    m_harness->settle();
    m_harness->click(named(QStringLiteral("今天")));
    m_harness->settle();
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2025-03-12"));
    // "今天" fills the field but leaves the panel open, so this click on the calendar button closes
    // it. If the panel had closed by itself, the click would open it again and the check below
    // would fail.
    m_harness->click(m_harness->require("mediaEditCalendar"));
    m_harness->settle();
    EXPECT_FALSE(shown("mediaEditDatePanel"));

    // Return as the panel opens presses its "确定", not "保存修改".
    m_harness->click(m_harness->require("mediaEditCalendar"));
    m_harness->settle();
    ASSERT_TRUE(shown("mediaEditDatePanel"));
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    EXPECT_FALSE(shown("mediaEditDatePanel"));
    // The name is still empty, so a Return that reached "保存修改" would have raised the message
    // again. Its absence shows that the panel took the key.
    EXPECT_FALSE(form().validationMessage());
    EXPECT_EQ(form().releaseDate(), QStringLiteral("2025-03-12"));

    // 6,000 characters pasted: the first 5,000 kept and counted.
    m_state->setDescriptionText(QString(6000, u'字'));
    m_harness->settle();
    EXPECT_EQ(form().description().size(), 5000);
    EXPECT_NE(named(QStringLiteral("5000/5000")), nullptr);

    // A failed save: the red line, the form kept; then a save that answers.
    form().setTitle(QStringLiteral("Concert"));
    form().setSelectedTypeIds({12});
    // The refusal is used up by one call: the second press further down succeeds with nothing else
    // set up.
    script(QStringLiteral("/multimedia/watch"), R"({"state":false,"errno":20002,"error":"服务繁忙"})");
    m_harness->click(m_harness->require("mediaEditSave"));
    EXPECT_TRUE(waitUntil([&] { return shown("mediaEditError"); }));
    m_harness->settle();
    EXPECT_EQ(m_harness->require("mediaEditError")->property("text").toString(), form().errorText());
    // Needed beside the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(form().errorText().isEmpty());
    EXPECT_FALSE(m_pending->done()) << "the form stays";
    // The red line is under the cards: scrolled to for the picture.
    QQuickItem *scroller = m_harness->require("mediaEditScroll");
    // Content height less visible height is the lowest scroll position: 1,000 of content in a view
    // of 600 gives 400.
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    variants(QStringLiteral("watch-edit-error"));
    // Takes the expected line out, so that it does not stay among the harness's warnings.
    m_harness->takeWarnings(); // the client's log line of the refused call

    m_harness->click(m_harness->require("mediaEditSave"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
    EXPECT_EQ(m_pending->value(), std::optional<bool>(true));
    // Read from the service, not from the form, to show that the date picked in the panel was
    // really stored.
    EXPECT_EQ(detail(202).releaseDate, QStringLiteral("2025-03-12"));
}

TEST_F(WatchEditSheetScreenTest, PickersStackOverTheSheetAndAnswerIntoTheForm)
{
    show(filled());
    EXPECT_TRUE(waitUntil([&] { return !form().categories().isEmpty(); }));

    // Country: over the sheet, its recents under the video library's key.
    m_harness->click(m_harness->require("mediaEditCountry"));
    // The count includes the edit sheet itself: 2 means a picker lies on top, 1 that it has gone
    // and the form is in front again.
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2; }));
    m_harness->settle();
    m_harness->click(m_harness->require("countryTile-美国"));
    m_harness->click(m_harness->require("countryConfirm"));
    // The closing and the answer are awaited together, so the checks do not depend on which of
    // them comes first.
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1 && form().country() == QStringLiteral("美国"); }));
    EXPECT_EQ(form().country(), QStringLiteral("美国"));
    EXPECT_EQ(env().defaults().string(CountryRegionPickerModel::kWatchRecentKey), QStringLiteral("美国"));
    EXPECT_NE(named(QStringLiteral("国家/地区 美国")), nullptr);

    // Cover: the video file picker; of two files handed back the first is used.
    m_harness->click(m_harness->require("mediaEditCover"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2 && shown("watchFilePicker"); }));
    // The pick code and the thumbnail address are the two things the form is checked for; the
    // second file has another code, so using the wrong one would show.
    czk::FileItem first = pickerFile(QStringLiteral("poster.jpg"));
    first.pickCode = QStringLiteral("pc-poster");
    first.thumbURL = QUrl(QStringLiteral("https://thumb.example/poster.jpg"));
    czk::FileItem second = pickerFile(QStringLiteral("other.jpg"));
    second.pickCode = QStringLiteral("pc-other");
    // Gives the picker's answer directly, without going through its files. Invoking by name
    // returns false if there is no such signal with a QVariant argument, and the test stops there.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_harness->require("watchFilePicker"), "answered",
                                          Q_ARG(QVariant, QVariant::fromValue(QList<czk::FileItem>{first, second}))));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1 && form().hasCover(); }));
    EXPECT_EQ(form().coverPickCode(), QStringLiteral("pc-poster"));
    EXPECT_EQ(form().coverThumbURL(), first.thumbURL);
    EXPECT_TRUE(shown("mediaEditCoverRemove"));
    m_harness->click(m_harness->require("mediaEditCoverRemove"));
    m_harness->settle();
    // Without a cover the optional is empty; it does not hold an empty code.
    EXPECT_FALSE(form().coverPickCode());
    EXPECT_EQ(sheets().shownCount(), 1) << "removing the cover opens no picker";

    // People: confirmed twice, new row ids each time, in the picker's order.
    QList<QUuid> ids;
    for (const MediaEditModel::PersonEntry &person : form().people())
        ids << person.id;
    for (int round = 0; round < 2; ++round) {
        m_harness->click(m_harness->require("mediaEditPickPeople"));
        EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2 && shown("pickerConfirm"); }));
        m_harness->settle();
        m_harness->click(m_harness->require("pickerConfirm"));
        EXPECT_TRUE(waitUntil([&] {
            // The names are the same before and after, so a new id on the first person is the sign
            // that the picker's answer has arrived.
            return sheets().shownCount() == 1 && !form().people().isEmpty() && !ids.contains(form().people()[0].id);
        }));
        // Stops the test before the two entries are read by index.
        ASSERT_EQ(form().people().size(), 2);
        EXPECT_EQ(form().people()[0].name, QStringLiteral("Ada Lens"));
        EXPECT_EQ(form().people()[1].name, QStringLiteral("周星驰"));
        for (const MediaEditModel::PersonEntry &person : form().people()) {
            EXPECT_FALSE(ids.contains(person.id)) << "a new id for every person";
            ids << person.id;
        }
    }

    // Types: an empty set confirmed empties the chips and still reloads the options.
    const auto typeLoads = [&] { return queriesTo(QStringLiteral("/multimedia/type")).size(); };
    m_harness->click(m_harness->require("mediaEditPickTypes"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 2 && shown("pickerConfirm"); }));
    m_harness->settle();
    // Counted after the picker has opened and settled, so a request made while opening it cannot
    // pass for the reload after confirming.
    const size_t before = typeLoads();
    // The type picker's model, found from its confirm button.
    QObject *picker = nullptr;
    // Climbs from the button through its parents to the first item whose `model` has
    // clearSelection(). The method is checked because an item on the way may carry some other
    // model. The lookup needs the parentheses in the name; the call below takes it without them.
    for (QQuickItem *item = m_harness->require("pickerConfirm"); item; item = item->parentItem()) {
        if (QObject *model = item->property("model").value<QObject *>(); model && model->metaObject()->indexOfMethod("clearSelection()") >= 0) {
            picker = model;
            break;
        }
    }
    ASSERT_NE(picker, nullptr);
    QMetaObject::invokeMethod(picker, "clearSelection");
    m_harness->settle();
    m_harness->click(m_harness->require("pickerConfirm"));
    EXPECT_TRUE(waitUntil([&] { return sheets().shownCount() == 1 && form().selectedTypeIds().isEmpty(); }));
    // A separate wait: the chips can be empty before the new request has been sent.
    EXPECT_TRUE(waitUntil([&] { return typeLoads() > before; })) << "the options load again";
    m_harness->settle();
    EXPECT_EQ(named(QStringLiteral("类型/纪录片")), nullptr);

    m_harness->click(m_harness->require("mediaEditCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
    // The form held 美国 by now, so finding 日本 on the service shows that the country picker's answer
    // had not gone past the form.
    EXPECT_EQ(detail(201).country, QStringLiteral("日本")) << "cancelled: nothing saved";
}

TEST_F(WatchEditSheetScreenTest, AtTheLargestTextSizeTextsGrowButTheEditorAndTheTileDoNot)
{
    show(filled());
    // The heading's text (the sheet's dialog bears its name too).
    QQuickItem *heading = ScreenHarness::findItem(m_harness->window(), [](QQuickItem *item) {
        // Restricting the match to text items leaves out the dialog, which has the same accessible
        // name but no font to measure.
        return item->isVisible() && item->inherits("QQuickText")
               && ScreenHarness::accessibleName(item) == QStringLiteral("编辑详情");
    });
    ASSERT_NE(heading, nullptr);
    // A QFont holds its size in pixels or in points, and pixelSize() is -1 for one set in points.
    // Reading whichever is set keeps the ratios valid as long as an item stays with one unit.
    const auto fontSize = [](const QQuickItem *item) {
        const QFont font = item->property("font").value<QFont>();
        return font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF();
    };
    const double normal = fontSize(heading);
    EXPECT_GT(normal, 0);
    // The description is a wrapper; the font to measure is that of the text area inside it.
    QQuickItem *editor = m_harness->require("mediaEditDescription")->property("textArea").value<QQuickItem *>();
    ASSERT_NE(editor, nullptr);
    const double editorSize = fontSize(editor);
    EXPECT_EQ(editorSize, fontSize(m_harness->require("mediaEditTitle"))) << "both 14 at the normal level";
    // Set on the shared object itself; TearDown() puts it back to 1.
    AppFontScale::shared().setLevel(4);
    m_harness->settle();
    // The tolerance leaves room for rounding to whole sizes: 14 × 1.24 is 17.36, and 17 still
    // passes. The editor below is compared exactly because it must not change at all.
    EXPECT_NEAR(fontSize(heading), normal * 1.24, 0.5);
    EXPECT_EQ(fontSize(editor), editorSize) << "the editor stays at 14";
    EXPECT_NEAR(fontSize(m_harness->require("mediaEditTitle")), editorSize * 1.24, 0.5);
    QQuickItem *tile = m_harness->require("mediaEditCover");
    // The cover tile has a fixed size, so larger text must not stretch it.
    EXPECT_EQ(tile->width(), 150);
    EXPECT_EQ(tile->height(), 200);
    m_harness->click(m_harness->require("mediaEditCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
}

// In English at the largest text size the form runs past the sheet: Tab goes from the name down
// to the description, and the form scrolls so that each field it reaches is in sight (the extra
// information's fields were focused under the sheet's foot).
TEST_F(WatchEditSheetScreenTest, TabScrollsTheFormToTheFieldItReaches)
{
    show(filled());
    m_harness->setLanguage(QStringLiteral("en"));
    m_harness->setFontLevel(4);
    m_harness->settle();
    QQuickItem *editor = m_harness->require("mediaEditDescription")->property("textArea").value<QQuickItem *>();
    ASSERT_NE(editor, nullptr);
    // Tab starts from wherever the focus is, so it is put on the name to make the walk cover the
    // fields down to the editor.
    m_harness->require("mediaEditTitle")->forceActiveFocus();
    // The result lists the fields that took the focus while out of sight, so an empty list is the
    // pass and a failure names them.
    EXPECT_EQ(m_harness->focusOutOfSight(m_harness->require("mediaEditScroll"), editor, 60), QStringList());
    m_harness->setFontLevel(1);
    // TearDown() resets the text size but not the language, so that is put back here.
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    m_harness->click(m_harness->require("mediaEditCancel"));
    EXPECT_TRUE(waitUntil([&] { return m_pending->done(); }));
}

} // namespace
} // namespace quorvel::test
