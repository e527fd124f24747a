#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"
#include "Quorvel/features/purchase/PurchaseSheetTextRun.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

namespace quorvel {

class PurchaseCenterModel;
class PurchaseSheetPage;

// The confirm sheet's space gift: the gift's texts beside the product and the box that explains
// the space converted from membership time. Read from the purchase centre's model on every read;
// changes with the sheet. Main thread.
class PurchaseSheetGiveSpace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the purchase sheet's page")
    Q_PROPERTY(bool showsGiveSpace READ showsGiveSpace NOTIFY changed FINAL)
    // The gift's texts as styled text (highlighted pieces bold in `highlight`).
    Q_PROPERTY(QStringList giveSpaceTexts READ giveSpaceTexts NOTIFY changed FINAL)
    Q_PROPERTY(bool showsGiveSpaceBox READ showsGiveSpaceBox NOTIFY changed FINAL)
    Q_PROPERTY(QStringList giveSpaceParagraphs READ giveSpaceParagraphs NOTIFY changed FINAL)

public:
    static QString remainingDurationText(const czk::VipGiveSpaceInfo::UnusedDuration &duration);
    // The explanation of the space converted from membership time: up to two paragraphs.
    static QList<QList<PurchaseSheetTextRun>> giveSpaceExplanation(const czk::VipGiveSpaceInfo &info, const QDateTime &now);

    PurchaseSheetGiveSpace(PurchaseCenterModel &model, PurchaseSheetPage &page);

    bool showsGiveSpace() const;
    QStringList giveSpaceTexts() const;
    bool showsGiveSpaceBox() const;
    QStringList giveSpaceParagraphs() const;

signals:
    void changed();

private:
    QPointer<PurchaseCenterModel> m_model;
    const PurchaseSheetPage &m_page;
};

} // namespace quorvel
