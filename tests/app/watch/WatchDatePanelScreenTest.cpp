// The release-date panel offscreen, both as the video library names it and as the audio edit
// sheet shows it: driven by clicks on its cells, chevrons and titles, it pages and picks as a
// user sees it (15 May 2025 and its neighbours, the month and year pages, "取消" after a pick,
// Return as "确定"), and its three pages are written as PNGs.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// The parameter is the name of a QML type. Both names run through the same tests, so the two
// panels must agree in object names, titles, colours and behaviour.
class WatchDatePanelScreen : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        // The type name is spliced into a small host item that takes its implicit size from the
        // panel and counts the confirm and cancel signals, which the tests read back as plain
        // properties of the root. The model is a required property, so loading fails unless it is
        // passed in.
        const QByteArray qml = QByteArray(R"(
            import QtQuick
            import Quorvel
            Item {
                id: host
                required property MediaDatePanelModel model
                property int confirms: 0
                property int cancels: 0
                implicitWidth: shown.implicitWidth
                implicitHeight: shown.implicitHeight
                )") + GetParam() + R"( {
                    id: shown
                    objectName: "panelUnderTest"
                    anchors.fill: parent
                    panel: host.model
                    onConfirmed: ++host.confirms
                    onCancelledPanel: ++host.cancels
                }
            })";
        // QML receives a pointer to the fixture's own model, so a test can act through the panel
        // and read the result straight from the model. A failed load is fatal here, and the test
        // body is then skipped.
        ASSERT_NE(h.loadQml(qml, {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr);
        h.settle();
    }
    // Cells are numbered from 0 at the top left, whatever month is shown, so the same index stands
    // for another date once the page turns.
    QQuickItem *day(int index) const { return h.require(QStringLiteral("datePanelDay-%1").arg(index)); }
    QString title(const char *name) const { return h.require(QString::fromUtf8(name))->property("title").toString(); }
    void click(const QString &name) { h.click(h.require(name)); }
    // Keeps the pictures to one of the two parameters; both runs would otherwise write under the
    // same names.
    bool watchName() const { return QByteArray(GetParam()) == "WatchDatePickerPanel"; }

    // The second argument supplies today's date, fixed at 1 March 2025 so that quick picks do not
    // depend on the clock. The model is declared before the harness and so destroyed after it,
    // which keeps it alive as long as the QML bound to it.
    MediaDatePanelModel model{QDate(2025, 5, 15), [] { return QDate(2025, 3, 1); }};
    ScreenHarness h;
};

TEST_P(WatchDatePanelScreen, TheMayPageItsNeighboursAndAPickThatCancelKeeps)
{
    QSignalSpy picked(&model, &MediaDatePanelModel::datePicked);
    // No click comes first, so this also shows that the panel takes the keyboard focus by itself.
    h.key(Qt::Key_Return);
    EXPECT_EQ(h.root()->property("confirms").toInt(), 1) << "Return presses 确定 as the panel opens";
    // Six weeks from Sunday 27 April to Saturday 7 June; the days of May in the primary ink, the
    // others in the grey that small text reads in.
    EXPECT_EQ(ScreenHarness::accessibleName(day(0)), QStringLiteral("27"));
    EXPECT_EQ(ScreenHarness::accessibleName(day(41)), QStringLiteral("7"));
    EXPECT_EQ(h.item(QStringLiteral("datePanelDay-42")), nullptr);
    // The four cells lie on both edges of the month: 27 April is cell 0, so cell 3 is 30 April, 4
    // is 1 May, 34 is 31 May and 35 is 1 June. An offset wrong by one day fails at one of them.
    for (const auto &[index, inMonth] : {std::pair{3, false}, {4, true}, {34, true}, {35, false}})
        EXPECT_EQ(day(index)->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                  inMonth ? Palette::textPrimary.resolve(ColorScheme::light) : ReadableColors::textTertiary.resolve(ColorScheme::light))
            << index;
    // 1 May is cell 4, so the 15th is cell 4 + 14 = 18.
    QQuickItem *fifteenth = day(18);
    EXPECT_EQ(ScreenHarness::accessibleName(fifteenth), QStringLiteral("15"));
    // The sample is taken 15 left of the centre, so that it reads the circle and not the digits.
    EXPECT_EQ(h.pixel(fifteenth, QPointF(fifteenth->width() / 2 - 15, fifteenth->height() / 2)).name(), QStringLiteral("#0863f7"))
        << "the bound day on the accent circle";
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2025年"));
    EXPECT_EQ(title("datePanelMonthTitle"), QStringLiteral("5月"));
    if (watchName())
        h.writeVariants(QStringLiteral("watch-date-panel-days"), {}, {QStringLiteral("zh-Hans")});

    // 30 April, greyed in May's page, is written and turns the page to April.
    h.click(day(3));
    // Asserted, because last() on an empty spy is undefined.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.last().at(0).toDate(), QDate(2025, 4, 30));
    EXPECT_EQ(title("datePanelMonthTitle"), QStringLiteral("4月"));
    EXPECT_EQ(model.mode(), MediaDatePanelModel::Mode::day);
    EXPECT_EQ(ScreenHarness::accessibleName(day(0)), QStringLiteral("30")) << "April's page starts on 30 March";

    click(QStringLiteral("datePanelCancel"));
    EXPECT_EQ(h.root()->property("cancels").toInt(), 1);
    EXPECT_EQ(picked.count(), 1) << "取消 writes nothing back: the pick stays";
    // The day click had already set the model's date; cancelling raises its signal and does not
    // restore 15 May.
    EXPECT_EQ(model.date(), QDate(2025, 4, 30));

}

