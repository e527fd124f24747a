// The share dialog offscreen over models of the stand-in's own links: the agreement, creating,
// a failure, the ready link in its code and download states, the overlays, the toast and the
// help popover; then its sheets (custom code, the contact picker, the download records). Each
// writes its PNGs (light and dark, levels 1 and 4) to look at; the QR codes are read back by
// zbarimg.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/TabChain.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/CodeSlotsModel.h"
#include "Quorvel/features/sharelink/ContactPickerModel.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"

#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>

namespace quorvel::test {
namespace {

// Odd and above 2^53 (9007199254740992), so a double cannot hold it exactly: an id that passed
// through a double on its way would come back as a different number.
const QString kPdf = QStringLiteral("9007199254741001");
// The cast gives every product 64 bits: 50 * kGB is 53,687,091,200, more than a 32-bit int can
// take.
constexpr qint64 kGB = qint64(1) << 30;
const QStringList kChinese{QStringLiteral("zh-Hans")};

// The default size, 1048576 bytes, is exactly 1024 * 1024, which the dialog's summary line shows
// as "1.00MB".
czk::FileItem pdf(qint64 size = 1048576)
{
    czk::FileItem file;
    file.id = kPdf;
    file.name = QStringLiteral("年度报告 2023.pdf");
    file.size = size;
    return file;
}

// The text of the QR code in the image, as zbarimg reads it.
QString decodeQR(const QImage &image)
{
    // The directory is deleted when this goes out of scope, so zbarimg has to finish with the
    // image before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    // Scaled up without smoothing, so that every module is whole pixels wide.
    image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
    QProcess zbar;
    // --raw leaves out the symbology prefix, so the output is the payload and a newline, which
    // trimmed() takes off. The program has to be on the PATH: if it cannot start, or finds no
    // code, the result is an empty string and the caller's comparison with the link fails.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    zbar.waitForFinished(10'000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class ShareDialogViewTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    void TearDown() override
    {
        // The view holds a bare pointer to the model, so it is destroyed first. settle() then runs
        // while the base fixture's environment still stands.
        m_harness.reset();
        m_model.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }
    // Puts the model on screen in place of the one before. The old harness is destroyed here, so a
    // reference returned by an earlier show() or ready() must not be used afterwards; the old
    // model goes too unless the test holds its own pointer. The harness is reset before m_model is
    // assigned, so the old view never outlives its model.
    ScreenHarness &show(std::shared_ptr<ShareDialogModel> model)
    {
        m_harness.reset();
        m_model = std::move(model);
        // With both hooks replaced by empty ones, a test that presses copy or a link leaves the
        // desktop's clipboard and browser alone. The tests look at the model's toast and signals
        // instead.
        m_model->setClipboardWriter([](const QString &) {});
        m_model->setUrlOpener([](const QUrl &) {});
        m_harness = std::make_unique<ScreenHarness>();
        // The QML side gets only the raw pointer; m_model is what keeps the object alive while the
        // view is loaded.
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/sharelink/ShareDialogView.qml")),
                        {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
        m_harness->settle();
        return *m_harness;
    }
    // A link made over the PDF, as the dialog shows it once ready.
    ScreenHarness &ready(qint64 size = 1048576)
    {
        auto model = ShareDialogModel::forItems(ShareDialogServices{env().screenServices(), env().keychainQueue()}, {pdf(size)});
        model->agreeAndCreate();
        // Both conditions are awaited because the phase may turn ready while the agreeing call is
        // still running. It is an EXPECT since ASSERT needs a function that returns void; after a
        // timeout the model is shown in whatever phase it has reached.
        EXPECT_TRUE(waitUntil([&] { return model->phaseName() == QLatin1String("ready") && !model->agreeing(); }));
        settleRequests();
        return show(model);
    }
    // Gives late answers time to arrive where there is no state to wait on: 20 rounds with a 5 ms
    // sleep each, at least 100 ms in all, with settle() between the sleeps.
    void settleRequests()
    {
        for (int i = 0; i < 20; ++i) {
            settle();
            QThread::msleep(5);
        }
    }
    // A missing item counts as not shown, so EXPECT_FALSE(shown(...)) holds both for an item never
    // created and for one that is hidden. isVisible() also takes in the parents: an item inside a
    // hidden panel is not shown.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = m_harness->item(objectName);
        return item && item->isVisible();
    }
    // Looks the item up with require(), unlike shown(), since a text is asked only of items that
    // ought to exist. Without the item the result is an empty string.
    QString text(const QString &objectName) const
    {
        QQuickItem *item = m_harness->require(objectName);
        return item ? item->property("text").toString() : QString();
    }
    void quota(qint64 surplus)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                              QByteArray(R"({"quota_surplus":)") + QByteArray::number(surplus) + "}");
    }

