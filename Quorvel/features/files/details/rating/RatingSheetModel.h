#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

// The rating sheet of one or more files: the score its stars show and the texts of its header
// and target row. Every click rates all targets at once, one call per target that outlives the
// sheet; the pane keeps each file's calls in click order and reports their failures, and the
// stars keep the new score whatever the outcome. Main thread.
class RatingSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's presenter")
    Q_PROPERTY(int score READ score NOTIFY scoreChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    // The first target's name, or "%@ 等 %lld 项" for more; empty without targets.
    Q_PROPERTY(QString targetText READ targetText NOTIFY textsChanged FINAL)
    Q_PROPERTY(bool hasTargets READ hasTargets CONSTANT FINAL)
    // The first target's type icon (FileTypeIcon).
    Q_PROPERTY(QString firstAssetName READ firstAssetName CONSTANT FINAL)
public:
    // Sends one target's new score (0 clears it).
    using RateTarget = std::function<void(const czk::FileItem &, int)>;

    // Opens at the score the targets share.
    RatingSheetModel(QList<czk::FileItem> targets, RateTarget rateTarget, QObject *parent = nullptr);

    // The score every target has, else 0 (none: 0 as well).
    static int initialScore(const QList<czk::FileItem> &targets);

    int score() const { return m_score; }
    QString title() const;
    QString targetText() const;
    bool hasTargets() const { return !m_targets.isEmpty(); }
    QString firstAssetName() const;
    const QList<czk::FileItem> &targets() const { return m_targets; }

    // Shows `value` (0 to 5) at once and sends it for every target in list order.
    Q_INVOKABLE void rate(int value);

signals:
    void scoreChanged();
    void textsChanged();

private:
    QList<czk::FileItem> m_targets;
    RateTarget m_rateTarget;
    int m_score = 0;
};

} // namespace quorvel
