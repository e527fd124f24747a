/*
 * Passes the add sheet's actions on to the view model and reports back what the model and the
 * screen state hold. Getters work out their answer at each read, so a change only needs one of the
 * notify signals to be forwarded. Both sources are held weakly, and the getters fall back to the
 * form's own text or to empty values once one is gone. Submitting and choosing a torrent run as
 * coroutines that can outlast the form.
 */
#include "Quorvel/features/clouddownload/AddCloudTaskForm.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreen.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudSaveFolderPicker.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"

#include <QQuickWindow>

namespace quorvel {

using czk::AppLanguageBundle;

AddCloudTaskForm::AddCloudTaskForm(CloudDownloadViewModel *model, CloudDownloadScreenState *state, QObject *parent)
    : QObject(parent), m_model(model), m_state(state)
{
    if (state)
        connect(state, &CloudDownloadScreenState::addSheetChanged, this, &AddCloudTaskForm::textChanged);
    // canSubmit depends on the text but notifies through stateChanged, so bindings on it would go
    // stale without this link.
    connect(this, &AddCloudTaskForm::textChanged, this, &AddCloudTaskForm::stateChanged);
    if (!model)
        return;
    for (auto signal : {&CloudDownloadViewModel::savePathsChanged, &CloudDownloadViewModel::quotaChanged,
                        &CloudDownloadViewModel::addStateChanged})
        connect(model, signal, this, &AddCloudTaskForm::modelChanged);
    // A parsed torrent goes on in the BT sheet; this one closes, whoever started the parse.
    connect(model, &CloudDownloadViewModel::addStateChanged, this, [this] {
        // Tested on every addStateChanged, so `finished` can be emitted more than once while a
        // choice waits.
        if (m_model && m_model->btSelect())
            emit finished();
    });
}

AddCloudTaskForm::~AddCloudTaskForm()
{
    // chooseTorrent hands this token to the chooser; a submission takes none and runs on without
    // the form.
    m_lifetime.cancel();
}

QString AddCloudTaskForm::text() const
{
    return m_state ? m_state->addText() : m_ownText;
}

void AddCloudTaskForm::setText(const QString &text)
{
    // With a state, textChanged arrives through its addSheetChanged, so this branch emits nothing
    // itself and leaves m_ownText untouched.
    if (m_state) {
        m_state->setAddText(text);
    } else if (m_ownText != text) {
        m_ownText = text;
        emit textChanged();
    }
}

bool AddCloudTaskForm::canSubmit() const
{
    // Trimming serves the test only: a text of two spaces is refused, but submit sends " a " with
    // its spaces.
    return !m_isSubmitting && !text().trimmed().isEmpty();
}

QStringList AddCloudTaskForm::savePathNames() const
{
    QStringList names;
    if (m_model) {
        for (const czk::CloudSavePath &path : m_model->savePaths())
            names << path.fileName;
    }
    return names;
}

QString AddCloudTaskForm::selectedPathName() const
{
    return m_model ? m_model->selectedPathName() : QString();
}

QString AddCloudTaskForm::quotaText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("本月配额：剩%lld/总%lld个"),
                                              m_model ? m_model->quotaRemaining() : 0, m_model ? m_model->quotaTotal() : 0);
}

bool AddCloudTaskForm::isParsingTorrent() const
{
    return m_model && m_model->isParsingTorrent();
}

QString AddCloudTaskForm::progressText() const
{
    if (!m_model || !m_model->addProgress())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("正在添加 %lld/%lld"), m_model->addProgress()->done,
                                              m_model->addProgress()->total);
}

void AddCloudTaskForm::submit()
{
    if (!m_model || !canSubmit())
        return;
    m_inlineError.clear();
    // Raised before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension: if addTasks ended without waiting, a flag set afterwards would stay up and block
    // every later submission.
    m_isSubmitting = true;
    emit stateChanged();
    // Captures nothing, since the lambda object dies with this statement while parameters live on
    // in the coroutine's frame. Dropping the returned task does not stop the coroutine.
    auto run = [](QPointer<AddCloudTaskForm> self, QPointer<CloudDownloadViewModel> model, QString text) -> QCoro::Task<void> {
        const std::optional<QString> refusal = co_await model->addTasks(std::move(text));
        if (!self)
            co_return;
        self->m_isSubmitting = false;
        // No value means the links were accepted, which empties the error and ends the sheet; a
        // refusal leaves it open for another try.
        self->m_inlineError = refusal.value_or(QString());
        emit self->stateChanged();
        if (!refusal)
            emit self->finished();
    }(this, m_model, text());
    Q_UNUSED(run);
}

void AddCloudTaskForm::chooseSavePath(int index)
{
    chooseCloudSavePath(m_model, index);
}

void AddCloudTaskForm::chooseOtherFolder(QQuickItem *from)
{
    pickCloudSaveFolder(m_model, from);
}

void AddCloudTaskForm::chooseTorrent(QQuickWindow *window)
{
    if (!m_model)
        return;
    // Made on first use and kept, so later calls reuse it whatever window they pass; one given
    // through setFileChooser takes precedence.
    if (!m_chooser && window)
        m_chooser = std::make_shared<QuickFileChooser>(window);
    if (!m_chooser)
        return;
    FileChooserRequest request;
    request.title = AppLanguageBundle::localized(QStringLiteral("添加BT任务"));
    request.nameFilters = {AppLanguageBundle::localized(QStringLiteral("种子文件")) + QStringLiteral(" (*.torrent)")};
    // The form is not passed in, as the chosen file concerns only the model; the shared pointer
    // keeps the chooser alive during the wait.
    auto run = [](QPointer<CloudDownloadViewModel> model, std::shared_ptr<FileChooser> chooser, FileChooserRequest request,
                  platform::CancelToken token) -> QCoro::Task<void> {
        const std::optional<QList<QUrl>> chosen = co_await chooser->choose(std::move(request), token);
        // A cancelled or failed choice changes nothing.
        if (!model || !chosen || chosen->isEmpty())
            co_return;
        co_await model->importTorrent(chosen->first());
    }(m_model, m_chooser, std::move(request), m_lifetime);
    Q_UNUSED(run);
}

void AddCloudTaskForm::openAgreement()
{
    if (m_model)
        CloudDownloadScreen::openMainSitePage(m_model->services().screen, QStringLiteral("Quorvel用户服务协议"),
                                              kAgreementPath);
}

void AddCloudTaskForm::buyQuota()
{
    if (m_model)
        CloudDownloadScreen::openQuotaPurchase(m_model->services().screen.events);
}

} // namespace quorvel