    // Declared before the harness so that it is destroyed after it, the same order as in
    // TearDown().
    std::shared_ptr<ShareDialogModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace

TEST_F(ShareDialogViewTest, TheAgreementThenCreatingThenTheLink)
{
    auto model = ShareDialogModel::forItems(ShareDialogServices{env().screenServices(), env().keychainQueue()}, {pdf()});
    ScreenHarness &h = show(model);
    // The dialog has two widths: 440 while it asks for the agreement, and 720 from the moment
    // creating starts.
    EXPECT_EQ(h.root()->width(), 440);
    EXPECT_TRUE(shown(QStringLiteral("agreementAgree")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("agreementAgree"))), QStringLiteral("同意并分享"));
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("agreementAgree"))).name(), QStringLiteral("#0863f7"));
    h.writeVariants(QStringLiteral("ShareDialog-agreement"), {}, kChinese);

    // The answer is held back before the click, so that the loading phase lasts until the gate
    // opens. Otherwise the link could be ready before the creating state is looked at and drawn.
    service().holdAnswersAt(QStringLiteral("/share/send"), QStringLiteral("shareSend"));
    h.click(h.require(QStringLiteral("agreementAgree")));
    ASSERT_TRUE(waitUntil([&] { return model->phaseName() == QLatin1String("loading"); }));
    h.settle();
    EXPECT_EQ(h.root()->width(), 720);
    EXPECT_EQ(text(QStringLiteral("shareLoadingText")), QStringLiteral("正在创建分享…"));
    EXPECT_FALSE(h.require(QStringLiteral("copyLinkAndCode"))->isEnabled()) << "copying waits for the link";
    h.writeVariants(QStringLiteral("ShareDialog-creating"), {}, kChinese);
    // Opened only after the creating state has been checked and drawn; the wait for the ready
    // phase below depends on it.
    service().openGate(QStringLiteral("shareSend"));

    ASSERT_TRUE(waitUntil([&] { return model->phaseName() == QLatin1String("ready") && !model->agreeing(); }));
    settleRequests();
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("copyLinkAndCode"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("summaryTitle")), QStringLiteral("年度报告 2023.pdf"));
    EXPECT_EQ(text(QStringLiteral("summaryLine")), QStringLiteral("1 个项目 · 1.00MB"));
    EXPECT_TRUE(shown(QStringLiteral("codeNone")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("copyLinkAndCode"))), QStringLiteral("复制链接及访问码"));
    QQuickItem *qr = h.require(QStringLiteral("shareQRCode"));
    // The crop takes 8 pixels more on each side, since a reader needs a light margin around the
    // code. Comparing the decoded text with shareLink() tests what was really drawn, not just the
    // property the item was given.
    EXPECT_EQ(decodeQR(h.grab().copy(h.sceneRect(qr).toAlignedRect().adjusted(-8, -8, 8, 8))), model->shareLink());
    // The link carries the access code itself, so whoever scans the QR code need not type it.
    EXPECT_TRUE(model->shareLink().contains(QStringLiteral("password=") + model->currentCode()));
    h.writeVariants(QStringLiteral("ShareDialog-ready-random"), {}, kChinese);

    // The help button's popover opens below it.
    QQuickItem *help = h.findItem(h.window(), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("HelpButton"))
               && item->isVisible();
    });
    ASSERT_TRUE(help);
    h.click(help);
    QObject *popover = help->findChild<QObject *>(QStringLiteral("helpPopover"));
    ASSERT_TRUE(popover && popover->property("opened").toBool());
    h.writeVariants(QStringLiteral("ShareDialog-help"), {}, kChinese);
}

