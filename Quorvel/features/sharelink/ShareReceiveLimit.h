#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class ShareDialogModel;

// The share dialog's receive limit and count: the field as typed, the limit the server has, the
// count of receipts, and the update of the limit sent after a pause in typing (or at once when
// committed). The update, once on its way, holds the dialog's model until it ends. Main thread.
class ShareReceiveLimit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the share dialog's model")
    Q_PROPERTY(QString receiveLimit READ text NOTIFY changed FINAL)
    Q_PROPERTY(int receivedCount READ receivedCountValue NOTIFY changed FINAL)
    Q_PROPERTY(QString receivedCountLine READ receivedCountLine NOTIFY changed FINAL)
public:
    // The receive limit is sent after a pause in typing of this long.
    static constexpr double kDelay = 0.4;

    // The dialog's model owns the part and outlives it.
    explicit ShareReceiveLimit(ShareDialogModel &dialog);
    ~ShareReceiveLimit() override;

    const QString &text() const { return m_text; }
    qint64 persisted() const { return m_persisted; }
    qint64 receivedCount() const { return m_receivedCount; }
    int receivedCountValue() const { return int(m_receivedCount); }
    void setReceivedCount(qint64 count);
    // The limit the server has, shown in the field unless it is none.
    void takeOver(qint64 limit);

    // The view's field: keeps the characters that are decimal digits of any script and hands
    // the text on (schedule).
    void edited(const QString &text);
    void setText(const QString &text);
    void schedule();
    void commit();
    QCoro::Task<void> flush();
    // Reads the count again; resets it on the server.
    QCoro::Task<void> refreshReceivedCount();
    void resetReceivedCount();
    QString receivedCountLine() const;

    // The text reading of the receive limit: a decimal integer with an optional sign, 0 when
    // empty, unreadable or beyond 64 bits. Decimal digits of every script count by their value.
    static qint64 parse(const QString &text);
    // The characters of the text that are decimal digits (any script), in order.
    static QString digitsOnly(const QString &text);

signals:
    void changed();

private:
    // Cancels the pending task; true when the text differs from what the server has.
    bool pending(qint64 &value);
    QCoro::Task<void> apply(qint64 value, platform::CancelToken token);

    ShareDialogModel &m_dialog;
    QString m_text;
    qint64 m_persisted = 0;
    qint64 m_receivedCount = 0;
    // The pending task (replaced, and cancelled, by every edit).
    platform::CancelToken m_task;
};

} // namespace quorvel
