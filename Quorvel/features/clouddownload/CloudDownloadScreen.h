#pragma once

#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudTaskRows.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class AppEvents;

// What the cloud download screen reads of its model, in the form its view binds to: the tab
// strip with its counts, the quota, which body the list area shows, the error alert and the
// toast; plus the screen's own state and the table's rows. Made by the view with the main
// window's model; while it lives the model refreshes the list every 30 s, and links handed over
// from outside open (or grow) the add sheet. Main thread.
class CloudDownloadScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::CloudDownloadViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The screen's view: its window hosts the sheets.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(quorvel::CloudDownloadScreenState *state READ state NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::CloudTaskRows *rows READ rows NOTIFY modelChanged FINAL)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabChanged FINAL)
    // [{title, count}] in the order downloading, failed, completed.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged FINAL)
    Q_PROPERTY(bool showsQuota READ showsQuota NOTIFY quotaChanged FINAL)
    Q_PROPERTY(QString quotaRemaining READ quotaRemaining NOTIFY quotaChanged FINAL)
    Q_PROPERTY(QString quotaTotal READ quotaTotal NOTIFY quotaChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY bodyChanged FINAL)
    // "loading", "list" or "empty".
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY tabChanged FINAL)
    Q_PROPERTY(QString emptyDesc READ emptyDesc NOTIFY tabChanged FINAL)
    Q_PROPERTY(bool showsError READ showsError NOTIFY errorChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    // The quota detail sheet: {remaining, total, used, loaded, maxSize, packages: [{name,
    // surplus, used, count}]}, numbers as plain decimal texts. Until the detail arrives the
    // task list's quota and 0 used.
    Q_PROPERTY(QVariantMap quotaCard READ quotaCard NOTIFY quotaChanged FINAL)
public:
    // The purchase centre's tab of the cloud download quota.
    static inline const QString kQuotaPurchaseAnchor = QStringLiteral("odq");
    // The quota help article on the service's main site.
    static inline const QString kQuotaHelpPath = QStringLiteral("/zarnzarn/T416290.html");

    explicit CloudDownloadScreen(QObject *parent = nullptr);
    ~CloudDownloadScreen() override;

    CloudDownloadViewModel *model() const { return m_model; }
    // Set once, by the view.
    void setModel(CloudDownloadViewModel *model);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    CloudDownloadScreenState *state() const { return m_state; }
    CloudTaskRows *rows() const { return m_rows; }

    int tabIndex() const;
    QVariantList tabs() const;
    bool showsQuota() const;
    QString quotaRemaining() const;
    QString quotaTotal() const;
    bool isLoading() const;
    QString body() const;
    QString emptyTitle() const;
    QString emptyDesc() const;
    bool showsError() const;
    QString errorMessage() const;
    QString toastText() const;
    bool toastIsError() const;
    QVariantMap quotaCard() const;

    // The screen came into view: the list, then the save folders, then the periodic refresh;
    // links waiting from a hand-over open the add sheet.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void refresh();
    // "好" or any other way of closing the error alert.
    Q_INVOKABLE void dismissError();
    // "购买": the purchase centre on its cloud download quota tab.
    Q_INVOKABLE void openQuotaPurchase();
    static void openQuotaPurchase(AppEvents &events);
    // The quota help article in the program's web window, with the session's cookies.
    Q_INVOKABLE void openQuotaHelp();
    // A page of the service's main site (of the screen's hosts) in the program's web window
    // (never the browser).
    static void openMainSitePage(const ScreenServices &screen, const QString &titleKey, const QString &path);

signals:
    void modelChanged();
    void viewChanged();
    void tabChanged();
    void tabsChanged();
    void quotaChanged();
    void bodyChanged();
    void errorChanged();
    void toastChanged();

private:
    // Every sheet that waits for the view's window.
    void presentSheets();
    void presentAddSheet();
    void presentBtSheet();
    void presentResults();
    void presentQuotaDetail();
    void presentUpsell();
    static QCoro::Task<void> runResults(QPointer<CloudDownloadScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runRetry(QPointer<CloudDownloadScreen> self, QPointer<QObject> over, QString text,
                                      platform::CancelToken token);
    static QCoro::Task<void> runBtSheet(QPointer<CloudDownloadScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runAddSheet(QPointer<CloudDownloadScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runQuotaDetail(QPointer<CloudDownloadScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runUpsell(QPointer<CloudDownloadScreen> self, platform::CancelToken token);

    QPointer<QQuickItem> m_view;
    platform::CancelToken m_lifetime;
    bool m_showsAddSheet = false;
    platform::CancelToken m_addSheetToken;
    bool m_showsResults = false;
    platform::CancelToken m_resultsToken;
    // The parsed torrent the BT sheet shown is for.
    std::optional<QUuid> m_btSheetId;
    platform::CancelToken m_btSheetToken;
    bool m_showsQuotaDetail = false;
    platform::CancelToken m_quotaToken;
    bool m_showsUpsell = false;
    QPointer<CloudDownloadViewModel> m_model;
    CloudDownloadScreenState *m_state = nullptr;
    CloudTaskRows *m_rows = nullptr;
};

} // namespace quorvel
