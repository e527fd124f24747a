#pragma once

#include "Quorvel/features/purchase/CashierWindow.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace quorvel {

// What the purchase centre opens outside itself; the program's by default, doubles in tests.
struct PurchaseCenterHooks {
    // The cashier page's window: address, form, cookies and title.
    std::function<std::unique_ptr<CashierWindow>(const QUrl &, const QMap<QString, QString> &,
                                                 const std::map<QString, QString> &, const QString &)>
        makeCashierWindow;
    // A service page in the in-app web window: title, address, cookies.
    std::function<void(const QString &, const QUrl &, const std::map<QString, QString> &)> openWebPage;
    // An address in the desktop's browser.
    std::function<void(const QUrl &)> openExternally;
};

} // namespace quorvel
