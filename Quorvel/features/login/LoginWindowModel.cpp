/*
 * Keeps the login window's state and turns the flags of the login view model into sheets and
 * alerts. appeared() hands each flag to follow(), which listens to its change signal and starts a
 * presenter coroutine when the flag is up and no presentation of it is running. The presenter
 * waits until the user answers or the flag drops, writes the outcome back to the view model, and
 * runPresentation() then looks at the flag again. This object can be destroyed during such a wait,
 * so the presenters are static, hold it by QPointer and test that pointer after the wait before
 * touching a member.
 */
#include "Quorvel/features/login/LoginWindowModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/auth/ThirdPartyCredential.h"
#include "Quorvel/features/login/CountryPickerSheetModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "platform/log/LogCaught.h"

#include <QFile>
#include <QQuickWindow>
#include <QVariantMap>

namespace quorvel {

namespace {

// The leading slash matters: viewUrl() puts ":" before this path for QFile and "qrc:" before it
// for the returned address.
const QString kViewFolder = QStringLiteral("/Quorvel/features/login/");

} // namespace

// The initialisers copy what this class needs out of `login`, because the body then moves `login`
// into the view model.
LoginWindowModel::LoginWindowModel(EnvironmentSwitchServices panel, LoginServices login, Dependencies dependencies,
                                   QObject *parent)
    : QObject(parent), m_api(login.screen.api), m_defaults(login.screen.defaults),
      m_takePendingAutoLogin(login.takePendingAutoLogin), m_takeSignOutNotice(login.takeSignOutNotice),
      m_dependencies(std::move(dependencies))
{
    // After this the workspace pointer is set, either to the caller's object, which must outlive
    // this one, or to one owned here; the panel below takes it by dereferencing.
    if (!m_dependencies.workspace) {
        m_ownWorkspace = std::make_unique<DesktopWorkspace>();
        m_dependencies.workspace = m_ownWorkspace.get();
    }
    m_model = std::make_shared<LoginViewModel>(std::move(login), m_dependencies.clock);
    m_panel = std::make_unique<EnvironmentSwitchPanelModel>(std::move(panel), *m_dependencies.workspace, m_dependencies.releaseBuild);
}

LoginWindowModel::~LoginWindowModel()
{
    // The tokens of the open sheets and alerts are children of this one, so cancelling it ends
    // their waits. The presenters then resume with a null QPointer and leave without writing
    // anything back.
    m_lifetime.cancel();
    disappeared();
}

// ---- tabs

QString LoginWindowModel::rawValue(Tab tab)
{
    // The enum value is the index into tabs(), so the order of Tab and of that list must stay the
    // same: Tab::password is 1 and gives "账号登录".
    return tabs().at(int(tab));
}

std::optional<LoginWindowModel::Tab> LoginWindowModel::tabFromRaw(const QString &raw)
{
    const qsizetype index = tabs().indexOf(raw);
    // indexOf() answers -1 for a text that is not in the list, which must not be cast to a Tab.
    if (index < 0)
        return std::nullopt;
    return Tab(index);
}

const QStringList &LoginWindowModel::tabs()
{
    static const QStringList raw{QStringLiteral("扫码登录"), QStringLiteral("账号登录"), QStringLiteral("短信登录")};
    return raw;
}

void LoginWindowModel::setTab(Tab tab)
{
    // Choosing the tab that is already selected ends here, so tapping the QR tab again does not
    // fetch another code.
    if (!setIfChanged(m_tab, tab))
        return;
    emit tabChanged();
    // Each return to the QR tab shows a fresh code; the other tabs stop its status requests.
    if (tab == Tab::qr)
        m_model->qr()->startQRLogin();
    else
        m_model->qr()->cancelPollTask();
}

void LoginWindowModel::setTabRaw(const QString &raw)
{
    if (const auto tab = tabFromRaw(raw))
        setTab(*tab);
}

// ---- header and panel

void LoginWindowModel::tapHeader()
{
    // Taps one to four only count up. The fifth reaches kTapsToOpenPanel, sets the count back to 0
    // and opens the panel, so five more taps are needed to ask for it again. The signal comes
    // after the reset, and its listeners read 0 then, not 5.
    ++m_logoTaps;
    if (m_logoTaps >= kTapsToOpenPanel) {
        m_logoTaps = 0;
        setShowEnvSwitch(true);
    }
    emit logoTapsChanged();
}

void LoginWindowModel::setShowEnvSwitch(bool show)
{
    if (setIfChanged(m_showEnvSwitch, show))
        emit showEnvSwitchChanged();
}

// ---- life cycle

void LoginWindowModel::appeared(QQuickWindow *window)
{
    // The flags must be connected once: a second pass would give each of them another handler. A
    // later call, even with a different window, therefore changes nothing.
    if (m_appeared)
        return;
    m_appeared = true;
    m_window = window;
    // Without a window no flag is followed, but the QR sign-in and the automatic sign-in below
    // still run. The flags are connected before the sign-out notice is set, so that the notice
    // finds presentError() already listening. The lambdas may hold the raw model pointer because
    // m_model is not replaced after construction and the connections end with this object.
    if (window) {
        LoginViewModel *model = m_model.get();
        follow(changes(model, &LoginViewModel::errorMessageChanged), [model] { return model->errorMessage().has_value(); },
               m_presentingError, &LoginWindowModel::presentError);
        follow(changes(model->twoStep(), &LoginTwoStep::showTwoStepChanged), [model] { return model->twoStep()->showTwoStep(); }, m_presentingTwoStep,
               &LoginWindowModel::presentTwoStep);
        follow(changes(model, &LoginViewModel::showCaptchaChanged), [model] { return model->showCaptcha(); }, m_presentingCaptcha,
               &LoginWindowModel::presentCaptcha);
        follow(changes(model->twoStep(), &LoginTwoStep::showTwoStepCaptchaChanged), [model] { return model->twoStep()->showTwoStepCaptcha(); },
               m_presentingTwoStepCaptcha, &LoginWindowModel::presentTwoStepCaptcha);
        follow(changes(model->countries(), &LoginCountries::showCountryPickerChanged), [model] { return model->countries()->showCountryPicker(); },
               m_presentingCountryPicker, &LoginWindowModel::presentCountryPicker);
        follow(changes(model->consent(), &LoginConsent::infoPageChanged), [model] { return model->consent()->infoPage().has_value(); },
               m_presentingInfoPage, &LoginWindowModel::presentInfoPage);
        follow(changes(model->thirdParty(), &LoginThirdParty::showThirdPartyAuthChanged), [model] { return model->thirdParty()->showThirdPartyAuth(); },
               m_presentingThirdPartyAuth, &LoginWindowModel::presentThirdPartyAuth);
        follow(changes(model->thirdParty(), &LoginThirdParty::showRebindConfirmChanged), [model] { return model->thirdParty()->showRebindConfirm(); },
               m_presentingRebind, &LoginWindowModel::presentRebind);
    }

    // A session the service ended says why, in the window's alert.
    if (const auto notice = m_takeSignOutNotice ? m_takeSignOutNotice() : std::nullopt)
        m_model->showErrorMessage(*notice);
    // The QR sign-in starts whatever the tab; the automatic sign-in runs at most once per run.
    m_model->qr()->startQRLogin();
    // The call itself takes the pending sign-in, so it must be made once, here. An unset function
    // counts as nothing pending.
    if (!m_takePendingAutoLogin || !m_takePendingAutoLogin())
        return;
    // The saved login comes from the keychain's worker; the sign-in waits for it.
    if (m_model->password()->hasLoadedSavedLogin())
        startAutoLogin();
    else
        connect(m_model->password(), &LoginPassword::savedLoginLoaded, this, &LoginWindowModel::startAutoLogin,
                Qt::SingleShotConnection);
}

void LoginWindowModel::startAutoLogin()
{
    // With no complete saved login the window stays as it is: the tab, the agreement and the
    // running QR sign-in are left alone.
    if (m_model->password()->account().isEmpty() || m_model->password()->password().isEmpty())
        return;
    // Coming from the QR tab, this also cancels the QR polling that appeared() has just started.
    // The agreement is set before the sign-in runs.
    setTab(Tab::password);
    m_model->consent()->setAgreedToTerms(true);
    m_model->password()->runPasswordLogin();
}

void LoginWindowModel::disappeared()
{
    // Reached from the view and again from the destructor, so the cancel may be asked for twice.
    if (m_model)
        m_model->qr()->cancelPollTask();
}

// ---- consent card

void LoginWindowModel::agreeToTerms() { m_model->consent()->acceptAgreement(); }

void LoginWindowModel::declineTerms() { m_model->consent()->declineAgreement(); }

QString LoginWindowModel::termsPageTitle(const QUrl &url)
{
    // The word is looked for in the whole address and with its case: an address with "privacy" in
    // its path gives "隐私政策", one with "Privacy" gives "用户服务协议".
    return url.toString().contains(QStringLiteral("privacy")) ? QStringLiteral("隐私政策")
                                                              : QStringLiteral("用户服务协议");
}

void LoginWindowModel::openTermsPage(const QUrl &url)
{
    // This only records the page in the consent state; its change signal then brings up
    // presentInfoPage() through follow().
    m_model->consent()->openInfoPage(termsPageTitle(url), url.toString());
}

QUrl LoginWindowModel::viewUrl(const QString &name)
{
    // For "TwoStepView" the path is "/Quorvel/features/login/TwoStepView.qml". QFile looks it up
    // among the resources with ":" in front, while QML loads the same file with "qrc:" in front.
    // The empty address returned for an absent view makes presentWhile() skip the sheet.
    const QString path = kViewFolder + name + QStringLiteral(".qml");
    if (!QFile::exists(QLatin1Char(':') + path))
        return {};
    return QUrl(QStringLiteral("qrc:") + path);
}

// ---- presentations

void LoginWindowModel::detach(QCoro::Task<void> task)
{
    // The lambda captures nothing and takes the task as a parameter on purpose: parameters are
    // moved into the coroutine's frame, whereas captures would die with the temporary lambda at
    // the end of this statement. The coroutine runs on although its own Task is dropped.
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
            // Nobody awaits the outer task, so an exception not caught here would be lost without
            // a trace.
            platform::logCaught("LoginWindowModel：后台任务");
        }
    }(std::move(task));
}