TEST_P(WatchDatePanelScreen, TheMonthAndYearPagesMoveTheMonthShownAndKeepTheOtherPart)
{
    QSignalSpy picked(&model, &MediaDatePanelModel::datePicked);
    click(QStringLiteral("datePanelMonthTitle"));
    ASSERT_TRUE(h.require(QStringLiteral("datePanelMonths"))->isVisible());
    // Month cells are numbered by calendar month from 1, so 5 is May.
    EXPECT_TRUE(h.require(QStringLiteral("datePanelMonth-5"))->property("current").toBool());
    if (watchName())
        h.writeVariants(QStringLiteral("watch-date-panel-months"), {}, {QStringLiteral("zh-Hans")});
    // On the month page the chevron steps a whole year, from 2025 to 2024, where the month shown
    // stays May.
    click(QStringLiteral("datePanelPrevious"));
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2024年"));
    EXPECT_EQ(title("datePanelMonthTitle"), QStringLiteral("5月")) << "the month stays";
    EXPECT_TRUE(h.require(QStringLiteral("datePanelMonths"))->isVisible()) << "the chevron keeps the page";

    click(QStringLiteral("datePanelYearTitle"));
    ASSERT_TRUE(h.require(QStringLiteral("datePanelYears"))->isVisible());
    // The year page shows twenty years and its title becomes their range; 2024 falls in 2020-2039.
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2020-2039"));
    EXPECT_TRUE(h.require(QStringLiteral("datePanelYear-2024"))->property("current").toBool());
    if (watchName())
        h.writeVariants(QStringLiteral("watch-date-panel-years"), {}, {QStringLiteral("zh-Hans")});
    // Here the chevron steps a page of twenty years, to the range that holds 2007.
    click(QStringLiteral("datePanelPrevious"));
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2000-2019"));
    click(QStringLiteral("datePanelYear-2007"));
    EXPECT_TRUE(h.require(QStringLiteral("datePanelDays"))->isVisible()) << "a year goes back to the days";
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2007年"));
    EXPECT_EQ(title("datePanelMonthTitle"), QStringLiteral("5月"));
    click(QStringLiteral("datePanelYearTitle"));
    EXPECT_EQ(title("datePanelYearTitle"), QStringLiteral("2000-2019")) << "the year page follows 2007";
    // The spy has been listening since the start of the test, so this covers the whole walk
    // through months, years and chevrons: browsing changes what is shown and not the date.
    EXPECT_EQ(picked.count(), 0) << "pages and titles leave the date";

    // A quick pick from the year page: the day before 1 March, and its page.
    h.click(ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->isVisible() && ScreenHarness::accessibleName(item) == QStringLiteral("昨天");
    }));
    EXPECT_EQ(model.date(), QDate(2025, 2, 28));
    EXPECT_TRUE(h.require(QStringLiteral("datePanelDays"))->isVisible());
    // The panel was last on the years 2000-2019, so the pick has to move the shown month as well
    // as set the date.
    EXPECT_EQ(title("datePanelMonthTitle"), QStringLiteral("2月"));
}

// The last argument names each run after its QML type, so a failure tells which panel broke.
// GoogleTest accepts only letters, digits and underscores in such names, which these type names
// satisfy.
INSTANTIATE_TEST_SUITE_P(BothLibraries, WatchDatePanelScreen,
                         ::testing::Values("WatchDatePickerPanel", "MediaDatePickerPanel"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace quorvel::test
