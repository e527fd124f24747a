#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quorvel {

// The terms gate of the sign-in flows and the information pages: whether the user agreed, the
// consent card with the action it parks, and the page (terms, privacy, account help) shown in
// the login window's sheet, never the browser. Main thread.
class LoginConsent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY agreedToTermsChanged FINAL)
    Q_PROPERTY(bool showAgreementPrompt READ showAgreementPrompt WRITE setShowAgreementPrompt NOTIFY
                   showAgreementPromptChanged FINAL)
    Q_PROPERTY(bool hasInfoPage READ hasInfoPage NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QString infoPageTitle READ infoPageTitle NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QUrl infoPageURL READ infoPageURL NOTIFY infoPageChanged FINAL)
public:
    struct InfoPage {
        QUuid id;
        QString title;
        QUrl url;
        bool operator==(const InfoPage &) const = default;
    };

    explicit LoginConsent(QObject *parent = nullptr);

    bool agreedToTerms() const { return m_agreedToTerms; }
    void setAgreedToTerms(bool value);
    bool showAgreementPrompt() const { return m_showAgreementPrompt; }
    void setShowAgreementPrompt(bool value);
    // The gate: true when the flow may go on; otherwise the action is parked (replacing an
    // earlier one) and the prompt shown.
    bool ensureAgreed(std::function<void()> then);
    Q_INVOKABLE void acceptAgreement();
    // The consent card was declined: it closes and the parked action is dropped unrun.
    Q_INVOKABLE void declineAgreement();

    const std::optional<InfoPage> &infoPage() const { return m_infoPage; }
    bool hasInfoPage() const { return m_infoPage.has_value(); }
    QString infoPageTitle() const { return m_infoPage ? m_infoPage->title : QString(); }
    QUrl infoPageURL() const { return m_infoPage ? m_infoPage->url : QUrl(); }
    Q_INVOKABLE void openInfoPage(const QString &title, const QString &urlString);
    Q_INVOKABLE void closeInfoPage() { setInfoPage(std::nullopt); }
    // A link of the consent card's text: the information page titled "隐私政策" when the
    // address contains "privacy", else "用户服务协议".
    Q_INVOKABLE void openAgreementLink(const QUrl &url);

signals:
    void agreedToTermsChanged();
    void showAgreementPromptChanged();
    void infoPageChanged();

private:
    void setInfoPage(std::optional<InfoPage> page);

    bool m_agreedToTerms = false;
    bool m_showAgreementPrompt = false;
    std::function<void()> m_pendingAfterAgree;
    std::optional<InfoPage> m_infoPage;
};

} // namespace quorvel
