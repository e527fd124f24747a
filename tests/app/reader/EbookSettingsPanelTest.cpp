// The reading-settings panel: the size buttons and their limits, options that store and lay out
// again (also when picked again), brightness that is only stored, the preview, the reset, and
// the panel itself offscreen, clicked through.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSettingsPanelModel.h"

#include <QSignalSpy>
#include <QtTest/QTest>

namespace {

using quorvel::EbookSettings;
using quorvel::EbookSettingsPanelModel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

// The whole reader's QML rather than the panel's own: both screen tests load this view and bring
// the panel up in it by setting showSettings on the model.
const QUrl kView(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml"));

// The tests without a screen drive EbookSettingsPanelModel directly on a reader model; m_defaults,
// makeModel and opened are inherited from the base fixture.
class EbookSettingsPanelTest : public readertest::EbookReaderTest {
protected:
    czk::FileItem textBook()
    {
        // Sixty short lines given as a single inner list. The wording hardly matters here;
        // BrightnessIsOnlyStored compares the page count that comes of it.
        return serveBook(QStringLiteral("txt"), readertest::txtBook({readertest::shortLines(60, QStringLiteral("山川草木，一行一行地写下去。"))}));
    }
    // The model takes its settings as a whole, so the size is changed on a copy and handed back.
    // Handing in a fresh EbookSettings instead would reset the other fields as well.
    void setFontSize(quorvel::EbookReaderModel &model, double size)
    {
        EbookSettings settings = model.settings();
        settings.fontSize = size;
        model.setSettings(settings);
    }
};

TEST_F(EbookSettingsPanelTest, SizeButtonsStepByTwoInsideTheLimits)
{
    struct Case {
        double start;
        bool larger;
        double after;
        const char *shown;
    };
    // The limit is tested against the size before the step, not after it: 30 stays put, but 29 is
    // under 30 and goes on to 31, and 14.5 is above 14 and drops to 12.5. The shown text is
    // truncated, so 18.7 + 2 = 20.7 reads "20px" and not "21px".
    const Case cases[] = {
        {14, false, 14, "14px"},   // at the lower limit nothing happens
        {30, true, 30, "30px"},    // nor at the upper one
        {18.7, true, 20.7, "20px"}, // a fraction is kept and cut off for showing
        {14.5, false, 12.5, "12px"},
        {29, true, 31, "31px"},    // an odd size keeps its parity
        {18, false, 16, "16px"},
    };
    auto model = makeModel(textBook());
    EbookSettingsPanelModel panel(model.get());
    QSignalSpy relayouts(model.get(), &quorvel::EbookReaderModel::modelChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        setFontSize(*model, c.start);
        // Setting the start size goes through setSettings too, so its signals are dropped here and
        // the count below belongs to the button alone.
        relayouts.clear();
        panel.stepFontSize(c.larger);
        EXPECT_DOUBLE_EQ(model->settings().fontSize, c.after);
        EXPECT_EQ(panel.fontSizeText(), QString::fromUtf8(c.shown));
        // A step that moves the size lays out exactly once; one refused at a limit must not emit
        // at all, hence the expected count is worked out from start and after.
        EXPECT_EQ(relayouts.size(), c.start == c.after ? 0 : 1);
    }
    // Truncation holds for a size that was set directly as well: 18.7 shows as 18, where rounding
    // would give 19.
    setFontSize(*model, 18.7);
    EXPECT_EQ(panel.fontSizeText(), QStringLiteral("18px"));
}

TEST_F(EbookSettingsPanelTest, EveryPickStoresAndLaysOutAgainEvenWhenAlreadyChosen)
{
    auto model = makeModel(textBook());
    // The panel is given a bare pointer to the model. Declared after it, the panel is destroyed
    // first and doesn't outlive what it points to.
    EbookSettingsPanelModel panel(model.get());
    QSignalSpy relayouts(model.get(), &quorvel::EbookReaderModel::modelChanged);

    // The chosen margin picked again: stored anew (the key was gone) and laid out again.
    m_defaults.remove(QStringLiteral("ebook.margin"));
    // Medium is the default and therefore already in force. A shortcut that skipped equal values
    // would leave the key missing and the spy at 0, and both checks below would fail.
    panel.choose(QStringLiteral("margin"), QStringLiteral("medium"));
    EXPECT_EQ(m_defaults.object(QStringLiteral("ebook.margin")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(relayouts.size(), 1);

    // The names are the stored ones: the same word is passed to choose and found again under
    // "ebook." plus the setting. Each value differs from the default.
    const std::pair<const char *, const char *> picks[] = {
        {"fontFamily", "kaiti"}, {"chineseVariant", "traditional"}, {"lineSpacing", "relaxed"}, {"margin", "large"},
        {"theme", "dark"},       {"columns", "single"},             {"pageMode", "flip"},
    };
    for (const auto &[setting, value] : picks) {
        panel.choose(QString::fromUtf8(setting), QString::fromUtf8(value));
        EXPECT_EQ(m_defaults.object(QStringLiteral("ebook.") + QString::fromUtf8(setting)).toString(), QString::fromUtf8(value));
    }
    // The spy is not cleared in between: 1 for the repeated margin plus 7 for the picks above.
    EXPECT_EQ(relayouts.size(), 8);
    EXPECT_EQ(model->settings().pageMode, quorvel::EbookPageMode::flip);
    EXPECT_EQ(panel.theme(), QStringLiteral("dark"));

    // Unknown rows and values change nothing.
    panel.choose(QStringLiteral("theme"), QStringLiteral("Dark"));
    // "50" would be a sensible brightness, but choose has no such row; that value goes through
    // setBrightness. The word "Dark" before it fails on its capital, as stored names are matched
    // exactly.
    panel.choose(QStringLiteral("brightness"), QStringLiteral("50"));
    EXPECT_EQ(relayouts.size(), 8);

    // The page modes are offered as the panel lists them.
    QStringList modes;
    // Each mode is a map whose "label" is read here. Comparing whole lists pins the order as well
    // as the wording.
    for (const QVariant &mode : EbookSettingsPanelModel::pageModes())
        modes.append(mode.toMap().value(QStringLiteral("label")).toString());
    EXPECT_EQ(modes, (QStringList{QStringLiteral("仿真翻页"), QStringLiteral("平滑滑动"), QStringLiteral("上下滚动")}));
}

TEST_F(EbookSettingsPanelTest, BrightnessIsOnlyStored)
{
    // Opened at a page size of 400 by 600, so that there is a laid-out chapter whose page count
    // can be compared before and after.
    auto model = opened(textBook(), {400, 600});
    ASSERT_FALSE(model->errorMessage().has_value());
    EbookSettingsPanelModel panel(model.get());
    const QString preview = panel.previewText();
    const QFont font = panel.previewFont();
    const auto pages = model->pageCountOfCurrentChapter();
    // Attached after opening, so the signals of the first layout are not counted.
    QSignalSpy relayouts(model.get(), &quorvel::EbookReaderModel::modelChanged);

    panel.setBrightness(63.25);
    // A value with a fraction, to show that it is kept as given and not rounded to a whole
    // percentage, neither in the model nor in the store.
    EXPECT_DOUBLE_EQ(model->settings().brightness, 63.25);
    EXPECT_DOUBLE_EQ(m_defaults.doubleValue(QStringLiteral("ebook.brightness")), 63.25);
    // The setting did change, yet modelChanged stays silent: a layout for each move of the slider
    // would be work for nothing, since brightness alters no line break.
    EXPECT_EQ(relayouts.size(), 0);
    EXPECT_EQ(model->pageCountOfCurrentChapter(), pages);
    EXPECT_EQ(panel.previewText(), preview);
    EXPECT_EQ(panel.previewFont(), font);
}

TEST_F(EbookSettingsPanelTest, ThePreviewFollowsScriptSizeSpacingAndTheme)
{
    auto model = makeModel(textBook());
    EbookSettingsPanelModel panel(model.get());
    const QString localized = QStringLiteral("这是一段预览文本，用于展示当前字体、字号、行距与主题的实际效果。");
    EXPECT_EQ(panel.previewText(), localized);
    panel.choose(QStringLiteral("chineseVariant"), QStringLiteral("traditional"));
    // The expected text comes from the converter itself. The inequality after it is needed too: a
    // conversion that returned its input would satisfy this line alone.
    EXPECT_EQ(panel.previewText(), czk::ChineseVariantConverter::convert(localized, czk::ChineseVariant::traditional));
    EXPECT_NE(panel.previewText(), localized);

    // The spacing is half of what the line-height multiple adds to the size. Compact has the
    // multiple 1.5, so 20 * 0.5 * 0.5 = 5; relaxed has 2.2, so 20 * 1.2 * 0.5 = 12; normal at the
    // default size gives 18 * 0.8 * 0.5 = 7.2.
    EXPECT_DOUBLE_EQ(panel.previewLineSpacing(), 18 * 0.8 * 0.5);
    EXPECT_DOUBLE_EQ(EbookSettingsPanelModel::previewLineSpacingFor(20, quorvel::EbookLineSpacing::compact), 5);
    EXPECT_DOUBLE_EQ(EbookSettingsPanelModel::previewLineSpacingFor(20, quorvel::EbookLineSpacing::relaxed), 12);
    panel.stepFontSize(true);
    // One step up from the default 18; the preview's font is asked for again and has the new size.
    EXPECT_DOUBLE_EQ(panel.previewFont().pointSizeF(), 20);
    panel.choose(QStringLiteral("theme"), QStringLiteral("dark"));
    EXPECT_EQ(panel.previewPaperColor(), quorvel::paperColor(quorvel::EbookTheme::dark));
    EXPECT_EQ(panel.previewTextColor(), quorvel::textColor(quorvel::EbookTheme::dark));
}

// The panel in the reader, clicked through: it slides in 380 wide, the buttons and chips write
// the settings, the dark theme's preview stays dark in the light scheme, and the reset brings
// every control back to the defaults.
TEST_F(EbookSettingsPanelTest, ThePanelInTheReaderClickedThrough)
{
    // Model, view and harness are declared in the order they depend on each other, so they go in
    // reverse: the harness with its QML first, then the view, then the model.
    auto model = makeModel(textBook());
    quorvel::EbookReaderViewModel view(model.get());
    ScreenHarness harness;
    harness.load(kView, {{QStringLiteral("view"), QVariant::fromValue(&view)}}, ScreenOptions{.size = {1000, 760}});
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
    model->setShowSettings(true);
    // The panel slides in, so its place is final after the animation; measured earlier, x could be
    // any point on the way.
    EXPECT_TRUE(harness.settleAnimations());
    EXPECT_EQ(harness.require(QStringLiteral("readerSettingsPanelBody"))->width(), 380);
    // Flush with the right edge of the 1000 wide window, at 620.
    EXPECT_EQ(harness.require(QStringLiteral("readerSettingsPanelBody"))->x(), 1000 - 380);
    harness.writeVariants(QStringLiteral("reader-settings-panel"), {}, {QStringLiteral("zh-Hans")});

    harness.click(harness.require(QStringLiteral("settingsFontLarger")));
    EXPECT_EQ(model->settings().fontSize, 20);
    EXPECT_EQ(harness.require(QStringLiteral("settingsFontSize"))->property("text").toString(), QStringLiteral("20px"));
    // Chips are named settingsChip-setting-value, with the same raw names that choose takes and
    // the store holds.
    harness.click(harness.require(QStringLiteral("settingsChip-fontFamily-heiti")));
    harness.click(harness.require(QStringLiteral("settingsChip-lineSpacing-compact")));
    harness.click(harness.require(QStringLiteral("settingsChip-chineseVariant-simplified")));
    harness.click(harness.require(QStringLiteral("settingsChip-theme-dark")));
    EXPECT_EQ(model->settings().fontFamily, quorvel::EbookFontFamily::heiti);
    EXPECT_EQ(model->settings().lineSpacing, quorvel::EbookLineSpacing::compact);
    EXPECT_EQ(model->settings().chineseVariant, czk::ChineseVariant::simplified);
    EXPECT_EQ(model->settings().theme, quorvel::EbookTheme::dark);
    auto *scroller = harness.require(QStringLiteral("settingsScroller"));
    // contentHeight less the scroller's own height is the furthest offset. Scrolled to that foot,
    // the preview is in the window and its pixels can be read.
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    QQuickItem *preview = harness.require(QStringLiteral("settingsPreview"));
    EXPECT_EQ(harness.pixel(preview, QPointF(preview->width() - 6, 6)), quorvel::paperColor(quorvel::EbookTheme::dark));
    // The counterpart of the check above: the dark theme colours the preview's paper, while the
    // panel around it stays white.
    EXPECT_EQ(harness.pixel(harness.require(QStringLiteral("readerSettingsPanelBody")), QPointF(4, 4)), QColor(Qt::white));
    harness.writeVariants(QStringLiteral("reader-settings-panel-dark-theme"), {}, {QStringLiteral("zh-Hans")});

    // Brightness and page mode were not touched by the clicks, so they are moved off their
    // defaults here; otherwise the reset would have nothing to bring back in them.
    model->setSettings([&] {
        EbookSettings s = model->settings();
        s.brightness = 60;
        s.pageMode = quorvel::EbookPageMode::scroll;
        return s;
    }());
    harness.click(harness.require(QStringLiteral("settingsReset")));
    // Compares the whole struct, which also covers fields that the checks below don't look at by
    // name.
    EXPECT_EQ(model->settings(), EbookSettings{});
    EXPECT_EQ(harness.require(QStringLiteral("settingsFontSize"))->property("text").toString(), QStringLiteral("18px"));
    EXPECT_DOUBLE_EQ(harness.require(QStringLiteral("settingsBrightness"))->property("value").toDouble(), 100);
    // The default of each chip row. The model being reset is not enough: the chips must follow it,
    // and the streamed name tells which one did not.
    for (const char *chosen : {"fontFamily-system", "chineseVariant-original", "lineSpacing-normal", "margin-medium", "theme-white",
                               "columns-double", "pageMode-slide"}) {
        QQuickItem *chip = harness.require(QStringLiteral("settingsChip-") + QString::fromUtf8(chosen));
        EXPECT_TRUE(chip->property("selected").toBool()) << chosen;
    }

    harness.click(harness.require(QStringLiteral("readerSettingsPanelClose")));
    EXPECT_FALSE(model->showSettings());
}

// In English at the largest text size the sections run far past the reader's height: Tab goes
// down through them to the reset button, and the panel scrolls so that each control it reaches
// is in sight (the columns and page-mode chips were focused under the window's foot).
TEST_F(EbookSettingsPanelTest, TabScrollsThePanelToTheControlItReaches)
{
    auto model = makeModel(textBook());
    quorvel::EbookReaderViewModel view(model.get());
    ScreenHarness harness;
    harness.load(kView, {{QStringLiteral("view"), QVariant::fromValue(&view)}}, ScreenOptions{.size = {1000, 640}});
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
    // Language and text size are set before the panel opens, so it slides in with the long layout
    // that this test is about.
    harness.setLanguage(QStringLiteral("en"));
    harness.setFontLevel(4);
    model->setShowSettings(true);
    EXPECT_TRUE(harness.settleAnimations());
    harness.require(QStringLiteral("readerSettingsPanelClose"))->forceActiveFocus();
    // The walk starts from the close button focused above and has the reset button as its last
    // stop. An empty list means that no control on the way was out of sight.
    EXPECT_EQ(harness.focusOutOfSight(harness.require(QStringLiteral("settingsScroller")),
                                      harness.require(QStringLiteral("settingsReset"))),
              QStringList());
    // Put back at the end. The one ASSERT comes before the changes, and a failed EXPECT doesn't
    // leave the test, so these lines are reached either way.
    harness.setFontLevel(1);
    harness.setLanguage(QStringLiteral("zh-Hans"));
}

} // namespace