// The built-in agreement's body is shown in the interface's language, as the rules banner shows
// the same text, its agreement name linked in that language; the service's own agreement is shown
// as it is sent.
TEST_F(ShareDialogViewTest, TheBuiltInAgreementIsShownInTheInterfacesLanguage)
{
    // The model is not started here, so it still has the built-in agreement; the service's own
    // arrives only with start() further down.
    auto model = ShareDialogModel::forItems(ShareDialogServices{env().screenServices(), env().keychainQueue()}, {pdf()});
    ScreenHarness &h = show(model);
    // Left without its closing quote, which the check in the loop adds: the address must end there
    // and not run on into something longer.
    const QString href = QStringLiteral("<a href=\"") + model->agreementPageUrl().toString(QUrl::FullyEncoded);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans")}) {
        SCOPED_TRACE(language.toStdString());
        h.setLanguage(language);
        h.settle();
        // localized() takes no language and reads the current one, so the expected texts are
        // fetched only after setLanguage().
        const QString body = czk::AppLanguageBundle::localized(ShareDialogModel::kBuiltInAgreementContent);
        const QString name = czk::AppLanguageBundle::localized(QStringLiteral("《Quorvel用户分享服务协议》"));
        // If a table lacked the text, both sides of the next comparison would be the same Chinese
        // string and it would pass without showing anything. In zh-Hans the text is its own
        // translation, so there the check is left out.
        if (language != QLatin1String("zh-Hans"))
            ASSERT_NE(body, ShareDialogModel::kBuiltInAgreementContent) << "the string tables translate it";
        // The accessible name has to be the bare sentence, while the item's text property holds
        // the same sentence with link markup.
        EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("agreementContent"))), body);
        const QString html = text(QStringLiteral("agreementContent"));
        EXPECT_TRUE(html.contains(href + QStringLiteral("\"")) && html.contains(QStringLiteral("\">") + name.toHtmlEscaped() + QStringLiteral("</a>")))
            << qPrintable(html);
    }
    h.writeVariants(QStringLiteral("ShareDialog-agreement-builtIn"), {}, {QStringLiteral("en"), QStringLiteral("zh-Hant")});

    // Fetches the service's agreement, which replaces the built-in text. It has no translation, so
    // the English interface below still shows it in Chinese.
    run(model->start());
    h.takeWarnings(); // the client's log line of the check, answered with the service's agreement
    h.setLanguage(QStringLiteral("en"));
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("agreementContent"))), QStringLiteral("分享前请阅读并同意协议。"));
    // The language is shared by the whole process, as localized() shows, so it is put back for the
    // tests that follow.
    h.setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(ShareDialogViewTest, AFailureShowsItsMessage)
{
    // Scripted before the model exists, so that the first attempt to create the link already meets
    // the failure.
    script(QStringLiteral("/share/send"), R"({"state":false,"code":4100001,"message":"分享的文件不存在","data":[]})");
    auto model = ShareDialogModel::forItems(ShareDialogServices{env().screenServices(), env().keychainQueue()}, {pdf()});
    model->agreeAndCreate();
    // Waits for the end of the call and not for a phase, since ready never comes here. The view is
    // loaded afterwards, over a model that has already failed, and has to show the service's own
    // message from the state alone.
    ASSERT_TRUE(waitUntil([&] { return !model->agreeing(); }));
    ScreenHarness &h = show(model);
    EXPECT_EQ(text(QStringLiteral("shareFailedText")), QStringLiteral("分享的文件不存在"));
    EXPECT_FALSE(h.require(QStringLiteral("copyLinkAndCode"))->isEnabled());
    h.writeVariants(QStringLiteral("ShareDialog-failed"), {}, kChinese);
}

