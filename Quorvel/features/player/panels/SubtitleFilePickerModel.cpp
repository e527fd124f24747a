/*
 * Browses folders one at a time to find a subtitle file. Opening a folder clears the selection and
 * starts an asynchronous listing, whose answer fills the rows and crumbs or sets the error text.
 * activate() goes into a folder or marks a file, which chosen() then hands out. A generation
 * counter ties each answer to its request.
 */
#include "Quorvel/features/player/panels/SubtitleFilePickerModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QFileInfo>
#include <QPointer>

namespace quorvel {

const QStringList &SubtitleFilePickerModel::subtitleExtensions()
{
    static const QStringList extensions = {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                           QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("sup"),
                                           QStringLiteral("pgs")};
    return extensions;
}

bool SubtitleFilePickerModel::isSubtitleFile(const czk::FileItem &item)
{
    if (item.isFolder)
        return false;
    // The item's own extension wins; without one, the part of the name after the last dot is used,
    // so "film.en.SRT" ends up as "srt".
    const QString ext = item.ext.isEmpty() ? QFileInfo(item.name).suffix() : item.ext;
    return subtitleExtensions().contains(ext.toLower());
}

SubtitleFilePickerModel::SubtitleFilePickerModel(czk::APIClient &api, QObject *parent)
    : QObject(parent), m_service(std::make_unique<czk::FileService>(api))
{
}

// Defined here, where FileService is a complete type, as the unique_ptr needs in order to delete
// it.
SubtitleFilePickerModel::~SubtitleFilePickerModel() = default;

void SubtitleFilePickerModel::load()
{
    openFolder(QStringLiteral("0"));
}

void SubtitleFilePickerModel::openFolder(const QString &id)
{
    m_folderId = id;
    m_selected = -1;
    m_loading = true;
    m_error.clear();
    emit changed();
    list(QPointer<SubtitleFilePickerModel>(this), id, ++m_generation);
}

// A static coroutine that takes its arguments by value, since the model may be destroyed while the
// listing is awaited.
QCoro::Task<void> SubtitleFilePickerModel::list(QPointer<SubtitleFilePickerModel> self, QString id, qint64 generation)
{
    czk::FilePage page;
    std::exception_ptr error;
    try {
        page = co_await listForPicker(*self->m_service, id, czk::FileSort{});
    } catch (...) {
        error = std::current_exception();
    }
    // Example: folder A is asked for as generation 1, then B as 2. When A answers late, 1 differs
    // from 2 and the answer is dropped, be it a page or an error, while loading stays on for B.
    if (!self || generation != self->m_generation)
        co_return;
    self->m_loading = false;
    if (error) {
        // A failed listing empties the rows but leaves the crumbs of the last folder listed.
        self->m_error = quorvel::errorText(error);
        self->m_items.clear();
    } else {
        QList<czk::FileItem> folders;
        QList<czk::FileItem> files;
        for (const czk::FileItem &item : page.items) {
            if (item.isFolder)
                folders.append(item);
            else if (isSubtitleFile(item))
                files.append(item);
        }
        self->m_items = folders + files;
        self->m_crumbs = QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("0")},
                                                  {QStringLiteral("name"), czk::AppLanguageBundle::localized(QStringLiteral("全部文件"))}}}
                         + pathStepRows(page.path);
    }
    emit self->changed();
}

void SubtitleFilePickerModel::activate(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    if (m_items[index].isFolder) {
        openFolder(m_items[index].id);
        return;
    }
    m_selected = index;
    emit changed();
}

QVariantList SubtitleFilePickerModel::rows() const
{
    QVariantList rows;
    // The index given out counts in m_items, which is what activate() takes.
    for (int i = 0; i < m_items.size(); ++i)
        rows.append(QVariantMap{{QStringLiteral("name"), m_items[i].name},
                                {QStringLiteral("folder"), m_items[i].isFolder},
                                {QStringLiteral("index"), i}});
    return rows;
}

QVariantList SubtitleFilePickerModel::crumbs() const
{
    return m_crumbs;
}

std::optional<czk::FileItem> SubtitleFilePickerModel::chosen() const
{
    if (m_selected < 0 || m_selected >= m_items.size())
        return std::nullopt;
    return m_items[m_selected];
}

} // namespace quorvel
