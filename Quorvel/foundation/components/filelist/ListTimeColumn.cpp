/*
 * Turns the choice of time column into a sort field and a localized heading, so both switches must
 * name the same time for each enumerator.
 */
#include "Quorvel/foundation/components/filelist/ListTimeColumn.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

czk::FileSort::Field timeColumnSortField(ListTimeColumn column)
{
    switch (column) {
    case ListTimeColumn::created:
        return czk::FileSort::Field::createTime;
    case ListTimeColumn::opened:
        return czk::FileSort::Field::openTime;
    case ListTimeColumn::modified:
        break;
    }
    // Serves `modified`, whose case breaks out of the switch; with no default label, compilers can
    // warn about an enumerator added later.
    return czk::FileSort::Field::updateTime;
}

QString timeColumnTitle(ListTimeColumn column)
{
    switch (column) {
    case ListTimeColumn::created:
        return czk::AppLanguageBundle::localized(QStringLiteral("创建时间"));
    case ListTimeColumn::opened:
        return czk::AppLanguageBundle::localized(QStringLiteral("上一次打开时间"));
    case ListTimeColumn::modified:
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("修改时间"));
}

} // namespace quorvel