TEST_F(ShareDialogViewTest, TheReadyLinkInItsStates)
{
    // No code.
    ScreenHarness &none = ready();
    // Changes the link already on screen. Without a code the chip and the change button go, and
    // the copy button names the link only.
    m_model->selectCodeType(ShareCodeType::none);
    none.settle();
    EXPECT_FALSE(shown(QStringLiteral("codeChip")));
    EXPECT_FALSE(shown(QStringLiteral("codeChange")));
    EXPECT_EQ(text(QStringLiteral("qrCodeLine")), QStringLiteral("无需访问码"));
    EXPECT_EQ(none.accessibleName(none.require(QStringLiteral("copyLinkAndCode"))), QStringLiteral("复制链接"));
    none.writeVariants(QStringLiteral("ShareDialog-ready-nocode"), {}, kChinese);
    // From the keyboard alone: Tab reaches every control of the dialog, the five channels one
    // after the other as they stand, and Return presses the one it holds.
    {
        // Two independent lists are compared: the controls found in the window that ought to take
        // the focus, and those that pressing Tab really reaches. A control in the first but not in
        // the second cannot be used without a mouse, and the message names it.
        const QList<QQuickItem *> stops = tabStops(none.require(QStringLiteral("channel_fellow"))->window()->contentItem());
        const QList<QQuickItem *> chain = tabChain(none);
        for (QQuickItem *stop : stops)
            EXPECT_TRUE(chain.contains(stop)) << "Tab never reaches " << qPrintable(namesOf({stop}).front()) << " of "
                                              << qPrintable(namesOf(chain).join(QLatin1Char(' ')));
        const QStringList names = namesOf(chain);
        // indexOf gives -1 for a missing name, so the index is asserted before the five names are
        // cut out from it.
        const qsizetype first = names.indexOf(QStringLiteral("channel_fellow"));
        ASSERT_GE(first, 0) << qPrintable(names.join(QLatin1Char(' ')));
        EXPECT_EQ(names.mid(first, 5), QStringList({QStringLiteral("channel_fellow"), QStringLiteral("channel_wechat"),
                                                    QStringLiteral("channel_weibo"), QStringLiteral("channel_qzone"),
                                                    QStringLiteral("channel_command")}));
        // The clipboard writer is an empty function here, so the toast is the evidence that Return
        // pressed the button.
        none.require(QStringLiteral("copyLinkButton"))->forceActiveFocus(Qt::TabFocusReason);
        none.key(Qt::Key_Return);
        EXPECT_EQ(m_model->toastText(), QStringLiteral("分享链接已复制到剪贴板"));
    }
    // The copy button is named (and helped) in the interface's language.
    EXPECT_EQ(none.accessibleName(none.require(QStringLiteral("copyLinkButton"))), QStringLiteral("复制分享链接"));
    none.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(none.accessibleName(none.require(QStringLiteral("copyLinkButton"))),
              czk::AppLanguageBundle::localized(QStringLiteral("复制分享链接")));
    // Rules out that both sides above were merely the untranslated Chinese text.
    EXPECT_NE(none.accessibleName(none.require(QStringLiteral("copyLinkButton"))), QStringLiteral("复制分享链接"));
    none.setLanguage(QStringLiteral("zh-Hans"));

    // A custom code (an annual member's remembered one).
    setProfile(1023);
    // The client has to learn of the changed profile before the next dialog is made, as the
    // remembered custom code goes with the membership.
    run(env().screenServices().account.refreshUserInfo());
    // The remembered choice lives in two places, the type in the defaults and the code itself in
    // the keychain. Both are written before ready() makes the model that picks them up.
    env().defaults().set(ShareDialogModel::kLastCodeType.key(), QStringLiteral("custom"));
    run(env().keychainQueue().write(AppEnvironment::kKeychainService, ShareDialogModel::kLastCustomCodeKey, "qv88"));
    // From here on the harness behind none is gone, and m_model is a new model with a new link.
    ScreenHarness &custom = ready();
    EXPECT_EQ(m_model->codeType(), ShareCodeType::custom);
    EXPECT_EQ(custom.accessibleName(custom.require(QStringLiteral("codeChange"))), QStringLiteral("变更"));
    custom.writeVariants(QStringLiteral("ShareDialog-ready-custom"), {}, kChinese);

    // Download without login on, with its traffic lines and an access account.
    quota(50 * kGB);
    // The quota was raised first, so the new link comes with download without login already on,
    // and no toggle is needed.
    ScreenHarness &guest = ready();
    ASSERT_TRUE(m_model->guest());
    czk::Contact ann;
    ann.id = QStringLiteral("500000001");
    ann.name = QStringLiteral("Ann");
    // Handed straight to the model, as the contact picker would on confirming; one contact gives
    // the count "共 1 人".
    m_model->applyAccessContacts({ann});
    guest.settle();
    EXPECT_TRUE(shown(QStringLiteral("flowLimitButton")));
    EXPECT_EQ(text(QStringLiteral("flowLimitValue")), QStringLiteral("不限制"));
    EXPECT_EQ(text(QStringLiteral("accessCount")), QStringLiteral("共 1 人"));
    guest.writeVariants(QStringLiteral("ShareDialog-ready-guest"), {}, kChinese);

    // An error toast over it.
    m_model->showToast(quorvel::UiText::key(QStringLiteral("设置失败，请重试")), true);
    guest.settle();
    // The point is close to the toast's left edge, so that it falls on the background and not on a
    // letter.
    EXPECT_EQ(guest.pixel(guest.require(QStringLiteral("shareToast")), QPointF(4, 12)).name(), QStringLiteral("#d92d20"));
    guest.writeVariants(QStringLiteral("ShareDialog-error-toast"), {}, kChinese);

    // A bound link offers no "无" (the guest link, taken as bound).
    czk::ShareSnapshot bound;
    // The link's values are copied from m_model now, because show() below replaces it with the
    // model made from this snapshot.
    bound.shareCode = m_model->result()->shareCode;
    bound.title = QStringLiteral("合同.docx");
    bound.shareURL = m_model->result()->shareURL;
    bound.receiveCode = m_model->currentCode();
    bound.bindReceiveCode = true;
    bound.fileSize = 20480;
    bound.fileCount = 1;
    // A model over an existing link begins in its loading state and asks for no agreement. It
    // stays there until start() runs, so the loading text can be read without holding back an
    // answer.
    auto model = ShareDialogModel::forExisting(ShareDialogServices{env().screenServices(), env().keychainQueue()}, bound);
    ScreenHarness &existing = show(model);
    EXPECT_EQ(text(QStringLiteral("shareLoadingText")), QStringLiteral("正在加载…"));
    run(model->start());
    existing.settle();
    EXPECT_FALSE(shown(QStringLiteral("codeNone")));
    EXPECT_TRUE(shown(QStringLiteral("codeRandom")));
    existing.writeVariants(QStringLiteral("ShareDialog-ready-bound"), {}, kChinese);

    // The service names a link of several files after the first ("旅行照片 等"): its word for the
    // rest is said in the interface language.
    bound.title = QStringLiteral("旅行照片 等");
    bound.fileCount = 3;
    bound.fileCategory = 2;
    // The same snapshot with a new title, count and category. The model before it keeps the values
    // it was made with only as long as show() has not replaced it on screen.
    auto several = ShareDialogModel::forExisting(ShareDialogServices{env().screenServices(), env().keychainQueue()}, bound);
    ScreenHarness &severalShown = show(several);
    run(several->start());
    // The title has to follow the language at once: "旅行照片" is the user's and stays, and only the
    // "等" after it becomes "and others".
    severalShown.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(text(QStringLiteral("summaryTitle")), QStringLiteral("旅行照片 and others"));
    severalShown.setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(text(QStringLiteral("summaryTitle")), QStringLiteral("旅行照片 等"));
}

