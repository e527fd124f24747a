/*
 * Runs one showing of the share dialog as a coroutine, from building its model to calling the
 * caller's exits. presentShareDialog owns the model, connects its change signals, starts it and
 * then waits for the dialog's answer. While it waits, the signals open further sheets, each a
 * detached coroutine that shows its sheet and usually writes the outcome back to the model. Those
 * coroutines share a SheetsOfDialog, which holds the window, one cancel token and a flag for each
 * sheet that is up. The connections have to be in place before the model starts, and the exits run
 * only after the dialog has answered.
 */
#include "Quorvel/features/sharelink/ShareDialogPresenter.h"

#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/components/CodeSlotsModel.h"
#include "Quorvel/features/sharelink/ContactPickerModel.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

namespace {

const QUrl kDialog(QStringLiteral("qrc:/Quorvel/features/sharelink/ShareDialogView.qml"));
const QUrl kCustomCode(QStringLiteral("qrc:/Quorvel/foundation/components/CustomCodeSheet.qml"));
const QUrl kPicker(QStringLiteral("qrc:/Quorvel/features/sharelink/ContactPickerSheet.qml"));
const QUrl kRecords(QStringLiteral("qrc:/Quorvel/foundation/components/FlowDetailsSheet.qml"));
const QUrl kAgreement(QStringLiteral("qrc:/Quorvel/features/sharelink/ProtocolWebSheet.qml"));
const QUrl kGuide(QStringLiteral("qrc:/Quorvel/features/sharelink/ShareVipGuideSheet.qml"));

// The dialog's sheets, each opened over the dialog when the model raises its flag and shown
// once at a time; the flag is lowered again when the sheet ends.
struct SheetsOfDialog {
    QPointer<QQuickWindow> window;
    // Weak because the model's own signal connections hold this struct: a strong pointer here
    // would close a cycle and the model would never be destroyed.
    std::weak_ptr<ShareDialogModel> model;
    platform::CancelToken token;
    // Asks the dialog's presenter to end it (a purchase, the count-limit prompt).
    std::function<void()> closeDialog;
    // True from the moment a sheet is asked for until its coroutine lowers it. These flags are
    // separate from the model's, which say what is wanted, not what is already up.
    bool customCode = false;
    bool access = false;
    bool fellows = false;
    bool records = false;
    bool agreement = false;
    bool guide = false;
};

// Null once the window has been destroyed, as the QPointer clears itself; the sheet coroutines
// then return without showing anything.
SheetHost *hostOf(const std::shared_ptr<SheetsOfDialog> &sheets)
{
    return sheets->window ? SheetHost::of(sheets->window) : nullptr;
}

QCoro::Task<void> askCustomCode(std::shared_ptr<SheetsOfDialog> sheets)
{
    std::shared_ptr<ShareDialogModel> model = sheets->model.lock();
    SheetHost *host = hostOf(sheets);
    if (!model || !host)
        co_return;
    // Lives in the coroutine frame, so the pointer handed to the sheet stays valid for as long as
    // the sheet is awaited.
    CodeSlotsModel input;
    input.loadInitial(model->currentCode());
    const ShareDialogModel *over = model.get();
    // The strong reference is given up before waiting, so an open sheet does not keep the model
    // alive after the dialog ends. The model is locked again afterwards and may be gone by then.
    model.reset();
    const std::optional<QString> code = co_await host->ask<QString>(
        kCustomCode, {{QStringLiteral("input"), QVariant::fromValue(&input)}}, sheets->token,
        SheetHost::Presentation::automatic, over);
    // Lowered before the model is told, so that a change the model signals from within the call
    // below can open the sheet again.
    sheets->customCode = false;
    model = sheets->model.lock();
    if (!model)
        co_return;
    // Only an answer of exactly four characters is applied: "ab12" goes to applyCustomCode, while
    // "ab1" or a dismissed sheet just lowers the model's flag.
    if (code && code->size() == 4)
        model->applyCustomCode(*code);
    else
        model->setShowCustomCode(false);
}

// Serves both contact pickers. `fellows` selects the titles, the starting contacts, the flag to
// lower and the model call that takes the result.
QCoro::Task<void> askContacts(std::shared_ptr<SheetsOfDialog> sheets, bool fellows)
{
    std::shared_ptr<ShareDialogModel> model = sheets->model.lock();
    SheetHost *host = hostOf(sheets);
    if (!model || !host)
        co_return;
    ContactPickerModel picker(model->services().screen.api,
                              fellows ? QStringLiteral("发送给 Zarn 老乡") : QStringLiteral("选择访问账号"),
                              fellows ? QStringLiteral("发送") : QStringLiteral("确定"),
                              fellows ? QList<czk::Contact>{} : model->accessContacts());
    const ShareDialogModel *over = model.get();
    model.reset();
    const std::optional<QVariant> answer =
        co_await host->present(kPicker, {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, sheets->token,
                               SheetHost::Presentation::childWindow, over);
    (fellows ? sheets->fellows : sheets->access) = false;
    model = sheets->model.lock();
    if (!model)
        co_return;
    // The answer only tells confirmed from dismissed; the contacts themselves are read from the
    // picker, which still lives in this frame.
    if (!answer) {
        fellows ? model->setShowSendToFellow(false) : model->setShowAccessAccounts(false);
        co_return;
    }
    const QList<czk::Contact> chosen = picker.orderedSelection();
    if (fellows)
        model->sendToFellows(chosen);
    else
        model->applyAccessContacts(chosen);
}

QCoro::Task<void> showRecords(std::shared_ptr<SheetsOfDialog> sheets)
{
    std::shared_ptr<ShareDialogModel> model = sheets->model.lock();
    SheetHost *host = hostOf(sheets);
    if (!model || !host)
        co_return;
    ShareDialogModel *over = model.get();
    model.reset();
    // The sheet reads the records of download without login, which that part publishes.
    const QVariant records = QVariant::fromValue(over->guestDownloadPart());
    co_await host->present(kRecords, {{QStringLiteral("model"), records}}, sheets->token,
                           SheetHost::Presentation::childWindow, over);
    sheets->records = false;
    if ((model = sheets->model.lock()))
        model->setShowFlowDetails(false);
}

// Nothing is written back to the model at the end, because the page is opened by a one-off request
// signal and not by a flag of the model.
QCoro::Task<void> showAgreement(std::shared_ptr<SheetsOfDialog> sheets)
{
    std::shared_ptr<ShareDialogModel> model = sheets->model.lock();
    SheetHost *host = hostOf(sheets);
    if (!model || !host)
        co_return;
    const ShareDialogModel *over = model.get();
    const QUrl agreement = model->agreementPageUrl();
    model.reset();
    // Lowering the flag here matters: left up, it would make later requests be ignored as if the
    // page were still showing.
    if (!weblink::mayOpenPages()) {
        sheets->agreement = false;
        co_return;
    }
    co_await host->present(kAgreement, {{QStringLiteral("url"), agreement}}, sheets->token,
                           SheetHost::Presentation::childWindow, over);
    sheets->agreement = false;
}

QCoro::Task<void> showGuide(std::shared_ptr<SheetsOfDialog> sheets)
{
    std::shared_ptr<ShareDialogModel> model = sheets->model.lock();
    SheetHost *host = hostOf(sheets);
    if (!model || !host || !model->vipGuide())
        co_return;
    // A copy, since setVipGuide(std::nullopt) below empties the model's own guide while the chosen
    // action is still needed.
    const MembershipGuideConfig guide = *model->vipGuide();
    const ShareDialogModel *over = model.get();
    model.reset();
    // True stands for the primary button, false for the secondary one, and no value for a sheet
    // that ended without a choice.
    const std::optional<bool> primary = co_await host->ask<bool>(
        kGuide,
        {{QStringLiteral("title"), guide.title},
         {QStringLiteral("desc"), guide.desc},
         {QStringLiteral("primary"), guide.primary.title},
         {QStringLiteral("secondary"), guide.secondary ? guide.secondary->title : QString()}},
        sheets->token, SheetHost::Presentation::automatic, over);
    sheets->guide = false;
    model = sheets->model.lock();
    if (!model)
        co_return;
    model->setVipGuide(std::nullopt);
    if (!primary)
        co_return;
    // Without a secondary action the primary one is used even when the answer is false, so the
    // empty optional is never dereferenced.
    const MembershipGuideAction &action = *primary || !guide.secondary ? guide.primary : *guide.secondary;
    // Fetched while the model is still held; after closeDialog the model may be gone, but the
    // purchase request still has to be sent.
    AppEvents &events = model->services().screen.events;
    model.reset();
    sheets->closeDialog();
    emit events.vipPurchaseRequested(action.anchor);
}

void watchSheets(const std::shared_ptr<SheetsOfDialog> &sheets, ShareDialogModel &model)
{
    // Opens a sheet only if it is wanted and not up yet. One signal covers three flags, so with
    // the custom code sheet open, raising the access flag opens the access picker and leaves the
    // first sheet alone.
    const auto open = [sheets](bool &shown, bool wanted, auto start) {
        if (!wanted || shown)
            return;
        // Set before the start, because the coroutine runs at once up to its first wait and may
        // already have finished: showAgreement can lower the flag before start() returns.
        shown = true;
        auto task = start();
        // Dropping a QCoro task does not stop it; the coroutine runs on and keeps the shared
        // struct alive through its parameter.
        Q_UNUSED(task);
    };
    QObject::connect(&model, &ShareDialogModel::sheetsChanged, &model, [sheets, open, &model] {
        open(sheets->customCode, model.showCustomCode(), [sheets] { return askCustomCode(sheets); });
        open(sheets->access, model.showAccessAccounts(), [sheets] { return askContacts(sheets, false); });
        open(sheets->fellows, model.showSendToFellow(), [sheets] { return askContacts(sheets, true); });
    });
    QObject::connect(&model, &ShareDialogModel::flowDetailsChanged, &model, [sheets, open, &model] {
        open(sheets->records, model.showFlowDetails(), [sheets] { return showRecords(sheets); });
    });
    QObject::connect(&model, &ShareDialogModel::agreementPageRequested, &model, [sheets, open] {
        open(sheets->agreement, true, [sheets] { return showAgreement(sheets); });
    });
    QObject::connect(&model, &ShareDialogModel::vipGuideChanged, &model, [sheets, open, &model] {
        open(sheets->guide, model.vipGuide().has_value(), [sheets] { return showGuide(sheets); });
    });
}

// The count-limit prompt goes to the main window 0.3 s after the dialog has closed itself.
QCoro::Task<void> handOverGuide(ScreenServices screen, MembershipGuideConfig guide)
{
    // Runs detached after presentShareDialog has ended, hence the services and the guide taken by
    // value. If the screen's lifetime is cancelled during the wait, the prompt is dropped.
    std::shared_ptr<platform::Clock> clock = screen.clock;
    try {
        co_await clock->sleep(ShareDialogModel::kPurchaseDelay, screen.lifetime);
    } catch (const std::exception &) {
        co_return;
    }
    screen.membership.setMembershipGuide(guide);
}

} // namespace

QCoro::Task<void> presentShareDialog(QQuickWindow *window, ShareDialogServices services, ShareRequest request,
                                     ShareDialogExits exits, platform::CancelToken token,
                                     std::function<void(ShareDialogModel &)> made)
{
    QPointer<QQuickWindow> host(window);
    if (!host)
        co_return;
    std::shared_ptr<ShareDialogModel> model = request.existing
                                                  ? ShareDialogModel::forExisting(services, *request.existing)
                                                  : ShareDialogModel::forItems(services, request.items);
    // Called before the signals are connected, so a sheet flag raised in here opens nothing by
    // itself.
    if (made)
        made(*model);
    // A child token lets the dialog and its sheets be ended together without cancelling the
    // caller's own token.
    const platform::CancelToken dialogToken = token.child();
    auto sheets = std::make_shared<SheetsOfDialog>();
    sheets->window = host;
    sheets->model = model;
    sheets->token = dialogToken;
    sheets->closeDialog = [dialogToken] { dialogToken.cancel(); };
    watchSheets(sheets, *model);
    std::optional<MembershipGuideConfig> handedOver;
    const QMetaObject::Connection countLimit = QObject::connect(model.get(), &ShareDialogModel::countLimitGuideChanged, model.get(),
                     [raw = model.get(), &handedOver, dialogToken] {
                         if (!raw->countLimitGuide())
                             return;
                         // Saved before it is cleared. Clearing may signal this same handler
                         // again, which then returns at the empty check.
                         handedOver = raw->countLimitGuide();
                         raw->setCountLimitGuide(std::nullopt);
                         dialogToken.cancel();
                     });
    auto started = model->start();
    Q_UNUSED(started);

    const std::optional<QString> answer = co_await SheetHost::of(host)->ask<QString>(
        kDialog, {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, dialogToken);
    // The handler writes to a local of this coroutine, so it must not stay connected beyond it,
    // nor change the guide while the receive limit is being sent.
    QObject::disconnect(countLimit);
    // Closing from the agreement or the failed state leaves at once; every other way out sends
    // a receive limit still waiting first.
    if (answer != QStringLiteral("closeNow"))
        co_await model->flushReceiveLimit();
    else
        model->commitReceiveLimit();
    // "manage" leads to onOpenManage alone; onClose is not called as well. A cancelled or
    // dismissed dialog has no answer and takes the onClose way.
    if (answer == QStringLiteral("manage")) {
        if (exits.onOpenManage)
            exits.onOpenManage();
    } else if (exits.onClose) {
        exits.onClose();
    }
    // Comes after the exits, so the caller has been told of the closing before the prompt's delay
    // begins.
    if (handedOver) {
        auto task = handOverGuide(services.screen, *handedOver);
        Q_UNUSED(task);
    }
}

} // namespace quorvel