// `presenting` must be a member of this object: its address is kept for as long as the
// presentations run, and runPresentation() writes to it only after checking that the object still
// lives.
void LoginWindowModel::follow(const Watch &watch, std::function<bool()> wanted, bool &presenting, Presenter present)
{
    // Shows the presentation when the flag is raised and none is showing; once it has ended,
    // looks again (the flag may have been raised anew meanwhile).
    auto check = std::make_shared<std::function<void()>>();
    // The function below holds itself by a weak pointer, since a strong one would form a cycle and
    // never be freed. The strong reference belongs to the signal connection made further down.
    bool *flag = &presenting;
    *check = [this, wanted, flag, present, weak = std::weak_ptr<std::function<void()>>(check)] {
        // A signal that arrives while a presentation is running is dropped here; runPresentation()
        // makes up for it by checking again at the end. m_window turns null by itself when the
        // window is destroyed.
        if (*flag || !m_window || !wanted())
            return;
        *flag = true;
        // The task starts running inside this call, before it first suspends, so the flag has to
        // be up already: a change signal sent from there would otherwise open a second
        // presentation.
        detach(runPresentation(this, flag, present, weak.lock()));
    };
    // Connecting alone would miss a flag that was raised earlier, as no further signal comes for
    // it; hence the direct check right after.
    watch(this, [check] { (*check)(); });
    (*check)();
}

