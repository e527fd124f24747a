/*
 * Publishes the model's sorted tasks as a flat Qt list model and passes row events back to that
 * model. The rows are a snapshot: a task or sort change replaces it whole, while a selection
 * change only announces the selected role, because selection is read from the model at each query.
 * Status, icon, buttons and name are worked out by CloudTaskRowFormat per query and not stored.
 * Row numbers refer to the current snapshot and are checked before use.
 */
#include "Quorvel/features/clouddownload/CloudTaskRows.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudTaskRowFormat.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "platform/async/Clock.h"

namespace quorvel {

// data() hands out the tone as a plain int, so both enums must agree value for value; reordering
// one of them stops the build here.
static_assert(int(CloudTaskRowFormat::Tone::secondary) == CloudTaskRows::ToneSecondary
                  && int(CloudTaskRowFormat::Tone::success) == CloudTaskRows::ToneSuccess
                  && int(CloudTaskRowFormat::Tone::danger) == CloudTaskRows::ToneDanger,
              "the rows publish the format's tones as they are");

namespace Format = CloudTaskRowFormat;

CloudTaskRows::CloudTaskRows(CloudDownloadViewModel *model, QObject *parent)
    : QAbstractListModel(parent), m_model(model)
{
    connect(model, &CloudDownloadViewModel::tasksChanged, this, &CloudTaskRows::rebuild);
    connect(model, &CloudDownloadViewModel::sortChanged, this, &CloudTaskRows::rebuild);
    connect(model, &CloudDownloadViewModel::selectionChanged, this, &CloudTaskRows::selectionChanged);
    // The signals report later changes only, so tasks the model already holds are fetched here.
    rebuild();
}

void CloudTaskRows::rebuild()
{
    // The swap has to lie between the two reset calls: attached views discard their indexes and
    // read the rows anew afterwards.
    beginResetModel();
    m_tasks = m_model ? m_model->sortedTasks() : QList<czk::CloudTask>();
    endResetModel();
}

void CloudTaskRows::selectionChanged()
{
    // Without rows the last index would be index(-1), which is invalid, so nothing is emitted.
    if (!m_tasks.isEmpty())
        emit dataChanged(index(0), index(int(m_tasks.size()) - 1), {selectedRole});
}

int CloudTaskRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

const czk::CloudTask *CloudTaskRows::taskAt(int row) const
{
    // The pointer leads into m_tasks and holds only until the next rebuild(). With three rows, 0
    // to 2 give a task, while -1 and 3 give null.
    return row >= 0 && row < m_tasks.size() ? &m_tasks[row] : nullptr;
}

QVariant CloudTaskRows::data(const QModelIndex &index, int role) const
{
    const czk::CloudTask *task = taskAt(index.row());
    if (!task)
        return {};
    switch (role) {
    case infoHashRole:
        return task->infoHash;
    case nameRole:
        return czk::AppLanguageBundle::localized(Format::displayName(*task));
    case detailRole:
        // The age is measured against the model's clock; system time stands in only when there is
        // no model.
        return formatFileSize(task->size) + QStringLiteral(" · ")
               + formatRelativeTime(task->addTime, m_model ? m_model->now() : QDateTime::currentDateTimeUtc());
    case iconRole:
        return Format::iconAssetName(*task);
    case selectedRole:
        return m_model && m_model->selection().contains(task->infoHash);
    case actionKeysRole:
        return Format::actionKeys(*task);
    default:
        break;
    }
    // The remaining roles read from one status cell, built anew for each query; the roles handled
    // above return before that work.
    const Format::StatusCell cell = Format::statusCell(*task);
    switch (role) {
    case showsProgressRole:
        return cell.showsProgress;
    case barValueRole:
        return cell.barValue;
    case percentTextRole:
        return cell.percentText;
    case statusIconRole:
        return cell.icon;
    case statusTextRole:
        // The service's own texts are shown as they are when the tables hold no entry.
        return czk::AppLanguageBundle::localized(cell.text);
    case statusToneRole:
        return int(cell.tone);
    default:
        return {};
    }
}

QHash<int, QByteArray> CloudTaskRows::roleNames() const
{
    // QML delegates reach a role by its name here, so a new role needs an entry and a renamed one
    // breaks its bindings.
    return {{infoHashRole, "infoHash"},       {nameRole, "name"},
            {detailRole, "detail"},           {iconRole, "icon"},
            {showsProgressRole, "showsProgress"}, {barValueRole, "barValue"},
            {percentTextRole, "percentText"}, {statusIconRole, "statusIcon"},
            {statusTextRole, "statusText"},   {statusToneRole, "statusTone"},
            {actionKeysRole, "actionKeys"},   {selectedRole, "selected"}};
}

void CloudTaskRows::rowShown(int row)
{
    if (const czk::CloudTask *task = taskAt(row); task && m_model)
        m_model->loadMoreIfNeeded(task->infoHash);
}

void CloudTaskRows::toggleSelected(int row)
{
    // Selection goes by infoHash, not by row, so it stays with the task when sorting moves it.
    if (const czk::CloudTask *task = taskAt(row); task && m_model)
        m_model->toggleSelected(task->infoHash);
}

// Starts the action behind a row's button; a key without a branch here, such as "delete", does
// nothing.
void CloudTaskRows::runAction(int row, const QString &key)
{
    const czk::CloudTask *found = taskAt(row);
    if (!found || !m_model)
        return;
    // A copy: the list may change before the call ends.
    const czk::CloudTask task = *found;
    if (key == u"pause") {
        // A QCoro task starts when called and runs on after its handle is dropped, so this returns
        // without waiting for the service.
        auto call = m_model->pause(task);
        Q_UNUSED(call);
    } else if (key == u"resume") {
        auto call = m_model->resume(task);
        Q_UNUSED(call);
    } else if (key == u"retry") {
        auto call = m_model->retry(task);
        Q_UNUSED(call);
    } else if (key == u"view") {
        // Calling an empty std::function throws, and a task without a drive file has no id to
        // pass.
        if (task.fileId && m_model->onViewFile)
            m_model->onViewFile(*task.fileId);
    } else if (key == u"copy") {
        m_model->copySourceLink(task);
    }
}

} // namespace quorvel
