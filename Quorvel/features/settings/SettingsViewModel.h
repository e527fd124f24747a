#pragma once

#include "Quorvel/features/settings/SettingsAbout.h"
#include "Quorvel/features/settings/SettingsCaches.h"
#include "Quorvel/features/settings/SettingsCategory.h"
#include "Quorvel/features/settings/SettingsGeneral.h"
#include "Quorvel/features/settings/SettingsHost.h"
#include "Quorvel/features/settings/SettingsNotifySecurity.h"
#include "Quorvel/features/settings/SettingsTransfer.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

// The settings screen: the selected page, the view its sheets and alerts show over, and its
// parts, one per page (General with its cache card, Transfer, Notify and Security, About), each
// owning its page's preferences and transient state. Every preference is read from the user
// defaults and written as its control changes; the parts push changed preferences into the
// running services. The main window makes one for each visit of the settings route, so every
// visit starts on the General page with nothing pending. Main thread.
class SettingsViewModel : public QObject, private SettingsHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // The item the sheets and alerts show over (the screen's view).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString panel READ panelRaw WRITE selectPanel NOTIFY panelChanged FINAL)
    // [{raw, title, icon}] in the sidebar's order; titles are keys.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT FINAL)
    // The pages' parts.
    Q_PROPERTY(quorvel::SettingsGeneral *general READ general CONSTANT FINAL)
    Q_PROPERTY(quorvel::SettingsTransfer *transfer READ transfer CONSTANT FINAL)
    Q_PROPERTY(quorvel::SettingsNotifySecurity *notifySecurity READ notifySecurity CONSTANT FINAL)
    Q_PROPERTY(quorvel::SettingsAbout *about READ about CONSTANT FINAL)

public:
    using Dependencies = SettingsDependencies;

    SettingsViewModel(SettingsServices services, Dependencies dependencies, QObject *parent = nullptr);
    ~SettingsViewModel() override;

    QQuickItem *view() const override { return m_view; }
    void setView(QQuickItem *view);
    SettingsCategory panel() const { return m_panel; }
    QString panelRaw() const { return quorvel::toRaw(m_panel); }
    // A sidebar row was chosen (an unknown raw value is ignored).
    void selectPanel(const QString &raw);
    QVariantList categories() const;

    SettingsGeneral *general() const { return m_general.get(); }
    SettingsCaches *caches() const { return m_general->caches(); }
    SettingsTransfer *transfer() const { return m_transfer.get(); }
    SettingsNotifySecurity *notifySecurity() const { return m_notifySecurity.get(); }
    SettingsAbout *about() const { return m_about.get(); }

    // The screen appeared: the transfer preferences go into the engines and the ball, and the
    // login item's state is read again.
    Q_INVOKABLE void shown();

    // Work still running (measurements, clearings, requests) has ended.
    bool isIdle() const;

signals:
    void viewChanged();
    void panelChanged();
    // A sheet or alert of the screen began or ended (tests wait on it).
    void presentationChanged();

private:
    // ---- what the parts ask of the screen
    const SettingsServices &services() const override { return m_services; }
    const SettingsDependencies &dependencies() const override { return m_deps; }
    const platform::CancelToken &lifetime() const override { return m_lifetime; }
    void beginWork() override;
    void endWork() override;
    QCoro::Task<std::optional<int>> alert(Alert alert, SheetHost::Over over) override;
    QCoro::Task<std::optional<QVariant>> sheet(QUrl url, QVariantMap properties, SheetHost::Over over) override;

    SettingsServices m_services;
    Dependencies m_deps;
    QPointer<QQuickItem> m_view;
    SettingsCategory m_panel = SettingsCategory::general;
    // Ends every wait and sheet of the screen when the model goes.
    platform::CancelToken m_lifetime;
    int m_running = 0;

    // Made once the dependencies are filled in; they go before the screen does.
    std::unique_ptr<SettingsGeneral> m_general;
    std::unique_ptr<SettingsTransfer> m_transfer;
    std::unique_ptr<SettingsNotifySecurity> m_notifySecurity;
    std::unique_ptr<SettingsAbout> m_about;
};

} // namespace quorvel
