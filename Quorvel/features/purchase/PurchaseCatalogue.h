#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "CoreZarnKit/purchase/PurchaseService.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace quorvel {

class PurchaseCenterModel;

// The products of a purchase centre window (`catalogue` of the model) and the choice among them:
// the catalog, kept for a while and loaded again when asked (a newer load drops an older one's
// answer), its failure, the tab shown, the product chosen on each tab and the count. A part of
// the purchase centre model, which keeps the payment method fitting the product; the part
// publishes its own fields. Main thread.
class PurchaseCatalogue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The published fields, by their names (values of the kit's types as maps, see
    // PurchaseCenterModel::toVariant).
    Q_PROPERTY(QVariant catalog READ catalogValue NOTIFY catalogChanged FINAL)
    // The failure told in the language in use.
    Q_PROPERTY(QString catalogError READ catalogErrorText NOTIFY catalogErrorChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(int activeTab READ activeTabValue NOTIFY activeTabChanged FINAL)
    Q_PROPERTY(QVariantMap selectionByTab READ selectionByTabValue NOTIFY selectionByTabChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    PurchaseCatalogue(PurchaseCenterModel &center, std::shared_ptr<czk::PurchaseService> shop, czk::PurchaseTab tab);

    const std::optional<czk::PurchaseCatalog> &catalog() const { return m_catalog; }
    const std::optional<QString> &catalogError() const { return m_catalogError; }
    // The catalog's failure, told in the language in use.
    QString catalogErrorText() const;
    bool isLoading() const { return m_isLoading; }
    czk::PurchaseTab activeTab() const { return m_activeTab; }
    const QMap<czk::PurchaseTab, QString> &selectionByTab() const { return m_selectionByTab; }
    int count() const { return m_count; }

    // Loads the catalog unless the one held is fresh enough (or always, when forced).
    void load(bool force);
    // Stops a load in flight; nothing else.
    void cancelLoad();

    std::optional<czk::PurchaseProduct> selectedProduct() const;
    void selectTab(czk::PurchaseTab tab);
    void selectProduct(const czk::PurchaseProduct &product);
    // The count asked for, kept between one and what the product allows.
    void setCount(int value);

    // The fields as the views read them.
    QVariant catalogValue() const;
    QVariantMap selectionByTabValue() const;

signals:
    void catalogChanged();
    void catalogErrorChanged();
    void isLoadingChanged();
    void activeTabChanged();
    void selectionByTabChanged();
    void countChanged();

private:
    int activeTabValue() const { return int(m_activeTab); }
    void setCatalog(std::optional<czk::PurchaseCatalog> value);
    void setCatalogError(std::optional<QString> value);
    void setIsLoading(bool value);
    void setCountValue(int value);
    static QCoro::Task<void> runLoad(QPointer<PurchaseCatalogue> self, platform::CancelToken token);

    PurchaseCenterModel &m_center;
    std::shared_ptr<czk::PurchaseService> m_shop;
    platform::Logger m_log;
    std::optional<czk::PurchaseCatalog> m_catalog;
    std::optional<QString> m_catalogError;
    // What failed the catalog's load, to tell it again in another language.
    std::exception_ptr m_catalogFailure;
    bool m_isLoading = false;
    czk::PurchaseTab m_activeTab;
    QMap<czk::PurchaseTab, QString> m_selectionByTab;
    int m_count = 1;
    std::optional<platform::CancelToken> m_loadTask;
};

} // namespace quorvel
