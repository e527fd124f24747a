#pragma once

#include "CoreZarnKit/files/FileSort.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>
#include <vector>

namespace quorvel {

class FilesViewModel;

// The column headers above the list: which columns a pane shows, how a click changes its sort,
// and the time column's title, direction and menu.
namespace FilesColumnHeaders {

enum class Kind { name, size, time, starTime, location, status };

struct Cell {
    Kind kind = Kind::name;
    QString title;
    // The sort field of a sortable cell.
    std::optional<czk::FileSort::Field> field;
    // 0: the name column, which fills what the others leave.
    double width = 0;
    // The time column's own header (title menu and direction button) in place of a title.
    bool isTimeHeader = false;

    bool operator==(const Cell &) const = default;
};

// The cells of a pane, left to right.
std::vector<Cell> cells(const FilesViewModel &pane);
// The least the name column keeps while fixed columns show beside it.
inline constexpr double kMinNameWidth = 160;
// How many of the fixed columns (their widths, left to right) show in a row or header of
// `available` points: a pane too narrow for all of them drops them from the right until the
// name column keeps kMinNameWidth (the list's header and its rows use the same count).
int fittingColumns(double available, const QList<double> &widths);
// Whether sortable titles take clicks: not in a history list outside a search.
bool sortable(const FilesViewModel &pane);
// A click on a sortable title: the same column flips its direction, another keeps it.
czk::FileSort sortAfterClick(const czk::FileSort &old, czk::FileSort::Field clicked);
void sortByColumn(FilesViewModel &pane, czk::FileSort::Field clicked);
// "升序（点击改降序）" or "降序（点击改升序）", after the pane's direction.
QString timeDirectionTooltip(const FilesViewModel &pane);

} // namespace FilesColumnHeaders

// The header bar's state for QML: cells as {kind, title, field (-1 for none), width,
// sortable, active, ascending (null when the column is not sorted)}, the time column's header
// and menu. Made in the list body's view with its pane.
class FilesColumnHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed FINAL)
    Q_PROPERTY(QString timeTitle READ timeTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool timeActive READ timeActive NOTIFY changed FINAL)
    Q_PROPERTY(QVariant timeAscending READ timeAscending NOTIFY changed FINAL)
    Q_PROPERTY(QString timeTooltip READ timeTooltip NOTIFY changed FINAL)
    // {column, title, checked} of the time columns offered.
    Q_PROPERTY(QVariantList timeMenu READ timeMenu NOTIFY changed FINAL)
public:
    explicit FilesColumnHeaderModel(QObject *parent = nullptr);

    QObject *view() const;
    void setView(QObject *view);
    QVariantList cells() const;
    QString timeTitle() const;
    bool timeActive() const;
    QVariant timeAscending() const;
    QString timeTooltip() const;
    QVariantList timeMenu() const;

    Q_INVOKABLE void sortByColumn(int field);
    // How many of the fixed columns of `cells` (as `cells` gives them) fit beside the name in
    // `available` points.
    Q_INVOKABLE static int fittingColumns(double available, const QVariantList &cells);
    Q_INVOKABLE void toggleTimeSort();
    Q_INVOKABLE void selectTimeColumn(int column);

signals:
    void viewChanged();
    void changed();

private:
    // Follows the screen's pane, also when the screen is given another.
    void bindPane();
    FilesViewModel *pane() const;
    QPointer<QObject> m_view;
    QPointer<FilesViewModel> m_pane;
};

} // namespace quorvel