QCoro::Task<void> LoginWindowModel::runPresentation(QPointer<LoginWindowModel> self, bool *presenting,
                                                    Presenter present, std::shared_ptr<std::function<void()>> again)
{
    // `present` and `again` are taken by value so that they live in this coroutine's frame across
    // the wait.
    co_await present(self);
    // `presenting` points into the object, so once the object is gone it must not be written.
    if (!self)
        co_return;
    *presenting = false;
    // Suppose a flag drops and rises again while its sheet is still closing: the check on that
    // signal saw a running presentation and returned. This call finds the flag up and shows the
    // new one.
    if (again)
        (*again)();
}

// `watch` is a reference to the caller's temporary. It is used only before the first suspension,
// and it should stay that way.
QCoro::Task<std::optional<QVariant>> LoginWindowModel::presentWhile(QUrl view, QVariantMap properties,
                                                                    const Watch &watch,
                                                                    std::function<bool()> shown, bool childWindow,
                                                                    SheetHost::Over over)
{
    // Two things cancel this token: the end of the whole window state through its parent, and the
    // flag dropping through the handler below. Either closes the sheet and lets the wait end.
    platform::CancelToken token = m_lifetime.child();
    const QMetaObject::Connection connection = watch(this, [token, shown] {
        if (!shown())
            token.cancel();
    });
    QPointer<LoginWindowModel> self = this;
    // The view reads the login's state until it is gone, which is after this wait ends: a
    // sign-in that ends the login screens while a sheet shows takes this window state first.
    const std::shared_ptr<LoginViewModel> model = m_model;
    std::optional<QVariant> answer;
    // With no window or an empty address there is no wait at all; the caller gets no answer, just
    // as when the user closes the sheet.
    if (m_window && !view.isEmpty()) {
        answer = co_await SheetHost::of(m_window)->present(
            std::move(view), std::move(properties), token,
            childWindow ? SheetHost::Presentation::childWindow : SheetHost::Presentation::automatic, over);
    }
    // When this object has been destroyed, Qt has already removed the connection, because the
    // object was its context.
    if (self)
        disconnect(connection);
    co_return answer;
}

