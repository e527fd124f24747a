#pragma once

#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"
#include "Quorvel/features/login/LoginViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace czk {
class APIClient;
} // namespace czk

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class Workspace;

// The login window's own state (LoginWindow.qml lays it out): the login view model it owns for
// as long as it lives, the selected tab, the header taps that open the environment panel, and
// the sheets and alerts the view model's flags ask for: the error alert "提示", two-step
// verification and the captcha of its code request (over the two-step card), the captcha, the country picker, the information page, the provider
// authorisation and the rebind question. Each is shown while its flag holds and ends when the
// flag drops; closing one writes the flag back. The consent card and the environment panel are
// overlays of the window itself.
//
// Showing the screen starts the QR sign-in and, once per run (the environment's pending
// automatic sign-in), signs in with the saved login on the password tab. Leaving the QR tab
// stops the QR sign-in; returning fetches a new code. Main thread.
class LoginWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application while nobody is signed in")

    Q_PROPERTY(quorvel::LoginViewModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(quorvel::EnvironmentSwitchPanelModel *environmentPanel READ environmentPanel CONSTANT FINAL)
    // The selected tab by its raw value, which is also its title.
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(qint64 logoTaps READ logoTaps NOTIFY logoTapsChanged FINAL)
    Q_PROPERTY(bool showEnvSwitch READ showEnvSwitch WRITE setShowEnvSwitch NOTIFY showEnvSwitchChanged FINAL)

public:
    enum class Tab { qr, password, sms };
    Q_ENUM(Tab)

    static constexpr int kWidth = 460;
    static constexpr int kHeight = 560;
    static constexpr qint64 kTapsToOpenPanel = 5;

    struct Dependencies {
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
        // A release build shows the environment panel without its environment rows.
        bool releaseBuild = false;
        // The file manager of the failure log's button; the desktop's when null.
        Workspace *workspace = nullptr;
    };

    // `login`: the sign-in's services, which the login view model takes; `panel`: the environment
    // panel's.
    LoginWindowModel(EnvironmentSwitchServices panel, LoginServices login, Dependencies dependencies,
                     QObject *parent = nullptr);
    ~LoginWindowModel() override;

    static QString rawValue(Tab tab);
    static std::optional<Tab> tabFromRaw(const QString &raw);
    static const QStringList &tabs();

    LoginViewModel *model() const { return m_model.get(); }
    EnvironmentSwitchPanelModel *environmentPanel() const { return m_panel.get(); }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString tabRaw() const { return rawValue(m_tab); }
    // A text that names no tab changes nothing.
    void setTabRaw(const QString &raw);
    qint64 logoTaps() const { return m_logoTaps; }
    bool showEnvSwitch() const { return m_showEnvSwitch; }
    void setShowEnvSwitch(bool show);

    // The header was tapped: the fifth tap (however slow) opens the environment panel.
    Q_INVOKABLE void tapHeader();
    // The screen appeared in `window`: the QR sign-in starts, the pending automatic sign-in
    // runs, and the sheets and alerts follow the view model's flags in that window.
    Q_INVOKABLE void appeared(QQuickWindow *window);
    // The screen went away: the QR sign-in stops.
    Q_INVOKABLE void disappeared();

    // The consent card's buttons and links.
    Q_INVOKABLE void agreeToTerms();
    Q_INVOKABLE void declineTerms();
    Q_INVOKABLE void openTermsPage(const QUrl &url);
    // The information page's title for a link of the consent card.
    static QString termsPageTitle(const QUrl &url);

    // The address of a view of this folder ("TwoStepView"), empty when the program has no such
    // view, so that the window leaves its place empty.
    Q_INVOKABLE static QUrl viewUrl(const QString &name);

signals:
    void tabChanged();
    void logoTapsChanged();
    void showEnvSwitchChanged();

private:
    void startAutoLogin();
    // A sheet shown while `shown()` holds; it ends when the flag drops. The answer, or none.
    // `over`: the sheet it is asked for from, as for SheetHost::present.
    // Connects a handler, in a context, to the change signal of a flag of the view model or of
    // one of its parts.
    using Watch = std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)>;
    template<typename Sender>
    static Watch changes(Sender *sender, void (Sender::*signal)())
    {
        return [sender, signal](QObject *context, std::function<void()> changed) {
            return QObject::connect(sender, signal, context, std::move(changed));
        };
    }
    QCoro::Task<std::optional<QVariant>> presentWhile(QUrl view, QVariantMap properties, const Watch &watch,
                                                      std::function<bool()> shown, bool childWindow,
                                                      SheetHost::Over over = {});
    // presentWhile for a sheet that shows a web page: where pages cannot open the user is told
    // why, no sheet is made, and it answers as a sheet closed without an answer.
    QCoro::Task<std::optional<QVariant>> presentPageWhile(QUrl view, QVariantMap properties, const Watch &watch,
                                                          std::function<bool()> shown, bool childWindow,
                                                          SheetHost::Over over = {});
    using Presenter = std::function<QCoro::Task<void>(QPointer<LoginWindowModel>)>;
    void follow(const Watch &watch, std::function<bool()> wanted, bool &presenting, Presenter present);
    static QCoro::Task<void> runPresentation(QPointer<LoginWindowModel> self, bool *presenting, Presenter present,
                                             std::shared_ptr<std::function<void()>> again);
    static QCoro::Task<void> presentError(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentTwoStep(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentCaptcha(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentTwoStepCaptcha(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentCountryPicker(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentInfoPage(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentThirdPartyAuth(QPointer<LoginWindowModel> self);
    static QCoro::Task<void> presentRebind(QPointer<LoginWindowModel> self);
    static void detach(QCoro::Task<void> task);

    czk::APIClient &m_api;
    platform::UserDefaults &m_defaults;
    std::function<bool()> m_takePendingAutoLogin;
    std::function<std::optional<QString>()> m_takeSignOutNotice;
    Dependencies m_dependencies;
    std::unique_ptr<Workspace> m_ownWorkspace;
    // Shared with the presentations: a sheet's view that was given the model keeps it until the
    // view is gone, though this state may go first.
    std::shared_ptr<LoginViewModel> m_model;
    std::unique_ptr<EnvironmentSwitchPanelModel> m_panel;
    Tab m_tab = Tab::qr;
    qint64 m_logoTaps = 0;
    bool m_showEnvSwitch = false;
    QPointer<QQuickWindow> m_window;
    bool m_appeared = false;
    platform::CancelToken m_lifetime;
    // One presentation per flag at a time.
    bool m_presentingError = false;
    bool m_presentingTwoStep = false;
    bool m_presentingCaptcha = false;
    bool m_presentingTwoStepCaptcha = false;
    bool m_presentingCountryPicker = false;
    bool m_presentingInfoPage = false;
    bool m_presentingThirdPartyAuth = false;
    bool m_presentingRebind = false;
};

} // namespace quorvel
