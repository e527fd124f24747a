/*
 * Serves one torrent's offered files as list rows, turns the user's choices into changes of a
 * BtFileSelection, and submits the result through the view model. Rows count the offered files,
 * while the selection and the submission use positions in the torrent's whole file list; data and
 * toggleRow translate through visibleIndices. The summary, the total and the category bits are
 * worked out when read, and selectionChanged tells bindings to read them again. The model is held
 * weakly: without it the form still lists and selects files, but has no save folders and submits
 * nothing.
 */
#include "Quorvel/features/clouddownload/BtFileSelectForm.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudSaveFolderPicker.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"


namespace quorvel {

using czk::AppLanguageBundle;

// m_selection and m_folderName are built from m_state, not from the moved-from parameter. This
// relies on m_state being declared before them in the class.
BtFileSelectForm::BtFileSelectForm(CloudDownloadViewModel *model, BtSelectState state, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_state(std::move(state)), m_selection(m_state.info),
      m_folderName(m_state.info.name)
{
    // The categories', the summary's and the total's texts are looked up as they are read.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BtFileSelectForm::selectionChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        lookUpCategoryTitles();
        emit categoryTitlesChanged();
    });
    lookUpCategoryTitles();
    if (!model)
        return;
    connect(model, &CloudDownloadViewModel::savePathsChanged, this, &BtFileSelectForm::savePathsChanged);
    // Fetched only when the model has no folders yet. The task is not awaited; savePathsChanged
    // brings the names in later.
    if (model->savePaths().isEmpty()) {
        auto load = model->loadSavePaths();
        Q_UNUSED(load);
    }
}

int BtFileSelectForm::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_selection.visibleCount());
}

QVariant BtFileSelectForm::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_selection.visibleCount())
        return {};
    // With files wanted 1, -1 and 0, the second file has no row, so row 1 stands for file position
    // 2.
    const qsizetype file = m_selection.visibleIndices().at(index.row());
    switch (role) {
    case pathRole:
        return m_state.info.files.at(file).path;
    case sizeTextRole:
        return formatFileSize(m_state.info.files.at(file).size);
    case selectedRole:
        return m_selection.isSelected(file);
    default:
        return {};
    }
}

QHash<int, QByteArray> BtFileSelectForm::roleNames() const
{
    return {{pathRole, "path"}, {sizeTextRole, "sizeText"}, {selectedRole, "selected"}};
}

void BtFileSelectForm::setFolderName(const QString &name)
{
    if (setIfChanged(m_folderName, name))
        emit folderNameChanged();
}

QStringList BtFileSelectForm::savePathNames() const
{
    QStringList names;
    if (m_model) {
        for (const czk::CloudSavePath &path : m_model->savePaths())
            names << path.fileName;
    }
    return names;
}

QString BtFileSelectForm::selectedPathName() const
{
    return m_model ? m_model->selectedPathName() : QString();
}

void BtFileSelectForm::lookUpCategoryTitles()
{
    m_categoryTitles.clear();
    for (czk::BtFileCategory category : m_selection.shownCategories())
        m_categoryTitles << AppLanguageBundle::localized(czk::BtFileCategories::rawValue(category));
}

int BtFileSelectForm::chosenCategories() const
{
    int chosen = 0;
    const QList<czk::BtFileCategory> shown = m_selection.shownCategories();
    for (qsizetype position = 0; position < shown.size(); ++position) {
        // Three titles with the first and third fully chosen give 1 | 4 = 5.
        if (m_selection.isCategorySelected(shown.at(position)))
            chosen |= 1 << position;
    }
    return chosen;
}

QString BtFileSelectForm::summaryText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选择%lld/%lld个 %@"), qint64(m_selection.selectedCount()),
                                              qint64(m_selection.visibleCount()), formatFileSize(m_selection.selectedBytes()));
}

QString BtFileSelectForm::totalText() const
{
    return AppLanguageBundle::localized(QStringLiteral("总计：")) + formatFileSize(m_state.info.fileSize);
}

void BtFileSelectForm::toggleRow(int row)
{
    if (row < 0 || row >= m_selection.visibleCount())
        return;
    m_selection.toggle(m_selection.visibleIndices().at(row));
    emit dataChanged(index(row), index(row), {selectedRole});
    emit selectionChanged();
}

void BtFileSelectForm::toggleAll()
{
    m_selection.toggleAll();
    bulkChanged();
}

void BtFileSelectForm::invert()
{
    m_selection.invert();
    bulkChanged();
}

void BtFileSelectForm::toggleCategory(int position)
{
    const QList<czk::BtFileCategory> shown = m_selection.shownCategories();
    if (position < 0 || position >= shown.size())
        return;
    // The position counts the shown categories, not the enum's values, so it is looked up in the
    // same list that the titles were made from.
    m_selection.toggleCategory(shown.at(position));
    bulkChanged();
}

void BtFileSelectForm::bulkChanged()
{
    // With no rows, the last index would be row -1, so the rows' signal is left out.
    if (m_selection.visibleCount() > 0)
        emit dataChanged(index(0), index(int(m_selection.visibleCount()) - 1), {selectedRole});
    emit selectionChanged();
}

void BtFileSelectForm::chooseSavePath(int index)
{
    chooseCloudSavePath(m_model, index);
}

void BtFileSelectForm::chooseOtherFolder(QQuickItem *from)
{
    pickCloudSaveFolder(m_model, from);
}

void BtFileSelectForm::startDownload()
{
    if (!m_model || !canSubmit())
        return;
    // Set before the task starts, so canSubmit is already false for a second click while the first
    // submission runs.
    m_isSubmitting = true;
    emit selectionChanged();
    // The lambda captures nothing because it is gone after this statement while the coroutine may
    // still be waiting. Parameters passed by value live in the coroutine's own frame, and `self`
    // turns null if the form is deleted meanwhile.
    auto run = [](QPointer<BtFileSelectForm> self, QPointer<CloudDownloadViewModel> model, BtSelectState state,
                  QList<qint64> indices, QString folderName) -> QCoro::Task<void> {
        co_await model->submitBtTask(std::move(state), std::move(indices), std::move(folderName));
        if (!self)
            co_return;
        self->m_isSubmitting = false;
        emit self->selectionChanged();
    }(this, m_model, m_state, m_selection.selectedIndices(), m_folderName);
    Q_UNUSED(run);
}

// The screen calls this too once the sheet has closed, so it must do nothing when the model holds
// no torrent or one with another id.
void BtFileSelectForm::cancel()
{
    // Only the torrent this sheet was made for.
    if (m_model && m_model->btSelect() && m_model->btSelect()->id == m_state.id)
        m_model->clearBtSelect();
}

} // namespace quorvel
