#pragma once

// What the purchase centre model's sources share: failure texts, the guard of its tasks and
// the program's cashier window.
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>

namespace quorvel {

// A call whose failure counts as no answer.
template<typename T>
QCoro::Task<std::optional<T>> optionally(QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        platform::logCaught("PurchaseCenterModel：可选查询");
        co_return std::nullopt;
    }
}

// A developer's description of it, for the log.
QString purchaseErrorDescription(const std::exception_ptr &error);

// Inside a task of the model or of its payment part: ends the task (as a cancellation) once
// that object is gone.
template<typename Owner>
void requireModel(const QPointer<Owner> &model)
{
    if (!model)
        throw platform::CancellationError();
}

// The program's cashier window (CashierWebWindow); none where web pages cannot open (the user is
// told why).
std::unique_ptr<CashierWindow> makeCashierWebWindow(const QUrl &url, const QMap<QString, QString> &form,
                                                    const std::map<QString, QString> &cookies, const QString &title,
                                                    const QString &serviceDomain);

} // namespace quorvel