// The rules banner links the agreement's name in every language it is shown in: a translated
// text names the agreement in its own words. The link is a stop of the keys of its own, named by
// the agreement's name where it is drawn, next after the dialog's close button; Return and Space
// open the agreement. The banner's text is one label beside it, without markup.
TEST_F(ShareDialogViewTest, TheRulesBannerLinksTheAgreementInEveryLanguageAndTheKeysReachIt)
{
    ScreenHarness &h = ready();
    // The spy is made after ready(), as it has to watch the model now in m_model. Since the URL
    // opener does nothing, this signal is what shows that the link was activated.
    QSignalSpy opened(m_model.get(), &ShareDialogModel::agreementPageRequested);
    const QString page = m_model->agreementPageUrl().toString(QUrl::FullyEncoded);
    const QString href = QStringLiteral("<a href=\"") + page;
    for (const QString &language : {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("zh-Hant")}) {
        SCOPED_TRACE(language.toStdString());
        h.setLanguage(language);
        h.settle();
        const QString html = text(QStringLiteral("rulesBanner"));
        const QString name = czk::AppLanguageBundle::localized(QStringLiteral("《Quorvel用户分享服务协议》"));
        EXPECT_TRUE(html.contains(href)) << qPrintable(html);
        EXPECT_TRUE(html.contains(QStringLiteral("\">") + name.toHtmlEscaped() + QStringLiteral("</a>"))) << qPrintable(html);
        const QString spoken = h.accessibleName(h.require(QStringLiteral("rulesBannerSpoken")));
        EXPECT_TRUE(spoken.contains(name)) << qPrintable(spoken);
        // The accessible text comes from an item of its own, so that a screen reader does not read
        // the tags of the banner's rich text aloud.
        EXPECT_FALSE(spoken.contains(QStringLiteral("<"))) << qPrintable(spoken);

        QQuickItem *link = h.require(QStringLiteral("rulesAgreementLink"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(h.accessibleName(link), name);
        // Drawn under the stop: the text's link at the stop's centre is the agreement's.
        QQuickItem *banner = h.require(QStringLiteral("rulesBanner"));
        // The stop is a separate item laid over the banner's text, and each language puts the name
        // in another place. Its centre is mapped into the banner's coordinates and the text is
        // asked which link lies there; a stop left at an old position would hit plain text and get
        // an empty string.
        const QPointF centre = link->mapToItem(banner, QPointF(link->width() / 2, link->height() / 2));
        QString at;
        QMetaObject::invokeMethod(banner, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, centre.x()), Q_ARG(qreal, centre.y()));
        EXPECT_EQ(at, page);
        // Keeps the stop from collapsing to a sliver whose centre could still happen to lie on the
        // link.
        EXPECT_GT(link->width(), 20);

        QQuickItem *close = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("shareDialogClose") && item->isVisible();
        });
        ASSERT_NE(close, nullptr);
        close->forceActiveFocus(Qt::TabFocusReason);
        const QList<QQuickItem *> chain = tabChain(h);
        ASSERT_TRUE(chain.contains(close) && chain.contains(link)) << qPrintable(namesOf(chain).join(u' '));
        // The modulo joins the end of the chain to its start: were the close button last of 12, at
        // index 11, the link would have to be at index 0.
        EXPECT_EQ(chain.indexOf(link), (chain.indexOf(close) + 1) % chain.size())
            << "Tab from the close button: " << qPrintable(namesOf(chain).join(u' '));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            // The focus is set anew for each key, as the press before may have moved it. The count
            // is taken just before the press, so each key must open the agreement exactly once.
            link->forceActiveFocus(Qt::TabFocusReason);
            const qsizetype before = opened.size();
            h.key(key);
            EXPECT_EQ(opened.size(), before + 1) << key;
        }
    }
    h.setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(ShareDialogViewTest, TheChannelNamesDrawAtOneSize)
{
    // English at the largest text size: "Copy Share Command" has the widest word, and the other
    // four names draw at its size.
    ScreenHarness &h = ready();
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    QList<qreal> sizes;
    QStringList names;
    // findItem serves as a walk over the whole tree: the predicate never returns true, so it does
    // not stop at the first title and collects them all.
    ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("channelTitle") && item->isVisible()) {
            sizes << item->property("font").value<QFont>().pointSizeF();
            names << item->property("text").toString();
        }
        return false;
    });
    // Asserted before the loop, for without titles there would be nothing to compare and the test
    // would pass empty.
    ASSERT_EQ(sizes.size(), 5) << qPrintable(names.join(u','));
    for (qreal size : sizes)
        EXPECT_DOUBLE_EQ(size, sizes.first()) << qPrintable(names.join(u','));
    // Makes sure the English names were measured, since the widest word is what sets the common
    // size.
    EXPECT_TRUE(names.contains(QStringLiteral("Copy Share Command")));
    // The text size and the language are put back for the tests that follow.
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(ShareDialogViewTest, TheOverlays)
{
    ScreenHarness &h = ready();
    m_model->share(ShareChannel::wechat);
    h.settle();
    ASSERT_TRUE(shown(QStringLiteral("wechatOverlay")));
    // Looked up by name and visibility together, so that a hidden item of the same name is not
    // taken for the overlay's code.
    QQuickItem *code = h.findItem(h.window(), [](QQuickItem *item) {
        return item->objectName() == QLatin1String("qrCode") && item->isVisible();
    });
    ASSERT_TRUE(code);
    EXPECT_EQ(decodeQR(h.grab().copy(h.sceneRect(code).toAlignedRect().adjusted(-10, -10, 10, 10))), m_model->shareLink());
    h.writeVariants(QStringLiteral("ShareDialog-wechat"), {}, kChinese);
    // A corner of the backdrop, away from the card in the middle: a click outside closes the
    // overlay.
    h.click(h.require(QStringLiteral("qrBackdrop")), QPointF(5, 5));
    EXPECT_FALSE(m_model->showWechatQR());

    m_model->setShowFlowLimitDialog(true);
    h.settle();
    ASSERT_TRUE(shown(QStringLiteral("flowLimitOverlay")));
    // The link is new and nobody has downloaded from it, so the note gives 0B as used. The unit
    // starts at GB because no limit is set.
    EXPECT_EQ(text(QStringLiteral("flowLimitNote")), QStringLiteral("设置限制大小不能低于当前已用流量（当前已用 0B）"));
    EXPECT_EQ(h.require(QStringLiteral("flowLimitUnit"))->property("displayText").toString(), QStringLiteral("GB"));
    h.writeVariants(QStringLiteral("ShareDialog-traffic-limit"), {}, kChinese);
    h.click(h.require(QStringLiteral("flowLimitCancel")));
    EXPECT_FALSE(m_model->showFlowLimitDialog());

    // Guest download has to be off first, so that the next toggle is an attempt to turn it on.
    // Each toggle is a request and is awaited before the next one.
    if (m_model->guest()) {
        m_model->toggleGuest();
        ASSERT_TRUE(waitUntil([&] { return !m_model->guestToggling(); }));
    }
    // One byte of surplus against a file of 1048576 bytes: turning it on now brings up the traffic
    // prompt.
    quota(1);
    m_model->toggleGuest();
    ASSERT_TRUE(waitUntil([&] { return !m_model->guestToggling(); }));
    h.settle();
    ASSERT_TRUE(shown(QStringLiteral("guestTrafficPrompt")));
    h.writeVariants(QStringLiteral("ShareDialog-traffic-prompt"), {}, kChinese);
}

