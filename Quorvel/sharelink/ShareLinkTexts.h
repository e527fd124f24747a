#pragma once

#include "CoreZarnKit/share/ShareRecords.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace quorvel {

class ShareDialogModel;

// The texts the share dialog shows, copies and sends, computed from the dialog's fields on
// every read: the title, icon and summary of what is shared, the validity choices and the
// expiry, the link with or without its code and the texts of the channels.
class ShareLinkTexts {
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

private:
    const ShareDialogModel &m_dialog;
};

} // namespace quorvel