QCoro::Task<std::optional<QVariant>> LoginWindowModel::presentPageWhile(QUrl view, QVariantMap properties,
                                                                        const Watch &watch, std::function<bool()> shown,
                                                                        bool childWindow, SheetHost::Over over)
{
    // An empty address skips the check for web pages, since no page would be opened;
    // presentWhile() then answers nothing.
    if (!view.isEmpty() && !weblink::mayOpenPages())
        co_return std::nullopt;
    co_return co_await presentWhile(std::move(view), std::move(properties), watch, std::move(shown), childWindow, over);
}

QCoro::Task<void> LoginWindowModel::presentError(QPointer<LoginWindowModel> self)
{
    if (!self || !self->m_window)
        co_return;
    LoginViewModel *model = self->m_model.get();
    platform::CancelToken token = self->m_lifetime.child();
    // Lets the alert go away when the message is cleared from elsewhere. A change to another
    // message does not cancel it.
    const QMetaObject::Connection watch =
        connect(model, &LoginViewModel::errorMessageChanged, self.data(), [token, model] {
            if (!model->errorMessage())
                token.cancel();
        });
    // The text is read once here, so the open alert keeps the message it started with.
    Alert alert{UiText::key(QStringLiteral("提示")), UiText::key(model->errorMessageText()), {{UiText::key(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_window), std::move(alert), token);
    // If the object went away during the wait, `model` may be dangling as well, so neither is
    // touched.
    if (!self)
        co_return;
    // Disconnected first, so that clearing the message below does not run the handler of an alert
    // that has already ended.
    disconnect(watch);
    // Closing it in any way clears the error.
    self->m_model->clearErrorMessage();
}

QCoro::Task<void> LoginWindowModel::presentTwoStep(QPointer<LoginWindowModel> self)
{
    if (!self)
        co_return;
    // The raw pointer is good for the sheet's whole life because presentWhile() holds a shared
    // reference to the same model during its wait.
    LoginViewModel *model = self->m_model.get();
    // A window of its own; the captcha of its code request stacks over it.
    co_await self->presentWhile(viewUrl(QStringLiteral("TwoStepView")), {{QStringLiteral("model"), QVariant::fromValue(model)}},
                                changes(model->twoStep(), &LoginTwoStep::showTwoStepChanged), [model] { return model->twoStep()->showTwoStep(); }, true);
    // The card went away, however it closed: the two-step ends.
    if (self && self->m_model->twoStep()->showTwoStep())
        self->m_model->twoStep()->dismissTwoStep();
}

QCoro::Task<void> LoginWindowModel::presentCaptcha(QPointer<LoginWindowModel> self)
{
    if (!self)
        co_return;
    LoginViewModel *model = self->m_model.get();
    const std::optional<QVariant> answer = co_await self->presentPageWhile(
        QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/captcha/CaptchaSheet.qml")), {{QStringLiteral("url"), model->captchaURL()}},
        changes(model, &LoginViewModel::showCaptchaChanged), [model] { return model->showCaptcha(); }, true);
    // A flag that is already down means the model ended the captcha itself and this sheet was
    // closed as a result; reporting an answer or a cancel then would be a second outcome.
    if (!self || !self->m_model->showCaptcha())
        co_return;
    // Only a non-empty text counts as a solved captcha. A closed sheet, an answer of another type
    // and an empty text all cancel.
    if (answer && answer->canConvert<QString>() && !answer->toString().isEmpty())
        self->m_model->finishCaptcha(answer->toString());
    else
        self->m_model->cancelCaptcha();
}

QCoro::Task<void> LoginWindowModel::presentTwoStepCaptcha(QPointer<LoginWindowModel> self)
{
    if (!self)
        co_return;
    LoginViewModel *model = self->m_model.get();
    // Asked for from the two-step card, whose view was given this model: it opens over the card,
    // and goes when the card goes.
    const std::optional<QVariant> answer = co_await self->presentPageWhile(
        QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/captcha/CaptchaSheet.qml")), {{QStringLiteral("url"), model->captchaURL()}},
        changes(model->twoStep(), &LoginTwoStep::showTwoStepCaptchaChanged), [model] { return model->twoStep()->showTwoStepCaptcha(); }, true, model);
    if (!self || !self->m_model->twoStep()->showTwoStepCaptcha())
        co_return;
    // Here a closed sheet is not a separate call: it is handed over as an empty string, unlike in
    // presentCaptcha().
    self->m_model->twoStep()->finishTwoStepCaptcha(answer && answer->canConvert<QString>() ? answer->toString() : QString());
}

QCoro::Task<void> LoginWindowModel::presentCountryPicker(QPointer<LoginWindowModel> self)
{
    if (!self)
        co_return;
    LoginViewModel *model = self->m_model.get();
    // The picker's state lives on this frame: the caller resumes after the view is gone.
    CountryPickerSheetModel picker(*model->countries(), self->m_defaults);
    // The view gets a pointer to the local picker, so this wait must not end while the view can
    // still read it.
    co_await self->presentWhile(QUrl(QStringLiteral("qrc:/Quorvel/features/login/CountryPickerSheet.qml")),
                                {{QStringLiteral("model"), QVariant::fromValue(&picker)}},
                                changes(model->countries(), &LoginCountries::showCountryPickerChanged), [model] { return model->countries()->showCountryPicker(); },
                                false);
    // Lowers the flag whichever way the sheet ended; left up, it would make the check in
    // runPresentation() open the picker again at once.
    if (self)
        self->m_model->countries()->setShowCountryPicker(false);
}

QCoro::Task<void> LoginWindowModel::presentInfoPage(QPointer<LoginWindowModel> self)
{
    // The page is dereferenced below, so it is tested here as well as in the flag's condition.
    if (!self || !self->m_model->consent()->infoPage())
        co_return;
    LoginViewModel *model = self->m_model.get();
    // A copy, because the comparison below needs the page this sheet was opened for. If the terms
    // are showing and the privacy page is opened, infoPage() no longer equals the copy and the
    // sheet closes.
    const LoginViewModel::InfoPage page = *model->consent()->infoPage();
    co_await self->presentPageWhile(viewUrl(QStringLiteral("InfoPageSheet")),
                                {{QStringLiteral("title"), page.title}, {QStringLiteral("url"), page.url}},
                                changes(model->consent(), &LoginConsent::infoPageChanged),
                                [model, page] { return model->consent()->infoPage() == page; }, false);
    // A page that replaced this one is left in place, and the check after this presentation then
    // shows it.
    if (self && self->m_model->consent()->infoPage() == page)
        self->m_model->consent()->closeInfoPage();
}

QCoro::Task<void> LoginWindowModel::presentThirdPartyAuth(QPointer<LoginWindowModel> self)
{
    if (!self)
        co_return;
    LoginViewModel *model = self->m_model.get();
    // Stays empty when there is no address. No sheet is made then, and with the flag still up the
    // model is told further down that there is no credential.
    QUrl view;
    QVariantMap properties;
    // The model sets the address before it raises the flag; without one the sheet stays empty.
    if (const auto &url = model->thirdParty()->thirdPartyURL()) {
        view = viewUrl(QStringLiteral("ThirdPartyAuthSheet"));
        // The provider crosses into QML as a plain int; ThirdPartyAuthCoordinator::setProvider()
        // turns it back into the enum.
        properties = {{QStringLiteral("provider"), int(model->thirdParty()->thirdPartyProvider())},
                      {QStringLiteral("url"), *url},
                      {QStringLiteral("grayEnvironment"), self->m_api.grayEnvironment()},
                      {QStringLiteral("serviceDomain"), self->m_api.hosts().serviceDomain},
                      {QStringLiteral("mainSite"), self->m_api.hosts().mainSite}};
    }
    const std::optional<QVariant> answer =
        co_await self->presentPageWhile(view, properties, changes(model->thirdParty(), &LoginThirdParty::showThirdPartyAuthChanged),
                                    [model] { return model->thirdParty()->showThirdPartyAuth(); }, false);
    // The flag dropped while the sheet was open, so the model is no longer waiting for a result.
    if (!self || !self->m_model->thirdParty()->showThirdPartyAuth())
        co_return;
    // The sheet answers a map of "code" and "authCode"; closing it answers nothing.
    std::optional<czk::ThirdPartyCredential> credential;
    // Anything but a map leaves `credential` unset, which the model receives as no credential.
    if (answer && answer->canConvert<QVariantMap>()) {
        const QVariantMap map = answer->toMap();
        credential = czk::ThirdPartyCredential{};
        // A field is set only if its key is there, which keeps a missing value apart from an empty
        // one: a map holding just "code" leaves authCode unset.
        if (map.contains(QStringLiteral("code")))
            credential->code = map.value(QStringLiteral("code")).toString();
        if (map.contains(QStringLiteral("authCode")))
            credential->authCode = map.value(QStringLiteral("authCode")).toString();
    }
    self->m_model->thirdParty()->handleThirdPartyResult(credential);
}

QCoro::Task<void> LoginWindowModel::presentRebind(QPointer<LoginWindowModel> self)
{
    if (!self || !self->m_window)
        co_return;
    LoginViewModel *model = self->m_model.get();
    platform::CancelToken token = self->m_lifetime.child();
    // The order of the buttons is their meaning, as the answer is an index: 0 rebinds and signs
    // in, 1 signs in directly, 2 cancels.
    Alert alert{UiText::key(QStringLiteral("该Zarn账号已绑定对应第三方账号")),
                UiText::key(QStringLiteral("是否重新绑定当前第三方账号并登录？")),
                {{UiText::key(QStringLiteral("换绑并登录")), true},
                 {UiText::key(QStringLiteral("直接登录"))},
                 {UiText::key(QStringLiteral("取消"))}}};
    const QMetaObject::Connection watch = connect(model->thirdParty(), &LoginThirdParty::showRebindConfirmChanged, self.data(),
                                                  [token, model] {
                                                      if (!model->thirdParty()->showRebindConfirm())
                                                          token.cancel();
                                                  });
    const std::optional<int> choice = co_await presentAlert(*SheetHost::of(self->m_window), std::move(alert), token);
    if (!self)
        co_return;
    // The handler goes before the flag is lowered, since that change would otherwise reach the
    // finished alert's token.
    disconnect(watch);
    self->m_model->thirdParty()->setShowRebindConfirm(false);
    // Button 0 calls runResolveRebind(true) and button 1 runResolveRebind(false). Cancel, or an
    // alert closed without a choice, starts nothing.
    if (choice == 0 || choice == 1)
        self->m_model->thirdParty()->runResolveRebind(*choice == 0);
}

} // namespace quorvel