TEST_F(ShareDialogViewTest, TheCustomCodeSheetTakesKeysAndClicks)
{
    CodeSlotsModel input;
    input.loadInitial(QStringLiteral("Ab"));
    // Declared after the input so that it is destroyed before it; the sheet holds only a pointer
    // to the input.
    ScreenHarness h;
    h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/CustomCodeSheet.qml")),
           {{QStringLiteral("input"), QVariant::fromValue(&input)}});
    QQuickItem *confirm = h.require(QStringLiteral("customCodeConfirm"));
    EXPECT_FALSE(confirm->isEnabled());
    // A box and its gap take 50 pixels, so x = 105 lies five pixels inside the third box, index 2,
    // the first one left empty by "Ab".
    h.click(h.require(QStringLiteral("codeSlots")), QPointF(2 * 50 + 5, 24));
    EXPECT_EQ(input.caret(), 2);
    h.type(QStringLiteral("X9"));
    // "Ab" was lowered on loading and "X" on typing. With all four boxes filled the confirm button
    // becomes enabled.
    EXPECT_EQ(input.code(), QStringLiteral("abx9"));
    EXPECT_TRUE(confirm->isEnabled());
    h.writeVariants(QStringLiteral("CustomCodeSheet"), {}, kChinese);
}

TEST_F(ShareDialogViewTest, TheContactPickerLoadingFailedAndFull)
{
    // Loads the picker in a harness of its own, writes the images and tells whether the maximum
    // notice is visible. The harness ends with the call, before the model it points to; only the
    // last caller uses the result.
    auto shows = [&](ContactPickerModel &model, const QString &name) {
        ScreenHarness h;
        h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/sharelink/ContactPickerSheet.qml")),
               {{QStringLiteral("model"), QVariant::fromValue(&model)}});
        h.settle();
        h.writeVariants(name, {}, kChinese);
        return h.item(QStringLiteral("maximumNotice")) && h.item(QStringLiteral("maximumNotice"))->isVisible();
    };
    ContactPickerModel failed(env().apiClient(), QStringLiteral("选择访问账号"), QStringLiteral("确定"), {});
    run(failed.load());
    // The path is taken from a request the picker really made, so that the scripted failure and
    // the held answer meet exactly the request it sends.
    const QString path = requestsTo(QStringLiteral("friend/list")).back().path;
    script(path, R"({"state":false,"code":1,"message":"忙","data":[]})");
    run(failed.load());
    ASSERT_TRUE(failed.loadFailed());
    shows(failed, QStringLiteral("ContactPicker-failed"));

    // Loading: the friend list answers late.
    service().holdAnswersAt(path, QStringLiteral("friendList"));
    {
        // The block destroys this picker while its answer is still held back; the gate opens only
        // afterwards, and the next picker's request is not caught by it.
        ContactPickerModel loading(env().apiClient(), QStringLiteral("发送给 Zarn 老乡"), QStringLiteral("发送"), {});
        shows(loading, QStringLiteral("ContactPicker-loading"));
        EXPECT_TRUE(loading.loading());
    }
    service().openGate(QStringLiteral("friendList"));

    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                          R"({"friends":60})");
    ContactPickerModel full(env().apiClient(), QStringLiteral("发送给 Zarn 老乡"), QStringLiteral("发送"), {});
    run(full.load());
    full.selectCategory(QString());
    // Selecting all 60 friends runs into the picker's limit, which is what brings up the notice.
    full.toggleSelectAll();
    EXPECT_TRUE(shows(full, QStringLiteral("ContactPicker-maximum")));
}

