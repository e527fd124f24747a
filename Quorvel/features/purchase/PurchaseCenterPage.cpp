/*
 * Turns the purchase model's state into what the tab bar reads, and passes the user's tab choice
 * and the end of a sheet back to the model. No getter keeps a copy: each asks the catalogue again,
 * so views must re-read after changed. The constructor funnels model, account and language signals
 * into that one signal, which the account strip, catalog and checkout parts receive too. The model
 * is held weakly, and once it is gone the getters fall back to plain defaults.
 */
#include "Quorvel/features/purchase/PurchaseCenterPage.h"

#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QMetaMethod>

namespace quorvel {

using czk::PurchaseTab;

PurchaseCenterPage::PurchaseCenterPage(PurchaseCenterModel &model, AccountState &account, QObject *parent)
    : QObject(parent), m_model(&model), m_sheet(new PurchaseSheetPage(model, this)),
      m_accountStrip(new PurchaseCenterAccountStrip(model, account, this)),
      m_catalog(new PurchaseCenterCatalogArea(model, this)), m_checkout(new PurchaseCenterCheckoutBar(model, this))
{
    PurchaseSheetPage::relayFields(model, this, QMetaMethod::fromSignal(&PurchaseCenterPage::changed));
    connect(&account, &AccountState::userInfoChanged, this, &PurchaseCenterPage::changed);
    connect(&account, &AccountState::spaceInfoChanged, this, &PurchaseCenterPage::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PurchaseCenterPage::changed);
    // The parts read the same model, account and language: each change is theirs too.
    connect(this, &PurchaseCenterPage::changed, m_accountStrip, &PurchaseCenterAccountStrip::changed);
    connect(this, &PurchaseCenterPage::changed, m_catalog, &PurchaseCenterCatalogArea::changed);
    connect(this, &PurchaseCenterPage::changed, m_checkout, &PurchaseCenterCheckoutBar::changed);
}

QString PurchaseCenterPage::tabTitle(PurchaseTab tab)
{
    // There is no default case, so a compiler that checks switches can point out a tab added to
    // the enum without a title.
    switch (tab) {
    case PurchaseTab::vip:
        return QStringLiteral("VIP服务");
    case PurchaseTab::space:
        return QStringLiteral("空间扩容");
    case PurchaseTab::odq:
        return QStringLiteral("云下载配额");
    case PurchaseTab::nld:
        return QStringLiteral("免登录下载");
    case PurchaseTab::korrin:
        return QStringLiteral("Korrin充值");
    }
    // Reached when the value matches no enumerator, for instance after a bad cast; the title is
    // then empty.
    return {};
}

QVariantList PurchaseCenterPage::tabs() const
{
    QVariantList list;
    for (PurchaseTab tab : czk::kAllPurchaseTabs) {
        // The tab goes out as its integer, the same number selectTab() takes back from the view.
        list.append(QVariantMap{{QStringLiteral("tab"), int(tab)},
                                {QStringLiteral("title"), tabTitle(tab)},
                                {QStringLiteral("anchor"), czk::toRaw(tab)},
                                {QStringLiteral("selected"), m_model && m_model->catalogue().activeTab() == tab}});
    }
    return list;
}

int PurchaseCenterPage::activeTab() const
{
    return m_model ? int(m_model->catalogue().activeTab()) : 0;
}

bool PurchaseCenterPage::isKorrinTab() const
{
    return m_model && m_model->catalogue().activeTab() == PurchaseTab::korrin;
}

bool PurchaseCenterPage::isVipTab() const
{
    return m_model && m_model->catalogue().activeTab() == PurchaseTab::vip;
}

PurchaseTabTheme PurchaseCenterPage::theme() const
{
    return PurchaseTabTheme::theme(m_model ? m_model->catalogue().activeTab() : PurchaseTab::vip);
}

void PurchaseCenterPage::selectTab(int tab)
{
    // The number comes from the view, so it is checked before the cast. This relies on the
    // enumerators counting up from 0 without gaps, in step with kAllPurchaseTabs: with five tabs,
    // 4 is passed on while -1 and 5 are ignored.
    if (m_model && tab >= 0 && tab < int(czk::kAllPurchaseTabs.size()))
        m_model->catalogue().selectTab(PurchaseTab(tab));
}

void PurchaseCenterPage::dismissSheet()
{
    if (!m_model)
        return;
    // Who ends the sheet depends on the phase: a confirmation is taken back by the model itself,
    // while anything from paying onwards belongs to the payment part. Browsing has nothing to end,
    // so a late or repeated call does no harm.
    switch (m_model->phase().kind) {
    case PurchaseCenterModel::Phase::browsing:
        return;
    case PurchaseCenterModel::Phase::confirming:
        m_model->cancelConfirm();
        return;
    case PurchaseCenterModel::Phase::paying:
    case PurchaseCenterModel::Phase::paid:
    case PurchaseCenterModel::Phase::failed:
        m_model->payment().dismissPayment();
        return;
    }
}

} // namespace quorvel
