#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

// The release-date panel of the edit sheet: the days of one month (six weeks from Sunday), the
// twelve months or a page of twenty years, paged by its header, with four quick picks. A day or
// quick pick is handed on at once through datePicked (the form's text changes while the panel
// is open); month and year picks only move the month shown. The panel never closes itself.
// Gregorian dates; `today` is the clock. Main thread.
class MediaDatePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by an edit sheet")
    // "day", "month" or "year".
    Q_PROPERTY(QString mode READ modeName NOTIFY changed FINAL)
    Q_PROPERTY(QDate date READ date NOTIFY changed FINAL)
    Q_PROPERTY(QDate visibleMonth READ visibleMonth NOTIFY changed FINAL)
    Q_PROPERTY(int decadeStart READ decadeStart NOTIFY changed FINAL)
    Q_PROPERTY(QString yearTitle READ yearTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed FINAL)
    // 42 × {day, inMonth, selected}
    Q_PROPERTY(QVariantList days READ days NOTIFY changed FINAL)
    // 12 × {month, text, current}
    Q_PROPERTY(QVariantList months READ months NOTIFY changed FINAL)
    // 20 × {year, text, current}
    Q_PROPERTY(QVariantList years READ years NOTIFY changed FINAL)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed FINAL)
public:
    enum class Mode { day, month, year };
    static constexpr int kYearsPerPage = 20;

    MediaDatePanelModel(QDate date, std::function<QDate()> today, QObject *parent = nullptr);

    static QDate firstDayOfMonth(QDate date);
    static int yearPage(int year);

    Mode mode() const { return m_mode; }
    QString modeName() const;
    QDate date() const { return m_date; }
    QDate visibleMonth() const { return m_visible; }
    int decadeStart() const { return m_decadeStart; }
    QString yearTitle() const;
    QString monthTitle() const;
    QList<QDate> gridDays() const;
    QVariantList days() const;
    QVariantList months() const;
    QVariantList years() const;
    QStringList weekdays() const;

    Q_INVOKABLE void goPrevious();
    Q_INVOKABLE void goNext();
    Q_INVOKABLE void toggleYearMode();
    Q_INVOKABLE void toggleMonthMode();
    // A cell of the day grid, 0 to 41.
    Q_INVOKABLE void selectDay(int index);
    Q_INVOKABLE void pickMonth(int month);
    Q_INVOKABLE void pickYear(int year);
    // "today", "yesterday", "month" (its first day) or "year" (1 January).
    Q_INVOKABLE void quickPick(const QString &kind);

signals:
    void changed();
    void datePicked(QDate date);

private:
    void shiftMonth(int by);
    void setVisible(std::optional<int> year, std::optional<int> month);
    void write(QDate date);

    QDate m_date;
    std::function<QDate()> m_today;
    Mode m_mode = Mode::day;
    QDate m_visible;
    int m_decadeStart = 0;
};

} // namespace quorvel
