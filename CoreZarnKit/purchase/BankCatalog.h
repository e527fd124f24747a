#pragma once

#include "CoreZarnKit/purchase/PaymentModels.h"

#include <QList>
#include <QString>

#include <optional>

namespace czk {

struct Bank {
    QString name;
    // Credit-card code (two digits).
    QString pnr;
    bool pnrEnabled = false;
    // Online-banking code (eight digits).
    QString pnrNew;
    bool pnrNewEnabled = false;
    QString soopay;
    QString logo;
    bool operator==(const Bank &) const = default;

    bool isOtherBank() const { return name == QStringLiteral("其他银行"); }
    // The bank's code for that kind of card payment; none when it does not offer it (the
    // catch-all entry's online-banking code is the empty text).
    std::optional<QString> code(BankKind kind) const;
};

namespace BankCatalog {
const QList<Bank> &all();
QList<Bank> banks(BankKind kind);
} // namespace BankCatalog

} // namespace czk
