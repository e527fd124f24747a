/*
 * Keeps three separate things for a date panel: the picked date, the first day of the month on
 * show and the first year of the page of years. The lists and titles are computed from these on
 * each read, so `changed` is what makes a view read them again. Paging and month or year picks
 * move only what is shown, while selectDay() and quickPick() also go through write(), which stores
 * the date and sends datePicked. Helpers differ in who signals: shiftMonth() emits `changed`
 * itself, setVisible() and write() leave it to their callers.
 */
#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QLocale>

#include <QVariantMap>

namespace quorvel {

MediaDatePanelModel::MediaDatePanelModel(QDate date, std::function<QDate()> today, QObject *parent)
    : QObject(parent), m_date(date), m_today(std::move(today)), m_visible(firstDayOfMonth(date)),
      m_decadeStart(yearPage(date.year()))
{
    // The titles, months and weekdays are written in the interface language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaDatePanelModel::changed);
}

// An invalid date has no month to start and comes back as it was given.
QDate MediaDatePanelModel::firstDayOfMonth(QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    return first.isValid() ? first : date;
}

// Integer division rounds towards zero, which would put year -1 on the page of year 0, so negative
// years are rounded away from zero instead. 2025 gives 101 * 20 = 2020; -1 gives -(20 / 20) * 20 =
// -20; -20 stays -20, and -21 falls to -40.
int MediaDatePanelModel::yearPage(int year)
{
    // Whole pages counted from year 0, also before it.
    const int page = year >= 0 ? year / kYearsPerPage : -((-year + kYearsPerPage - 1) / kYearsPerPage);
    return page * kYearsPerPage;
}

QString MediaDatePanelModel::modeName() const
{
    switch (m_mode) {
    case Mode::day:
        return QStringLiteral("day");
    case Mode::month:
        return QStringLiteral("month");
    case Mode::year:
        return QStringLiteral("year");
    }
    return {};
}

namespace {

// Chinese writes "2025年" and "3月"; another language the year alone and the month's name.
bool chineseInterface()
{
    return UiLanguage::shared().code().startsWith(QLatin1String("zh"));
}

// The short name, for the cells of the month list; monthTitle() takes the long one. The standalone
// form is the one a language uses for a month without a day beside it.
QString monthText(int month)
{
    return chineseInterface() ? QString::number(month) + QStringLiteral("月")
                              : QLocale(UiLanguage::shared().code()).standaloneMonthName(month, QLocale::ShortFormat);
}

} // namespace

QString MediaDatePanelModel::yearTitle() const
{
    // In year mode the title names the page, both ends included: a start of 2020 reads
    // "2020-2039".
    if (m_mode == Mode::year)
        return QStringLiteral("%1-%2").arg(m_decadeStart).arg(m_decadeStart + kYearsPerPage - 1);
    return chineseInterface() ? QString::number(m_visible.year()) + QStringLiteral("年") : QString::number(m_visible.year());
}

QString MediaDatePanelModel::monthTitle() const
{
    return chineseInterface() ? QString::number(m_visible.month()) + QStringLiteral("月")
                              : QLocale(UiLanguage::shared().code()).standaloneMonthName(m_visible.month());
}

QList<QDate> MediaDatePanelModel::gridDays() const
{
    // Weeks begin on Sunday: dayOfWeek() is 7 on Sundays.
    const QDate start = m_visible.addDays(-(m_visible.dayOfWeek() % 7));
    QList<QDate> days;
    // A 31-day month that begins on a Saturday needs 6 + 31 = 37 cells, hence six weeks; shorter
    // months get the same number, so the grid keeps its size.
    for (int n = 0; n < 42; ++n)
        days << start.addDays(n);
    return days;
}

QVariantList MediaDatePanelModel::days() const
{
    QVariantList cells;
    // `selected` compares the whole date, so the picked day is also marked where it appears as a
    // neighbouring month's day: 28 February is cell 5 of the March 2025 grid.
    for (const QDate &day : gridDays())
        cells << QVariantMap{{QStringLiteral("day"), day.day()},
                             {QStringLiteral("inMonth"), day.year() == m_visible.year() && day.month() == m_visible.month()},
                             {QStringLiteral("selected"), day == m_date}};
    return cells;
}

QVariantList MediaDatePanelModel::months() const
{
    QVariantList cells;
    for (int month = 1; month <= 12; ++month)
        cells << QVariantMap{{QStringLiteral("month"), month},
                             {QStringLiteral("text"), monthText(month)},
                             {QStringLiteral("current"), month == m_visible.month()}};
    return cells;
}

QVariantList MediaDatePanelModel::years() const
{
    QVariantList cells;
    // `current` follows the year on show, so a page that does not hold that year has no marked
    // cell.
    for (int offset = 0; offset < kYearsPerPage; ++offset) {
        const int year = m_decadeStart + offset;
        cells << QVariantMap{{QStringLiteral("year"), year},
                             {QStringLiteral("text"), QString::number(year)},
                             {QStringLiteral("current"), year == m_visible.year()}};
    }
    return cells;
}

QStringList MediaDatePanelModel::weekdays() const
{
    // The single characters of Chinese are keys the tables read otherwise ("日" is also "Day"):
    // another language takes the weekdays' own names.
    if (chineseInterface())
        return {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    QStringList names;
    // Sunday comes first, in step with the columns of gridDays().
    for (const char *key : {"周日", "周一", "周二", "周三", "周四", "周五", "周六"})
        names << czk::AppLanguageBundle::localized(QString::fromUtf8(key));
    return names;
}

void MediaDatePanelModel::shiftMonth(int by)
{
    // m_visible is the first of a month, so addMonths() has no day to shorten and lands on a first
    // again, across years too: January 2025 less one is December 2024.
    const QDate moved = m_visible.addMonths(by);
    if (!moved.isValid())
        return;
    m_visible = moved;
    emit changed();
}

// A part left out keeps its present value. A year and month that make no date, such as month 13 or
// year 0, change nothing; otherwise the page of years moves along.
void MediaDatePanelModel::setVisible(std::optional<int> year, std::optional<int> month)
{
    const QDate moved(year.value_or(m_visible.year()), month.value_or(m_visible.month()), 1);
    if (!moved.isValid())
        return;
    m_visible = moved;
    m_decadeStart = yearPage(moved.year());
}

void MediaDatePanelModel::goPrevious()
{
    switch (m_mode) {
    case Mode::day:
        shiftMonth(-1);
        // Returns instead of breaking, because shiftMonth() has already signalled and the emit
        // below would be a second one.
        return;
    case Mode::month:
        setVisible(m_visible.year() - 1, std::nullopt);
        break;
    case Mode::year:
        // Turns the page only; the month on show stays until a year is picked.
        m_decadeStart -= kYearsPerPage;
        break;
    }
    emit changed();
}

void MediaDatePanelModel::goNext()
{
    switch (m_mode) {
    case Mode::day:
        shiftMonth(1);
        return;
    case Mode::month:
        setVisible(m_visible.year() + 1, std::nullopt);
        break;
    case Mode::year:
        m_decadeStart += kYearsPerPage;
        break;
    }
    emit changed();
}

void MediaDatePanelModel::toggleYearMode()
{
    // Switching off leads to the days, even when the panel was in month mode before.
    m_mode = m_mode == Mode::year ? Mode::day : Mode::year;
    emit changed();
}

void MediaDatePanelModel::toggleMonthMode()
{
    m_mode = m_mode == Mode::month ? Mode::day : Mode::month;
    emit changed();
}

void MediaDatePanelModel::write(QDate date)
{
    // Stored before the signal, so a receiver that reads date() gets the new day.
    m_date = date;
    emit datePicked(date);
}

void MediaDatePanelModel::selectDay(int index)
{
    // Built from the month on show, so the index means the cell as the view last read it. With
    // March 2025 showing, index 2 is 25 February and index 37 is 1 April.
    const QList<QDate> days = gridDays();
    if (index < 0 || index >= days.size())
        return;
    const QDate day = days[index];
    // A day of a neighbouring month takes the panel to that month.
    if (day.year() != m_visible.year() || day.month() != m_visible.month()) {
        m_visible = firstDayOfMonth(day);
        m_decadeStart = yearPage(day.year());
    }
    write(day);
    emit changed();
}

// The picked date stays and datePicked is not sent; the panel returns to the days so that one can
// be chosen.
void MediaDatePanelModel::pickMonth(int month)
{
    setVisible(std::nullopt, month);
    m_mode = Mode::day;
    emit changed();
}

void MediaDatePanelModel::pickYear(int year)
{
    setVisible(year, std::nullopt);
    m_mode = Mode::day;
    emit changed();
}

void MediaDatePanelModel::quickPick(const QString &kind)
{
    // The clock is read once, so everything below rests on the same day even around midnight.
    const QDate now = m_today();
    // Also the result for "today" and for a kind that none of the tests below knows.
    QDate picked = now;
    if (kind == QLatin1String("yesterday"))
        picked = now.addDays(-1).isValid() ? now.addDays(-1) : now;
    else if (kind == QLatin1String("month"))
        picked = firstDayOfMonth(now);
    else if (kind == QLatin1String("year"))
        picked = QDate(now.year(), 1, 1).isValid() ? QDate(now.year(), 1, 1) : now;
    // The view is moved before write(), so receivers of datePicked already find the new month.
    // "yesterday" on 1 January 2025 picks 31 December 2024 and shows December 2024, with the page
    // at 2020.
    m_visible = firstDayOfMonth(picked);
    m_decadeStart = yearPage(picked.year());
    m_mode = Mode::day;
    write(picked);
    emit changed();
}

} // namespace quorvel
