#include "Quorvel/listen/ListenCreatePlaylistViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/listen/ListenFilePickerViewModel.h"
#include "Quorvel/pickers/PickerSearch.h"
#include "Quorvel/ui/SheetHost.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

QString firstCharacters(const QString &text, qsizetype count)
{
    return text.left(czk::graphemePrefixLength(text, count));
}

QString counter(const QString &text, qsizetype limit)
{
    return QStringLiteral("%1/%2").arg(czk::graphemeCount(text)).arg(limit);
}

} // namespace

ListenCreatePlaylistViewModel::ListenCreatePlaylistViewModel(AppEnvironment &env, QObject *parent)
    : QObject(parent), m_env(&env)
{
}

ListenCreatePlaylistViewModel::~ListenCreatePlaylistViewModel()
{
    m_lifetime.cancel();
}

void ListenCreatePlaylistViewModel::setTitle(const QString &title)
{
    const QString kept = firstCharacters(title, kTitleLimit);
    // The field shows what was kept even when that is unchanged.
    m_title = kept;
    emit formChanged();
}

void ListenCreatePlaylistViewModel::setDescription(const QString &description)
{
    m_description = firstCharacters(description, kDescriptionLimit);
    emit formChanged();
}

QString ListenCreatePlaylistViewModel::titleCounter() const
{
    return counter(m_title, kTitleLimit);
}

QString ListenCreatePlaylistViewModel::descriptionCounter() const
{
    return counter(m_description, kDescriptionLimit);
}

bool ListenCreatePlaylistViewModel::canCreate() const
{
    return !czk::trimmedBlanks(m_title).isEmpty() && !m_isSaving;
}

void ListenCreatePlaylistViewModel::applyCover(const czk::FileItem &file)
{
    m_coverPickCode = file.pickCode;
    m_coverName = file.name;
    m_coverThumbURL = file.thumbURL;
    emit formChanged();
}

void ListenCreatePlaylistViewModel::clearCover()
{
    m_coverPickCode.reset();
    m_coverName.reset();
    m_coverThumbURL.reset();
    emit formChanged();
}

QCoro::Task<std::optional<qint64>> ListenCreatePlaylistViewModel::create()
{
    if (!m_env || m_isSaving)
        co_return std::nullopt;
    const QString title = czk::trimmedBlanks(m_title).toString();
    if (title.isEmpty()) {
        m_errorMessage = czk::AppLanguageBundle::localized(QStringLiteral("请输入听单名称"));
        emit formChanged();
        co_return std::nullopt;
    }
    QPointer<ListenCreatePlaylistViewModel> self(this);
    m_isSaving = true;
    emit formChanged();

    czk::ListenDetailEdit edit;
    edit.title = title;
    if (!czk::trimmedBlanks(m_description).isEmpty())
        edit.description = m_description;
    edit.cover = m_coverPickCode;
    czk::ListenService service(m_env->apiClient());
    std::optional<qint64> created;
    std::exception_ptr failure;
    try {
        if (!m_savedId)
            m_savedId = co_await service.saveDetail(edit, m_lifetime.child());
        if (!self)
            co_return std::nullopt;
        co_await service.setCollected(true, *self->m_savedId, self->m_lifetime.child());
        created = std::exchange(self->m_savedId, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure && !platform::isCancellation(failure))
        self->m_errorMessage = pickerErrorText(failure);
    else if (!failure)
        self->m_errorMessage.reset();
    self->m_isSaving = false;
    emit self->formChanged();
    co_return created;
}

void ListenCreatePlaylistViewModel::submit()
{
    [](QPointer<ListenCreatePlaylistViewModel> self) -> QCoro::Task<void> {
        const std::optional<qint64> id = co_await self->create();
        if (self && id)
            emit self->created(*id);
    }(this);
}

void ListenCreatePlaylistViewModel::pickCover(QQuickItem *from)
{
    if (m_showCoverPicker || !m_env || !from || !from->window())
        return;
    m_showCoverPicker = true;
    emit formChanged();
    auto task = runCoverPicker(this, from);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenCreatePlaylistViewModel::runCoverPicker(QPointer<ListenCreatePlaylistViewModel> self,
                                                                QQuickItem *from)
{
    SheetHost *host = SheetHost::of(from->window());
    // Not this model's child: the picker's sheet may outlive it by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(*self->m_env, ListenFilePickerViewModel::Mode::imageSingle);
    // Over the create sheet, which this model is given to: it opens at once above it.
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenFilePickerView.qml")),
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), QStringLiteral("从网盘选择封面")}},
        self->m_lifetime.child(), SheetHost::Presentation::automatic, self.data());
    picker->deleteLater();
    if (!self)
        co_return;
    self->m_showCoverPicker = false;
    if (picked && !picked->isEmpty())
        self->applyCover(picked->first());
    else
        emit self->formChanged();
}

} // namespace quorvel
