// The label dialog's offered chips as a list model: narrowing and widening the offer only hide
// and show rows, an offer the rows cannot show makes them anew, a changed label is updated in
// its row.
#include "Quorvel/foundation/labels/LabelCandidatesModel.h"
#include "Quorvel/foundation/ui/LabelDialogModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

QList<czk::FileLabel> labels(const QString &ids)
{
    QList<czk::FileLabel> made;
    for (const QString &id : ids.split(u' ', Qt::SkipEmptyParts))
        made << czk::FileLabel{id, QStringLiteral("标签 ") + id, QStringLiteral("#FF3B30"), 0, 0};
    return made;
}

// The ids of the rows shown, in order.
QString shownIds(const LabelCandidatesModel &model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row), LabelCandidatesModel::shownRole).toBool())
            found << model.data(model.index(row), LabelCandidatesModel::labelIdRole).toString();
    return found.join(u' ');
}

TEST(LabelCandidatesModel, NarrowingHidesRowsAndAnOfferBeyondTheRowsMakesThemAnew)
{
    struct Case {
        const char *to;
        const char *shown; // the rows shown afterwards, "*" when the rows were made anew
    };
    // Each step from the one before, starting from six labels.
    const Case steps[] = {
        {"1 3 6", "1 3 6"},
        {"1 2 3 4 5 6", "1 2 3 4 5 6"},
        {"", ""},
        {"2 5", "2 5"},
        {"5 2", "*"},            // another order
        {"5 2 7", "*"},          // a label the rows lack
        {"7", "7"},
    };
    LabelCandidatesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLabels(labels(QStringLiteral("1 2 3 4 5 6")));
    for (const Case &c : steps) {
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setLabels(labels(QString::fromLatin1(c.to)));
        const bool anew = QByteArray(c.shown) == "*";
        EXPECT_EQ(resets.count() > 0, anew) << c.to;
        EXPECT_EQ(shownIds(model), QString::fromLatin1(c.to)) << c.to;
        EXPECT_EQ(model.shownCount(), labels(QString::fromLatin1(c.to)).size()) << c.to;
    }

    // A shown label whose colour changed is updated in its row.
    QList<czk::FileLabel> recoloured = labels("7");
    recoloured[0].color = QStringLiteral("#007AFF");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setLabels(recoloured);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(2), LabelCandidatesModel::labelColorRole).toString(), QStringLiteral("#007AFF"));
}

} // namespace
} // namespace quorvel::test
