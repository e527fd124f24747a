#pragma once

#include "CoreZarnKit/share/ShareRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class ShareDialogModel;

// The texts the share dialog shows, copies and sends, computed from the dialog's fields on
// every read: the title, icon and summary of what is shared, the validity choices and the
// expiry, the link with or without its code and the texts of the channels. The dialog's model
// tells a change of its link (the language included) as the texts' change.
class ShareLinkTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the share dialog's model")
    Q_PROPERTY(QString shareTitle READ shareTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed FINAL)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed FINAL)
    // {days, label} of each validity choice.
    Q_PROPERTY(QVariantList durationOptions READ durationOptionRows NOTIFY changed FINAL)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed FINAL)
    Q_PROPERTY(QString effectiveCode READ effectiveCode NOTIFY changed FINAL)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY changed FINAL)
public:
    explicit ShareLinkTexts(const ShareDialogModel &dialog) : m_dialog(dialog) {}

    QString shareTitle() const;
    QString iconName() const;
    // The type icon of one of the user's links: "folder", "multiple_files", the type of the
    // title's extension, or "unknow" without one.
    static QString iconName(const czk::ShareSnapshot &link);
    QString sizeText() const;
    qint64 itemCount() const;
    QString summaryLine() const;
    QList<czk::ShareDurationOption> durationOptions() const;
    // {days, label} of each validity choice.
    QVariantList durationOptionRows() const;
    std::optional<qint64> durationDays(const QString &label) const;
    QString expiryText() const;
    QString effectiveCode() const;
    QString shareLink() const;
    QString textLink() const;
    QString shareText() const;
    QString fellowText() const;
    QString commandText() const;
    QString webShareText() const;

signals:
    void changed();

private:
    const ShareDialogModel &m_dialog;
};

} // namespace quorvel
