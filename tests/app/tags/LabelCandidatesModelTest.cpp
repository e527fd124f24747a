// The label dialog's offered chips as a list model: narrowing and widening the offer move it
// by removed and inserted rows only (the chips that stay are kept), a changed label is updated in
// place, and an order that no longer holds resets the list.
#include "Quorvel/labels/LabelCandidatesModel.h"
#include "Quorvel/labels/LabelDialogModel.h"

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

QString ids(const LabelCandidatesModel &model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
        found << model.data(model.index(row), LabelCandidatesModel::labelIdRole).toString();
    return found.join(u' ');
}

TEST(LabelCandidatesModel, MovesByRowsWhileTheOrderHoldsAndResetsOtherwise)
{
    struct Case {
        const char *from;
        const char *to;
        bool reset;
    };
    const Case cases[] = {
        {"1 2 3 4 5 6", "1 3 6", false},   // narrowed
        {"1 3 6", "1 2 3 4 5 6", false},   // widened again
        {"", "1 2", false},                // from nothing
        {"2 4", "1 2 3 4 5", false},       // new rows before, between and after
        {"1 2 3", "", false},              // to nothing
        {"1 2 3", "3 2 1", true},          // another order
        {"1 2 3", "4 5", false},           // all replaced
    };
    for (const Case &c : cases) {
        LabelCandidatesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setLabels(labels(QString::fromLatin1(c.from)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setLabels(labels(QString::fromLatin1(c.to)));
        EXPECT_EQ(ids(model), QString::fromLatin1(c.to)) << c.from << " -> " << c.to;
        EXPECT_EQ(resets.count() > 0, c.reset) << c.from << " -> " << c.to;
    }

    // A kept label whose colour changed is updated in its row.
    LabelCandidatesModel model;
    model.setLabels(labels("1 2"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QList<czk::FileLabel> recoloured = labels("1 2");
    recoloured[1].color = QStringLiteral("#007AFF");
    model.setLabels(recoloured);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(1), LabelCandidatesModel::labelColorRole).toString(), QStringLiteral("#007AFF"));
}

} // namespace
} // namespace quorvel::test
