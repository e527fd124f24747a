#pragma once

#include "CoreZarnKit/purchase/TargetAccountService.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace quorvel {

class PurchaseCenterModel;

// Where the lookup of the account a purchase is made for stands.
struct PurchaseTargetState {
    enum class Kind { failed, idle, checking, ok };
    Kind kind = Kind::idle;
    QString message;
    bool operator==(const PurchaseTargetState &) const = default;
    static PurchaseTargetState failed(QString text) { return {Kind::failed, std::move(text)}; }
};

// The account a purchase centre window buys for (`targetAccount` of the model): the typed
// account, the lookup that starts a pause after the typing stops (or at once when asked), the
// account found and the lookup's state. The lookup asks for a Korrin account on the Korrin tab,
// else for a Zarn account or a mobile number (a co-branded product takes only the latter). Only
// the latest lookup's answer counts. A part of the purchase centre model; the part publishes its
// own fields. Main thread.
class PurchaseTargetAccount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The typed account, the account found (a map, see PurchaseCenterModel::toVariant; none
    // before) and the lookup's state (`kind` and `message`).
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant account READ accountValue NOTIFY accountChanged FINAL)
    Q_PROPERTY(QVariantMap state READ stateValue NOTIFY stateChanged FINAL)
public:
    static constexpr double kPause = 0.6;

    PurchaseTargetAccount(PurchaseCenterModel &center, std::shared_ptr<czk::TargetAccountService> service,
                          std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);

    const QString &input() const { return m_input; }
    void setInput(const QString &text);
    const std::optional<czk::TargetAccount> &account() const { return m_account; }
    const PurchaseTargetState &state() const { return m_state; }
    // The fields as the views read them.
    QVariant accountValue() const;
    QVariantMap stateValue() const;

    // The typed account changed: the account found and the checkout's error go, and a lookup
    // starts after the pause unless the field is empty.
    void inputDidChange();
    // Looks the typed account up now, unless it was found already; an empty field clears it
    // and asks for the discount again.
    void check();
    // Looks the typed account up unless it is empty or found: whether it was found.
    QCoro::Task<bool> ensureResolved();
    // Empties the field and forgets the account; a lookup in flight is dropped.
    void reset();
    // Stops the pause or lookup in flight.
    void cancel();

signals:
    void inputChanged();
    void accountChanged();
    void stateChanged();

private:
    void setAccount(std::optional<czk::TargetAccount> value);
    void setState(PurchaseTargetState value);
    // The account found, or nothing with the lookup's failure.
    void settle(std::optional<czk::TargetAccount> found, const std::exception_ptr &failure);
    QCoro::Task<czk::TargetAccount> lookUp(QString input);
    static QCoro::Task<void> runPause(QPointer<PurchaseTargetAccount> self, platform::CancelToken token, quint64 seq);
    static QCoro::Task<void> runCheck(QPointer<PurchaseTargetAccount> self, platform::CancelToken token, quint64 seq,
                                      QString input);

    PurchaseCenterModel &m_center;
    std::shared_ptr<czk::TargetAccountService> m_service;
    std::shared_ptr<platform::Clock> m_clock;
    QString m_input;
    std::optional<czk::TargetAccount> m_account;
    PurchaseTargetState m_state;
    std::optional<platform::CancelToken> m_task;
    quint64 m_requestSeq = 0;
};

} // namespace quorvel
