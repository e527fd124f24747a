/*
 * Keeps the sheet and confirmation state of the cloud download screen and hands confirmed work to
 * the model. A confirmation runs in two steps: a request stores its subject and raises a flag,
 * then confirming or cancelling lowers the flag, and only confirming calls the model. Titles are
 * worked out from the stored subject at each read, so a change signal is enough to refresh them.
 * The model is held weakly and checked before use.
 */
#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::CloudClearFlag;

CloudDownloadScreenState::CloudDownloadScreenState(CloudDownloadViewModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
    // A confirmation open across a change of language reads the new one.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &CloudDownloadScreenState::confirmationChanged);
}

void CloudDownloadScreenState::setAddText(const QString &text)
{
    if (setIfChanged(m_addText, text))
        emit addSheetChanged();
}

// Opening again while a sheet is open gives it a new id and drops the text typed so far.
void CloudDownloadScreenState::openAddSheet()
{
    m_addText.clear();
    m_addSheet = QUuid::createUuid();
    emit addSheetChanged();
}

void CloudDownloadScreenState::closeAddSheet()
{
    if (!m_addSheet)
        return;
    // The text stays until the next opening replaces it.
    m_addSheet.reset();
    emit addSheetChanged();
}

void CloudDownloadScreenState::takeHandedOverLinks()
{
    if (!m_model)
        return;
    // A copy, so the text outlives the reset of the model's prefill below.
    const std::optional<QString> waiting = m_model->autoAddPrefill();
    if (!waiting || waiting->isEmpty())
        return;
    if (!m_addSheet) {
        m_addText = *waiting;
        m_addSheet = QUuid::createUuid();
    } else {
        // With "a" in the open sheet and "b" waiting, the field becomes "a", a line break, "b";
        // the sheet's id stays, so it is still the same presentation.
        m_addText = m_addText.isEmpty() ? *waiting : m_addText + QLatin1Char('\n') + *waiting;
    }
    emit addSheetChanged();
    m_model->setAutoAddPrefill(std::nullopt);
}

void CloudDownloadScreenState::requestDelete(const QStringList &hashes)
{
    // Subject and flag are both set before the signal, so a reader never sees the confirmation
    // open with the previous title.
    m_deleteHashes = hashes;
    m_showDeleteConfirm = true;
    emit confirmationChanged();
}

QString CloudDownloadScreenState::deleteTitle() const
{
    // One hash or none gets the singular question; three hashes put 3 into the counted one.
    if (m_deleteHashes.size() < 2)
        return AppLanguageBundle::localized(QStringLiteral("确定要删除该云下载记录吗？"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("删除所选 %lld 个云下载记录？"), m_deleteHashes.size());
}

void CloudDownloadScreenState::confirmDelete(bool deleteFiles)
{
    // Lowered before the model is looked at, so the confirmation closes even when the model is
    // gone.
    m_showDeleteConfirm = false;
    emit confirmationChanged();
    if (m_model) {
        // A QCoro task starts at once and runs on after its handle is dropped; the model reports
        // the outcome itself.
        auto task = m_model->deleteTasks(m_deleteHashes, deleteFiles);
        Q_UNUSED(task);
    }
}

void CloudDownloadScreenState::cancelDelete()
{
    m_showDeleteConfirm = false;
    emit confirmationChanged();
}

void CloudDownloadScreenState::requestClear(CloudClearFlag target)
{
    m_clearTarget = target;
    m_showClearConfirm = true;
    emit confirmationChanged();
}

// An unknown name opens nothing and leaves the earlier target as it was.
void CloudDownloadScreenState::requestClear(const QString &target)
{
    if (target == u"running")
        requestClear(CloudClearFlag::running);
    else if (target == u"failed")
        requestClear(CloudClearFlag::failed);
    else if (target == u"finished")
        requestClear(CloudClearFlag::finished);
    else if (target == u"all")
        requestClear(CloudClearFlag::all);
}

QString CloudDownloadScreenState::clearTitle() const
{
    // Stands for the target "all" and also while no target has been set, since an empty optional
    // equals none of the flags.
    QString key = QStringLiteral("确定要清空全部记录?");
    if (m_clearTarget == CloudClearFlag::finished)
        key = QStringLiteral("确定要清空所有已完成记录?");
    else if (m_clearTarget == CloudClearFlag::failed)
        key = QStringLiteral("确定要清空所有已失败记录?");
    else if (m_clearTarget == CloudClearFlag::running)
        key = QStringLiteral("确定要清空所有进行中记录?");
    return AppLanguageBundle::localized(key);
}

bool CloudDownloadScreenState::offersClearWithFiles() const
{
    return m_clearTarget == CloudClearFlag::finished || m_clearTarget == CloudClearFlag::all;
}

void CloudDownloadScreenState::confirmClear(bool withFiles)
{
    m_showClearConfirm = false;
    emit confirmationChanged();
    // Asking for files with a failed or running target clears nothing at all, rather than falling
    // back to records only.
    if (!m_model || !m_clearTarget || (withFiles && !offersClearWithFiles()))
        return;
    CloudClearFlag flag = *m_clearTarget;
    // Only finished and all get past the check above, so whatever is not finished here is all:
    // finished becomes finishedAndFiles, all becomes allAndFiles.
    if (withFiles)
        flag = flag == CloudClearFlag::finished ? CloudClearFlag::finishedAndFiles : CloudClearFlag::allAndFiles;
    auto task = m_model->clear(flag);
    Q_UNUSED(task);
}

void CloudDownloadScreenState::cancelClear()
{
    m_showClearConfirm = false;
    emit confirmationChanged();
}

} // namespace quorvel