// A keystroke changes the grid's rows in place: the cells stay and show the contacts now
// visible, in their order, without the rows being made anew.
TEST_F(ShareDialogViewTest, TheContactPickersCellsFollowTheSearch)
{
    ContactPickerModel picker(env().apiClient(), QStringLiteral("选择访问账号"), QStringLiteral("确定"), {});
    run(picker.load());
    picker.selectCategory(QString());
    ScreenHarness h;
    h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/sharelink/ContactPickerSheet.qml")),
           {{QStringLiteral("model"), QVariant::fromValue(&picker)}});
    h.settle();
    QQuickItem *grid = h.require(QStringLiteral("pickerGrid"));
    // The cells of the rows, as the grid has them (cells it keeps for reuse are not among them).
    const auto shownNames = [&] {
        QStringList names;
        // Goes by the grid's own row count. A row without a cell adds an empty name instead of
        // being skipped, so it shows up as a difference in the comparison.
        for (int row = 0; row < grid->property("count").toInt(); ++row) {
            QQuickItem *cell = nullptr;
            QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, row));
            names << (cell ? ScreenHarness::accessibleName(cell) : QString());
        }
        return names;
    };
    const auto visibleNames = [&] {
        QStringList names;
        for (const czk::Contact &contact : picker.filteredContacts())
            names << contact.name;
        return names;
    };
    ASSERT_EQ(shownNames().size(), 5);
    // Made after the first load, whose filling of the rows does not count; from here on only the
    // keywords can cause a reset.
    QSignalSpy resets(picker.visibleRows(), &QAbstractItemModel::modelReset);
    // The steps go to a different match, then narrow it by one more digit, then clear it, so rows
    // are removed, exchanged and put back.
    for (const QString &keyword : {QStringLiteral("bob"), QStringLiteral("0000"), QStringLiteral("00004"), QString()}) {
        SCOPED_TRACE(keyword.toStdString());
        picker.setKeyword(keyword);
        h.settle();
        EXPECT_EQ(shownNames(), visibleNames());
    }
    // A reset would make the grid throw away its cells and build new ones, even if the names came
    // out right.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ShareDialogViewTest, TheDownloadRecords)
{
    quota(50 * kGB);
    // Needed only for the model with a ready link that it leaves in m_model; the sheet is loaded
    // in a second harness below.
    ScreenHarness &dialog = ready();
    Q_UNUSED(dialog);
    // Held before openFlowDetails() sends the request, so that the spinner is still there to be
    // checked.
    service().holdAnswersAt(QStringLiteral("/share/skip_login_down_details"), QStringLiteral("flowDetails"));
    m_model->openFlowDetails();
    ScreenHarness h;
    // The sheet's model is part of m_model. The local harness ends with the test body, before
    // TearDown() lets m_model go.
    h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/FlowDetailsSheet.qml")),
           {{QStringLiteral("model"), QVariant::fromValue(&m_model->guestDownload())}});
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("flowDetailsSpinner"))->isVisible()) << "loading over the records";
    service().openGate(QStringLiteral("flowDetails"));
    ASSERT_TRUE(waitUntil([&] { return !m_model->flowDetailsLoading(); }));
    h.settle();
    ASSERT_EQ(m_model->flowDetails().size(), 1);
    EXPECT_EQ(h.require(QStringLiteral("flowDetailsTotal"))->property("text").toString(), QStringLiteral("共消耗 1.00KB"));
    // The record must lead back to the very link the dialog made, not merely be present.
    EXPECT_EQ(m_model->guestDownload().detailRows()[0].toMap().value("link").toString(), m_model->result()->shareURL);
    h.writeVariants(QStringLiteral("FlowDetailsSheet"), {}, kChinese);
}

} // namespace quorvel::test
