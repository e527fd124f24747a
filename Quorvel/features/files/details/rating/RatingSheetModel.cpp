/*
 * Holds a list of files and one score for them, and turns a rating into one callback call per
 * file. The starting score is worked out once from the list; after that only rate changes it, and
 * the items in the list keep the scores they came with. The header texts are not stored: each read
 * builds them from the list, and a language change signals that they should be read again.
 */
#include "Quorvel/features/files/details/rating/RatingSheetModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QSet>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

// m_score is computed from the member m_targets, because the parameter has been moved from by
// then; this needs m_targets to stay declared before m_score.
RatingSheetModel::RatingSheetModel(QList<czk::FileItem> targets, RateTarget rateTarget, QObject *parent)
    : QObject(parent)
    , m_targets(std::move(targets))
    , m_rateTarget(std::move(rateTarget))
    , m_score(initialScore(m_targets))
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RatingSheetModel::textsChanged);
}

int RatingSheetModel::initialScore(const QList<czk::FileItem> &targets)
{
    // The set collapses equal scores, so its size tells whether the files agree: 4, 4, 4 leaves
    // one entry and gives 4, while 4, 3 leaves two and gives 0, as does an empty list.
    QSet<qint64> scores;
    for (const czk::FileItem &item : targets)
        scores.insert(item.score);
    if (scores.size() != 1)
        return 0;
    // Scores outside the stars' range show as none.
    const qint64 shared = *scores.cbegin();
    return shared >= 0 && shared <= 5 ? int(shared) : 0;
}

QString RatingSheetModel::title() const
{
    if (m_targets.size() < 2)
        return AppLanguageBundle::localized(QStringLiteral("评分"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("评分（已选 %lld 项）"), qint64(m_targets.size()));
}

QString RatingSheetModel::targetText() const
{
    if (m_targets.isEmpty())
        return QString();
    if (m_targets.size() == 1)
        return m_targets.first().name;
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ 等 %lld 项"), m_targets.first().name,
                                              qint64(m_targets.size()));
}

QString RatingSheetModel::firstAssetName() const
{
    return m_targets.isEmpty() ? QString() : FileTypeIcon::assetName(m_targets.first());
}

void RatingSheetModel::rate(int value)
{
    // Clamping comes first so that the stars and the callback get the same value: 7 is shown and
    // sent as 5.
    value = std::clamp(value, 0, 5);
    if (setIfChanged(m_score, value))
        emit scoreChanged();
    // The calls do not depend on the score having changed. Files rated 2 and 4 open at 0, and
    // rating them 0 must still reach both.
    if (!m_rateTarget)
        return;
    for (const czk::FileItem &item : m_targets)
        m_rateTarget(item, value);
}

} // namespace quorvel
