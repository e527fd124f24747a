/*
 * Holds the text and cover of a collection being created and runs its two service calls in order:
 * the entry is saved, then marked. submit() starts create() and turns its result into a signal,
 * while pickCover() waits for a picker and hands its first file to applyCover(). These coroutines
 * reach the model through a QPointer and test it after a wait before using it again, because the
 * model can be destroyed while a call is running. m_isSaving and m_showCoverPicker each keep a
 * second run from starting beside the first.
 */
#include "Quorvel/features/medialibrary/MediaCreateCollectionModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

// left() counts UTF-16 units, so the limit is first turned into the length of that many whole
// graphemes. An emoji of two units counts as one character and is never cut in half.
QString firstCharacters(const QString &text, qsizetype count)
{
    return text.left(czk::graphemePrefixLength(text, count));
}

// Counts in the same unit as firstCharacters() cuts, so a full title reads 20/20 and never 21/20.
QString counter(const QString &text, qsizetype limit)
{
    return QStringLiteral("%1/%2").arg(czk::graphemeCount(text)).arg(limit);
}

} // namespace

MediaCreateCollectionModel::MediaCreateCollectionModel(ScreenServices services, MediaCreateCollectionKind kind,
                                                       QObject *parent)
    : QObject(parent), m_services(services), m_kind(std::move(kind))
{
}

MediaCreateCollectionModel::~MediaCreateCollectionModel()
{
    // The save, the mark and the picker each got a child of this token, so closing the sheet also
    // ends what they are waiting for.
    m_lifetime.cancel();
}

void MediaCreateCollectionModel::setTitle(const QString &title)
{
    // The field shows what was kept even when that is unchanged.
    m_title = firstCharacters(title, kTitleLimit);
    emit formChanged();
}

void MediaCreateCollectionModel::setDescription(const QString &description)
{
    m_description = firstCharacters(description, kDescriptionLimit);
    emit formChanged();
}

QString MediaCreateCollectionModel::titleCounter() const
{
    return counter(m_title, kTitleLimit);
}

QString MediaCreateCollectionModel::descriptionCounter() const
{
    return counter(m_description, kDescriptionLimit);
}

bool MediaCreateCollectionModel::canCreate() const
{
    return !czk::trimmedBlanks(m_title).isEmpty() && !m_isSaving;
}

void MediaCreateCollectionModel::applyCover(const czk::FileItem &file)
{
    // Only the pick code goes into the edit that create() sends; the name and the thumbnail are
    // for display.
    m_coverPickCode = file.pickCode;
    m_coverName = file.name;
    m_coverThumbURL = file.thumbURL;
    emit formChanged();
}

void MediaCreateCollectionModel::clearCover()
{
    m_coverPickCode.reset();
    m_coverName.reset();
    m_coverThumbURL.reset();
    emit formChanged();
}

QCoro::Task<std::optional<qint64>> MediaCreateCollectionModel::create()
{
    // A second call during a save gives nothing and leaves the form and its error message as they
    // are.
    if (m_isSaving)
        co_return std::nullopt;
    const QString title = czk::trimmedBlanks(m_title).toString();
    if (title.isEmpty()) {
        m_errorMessage = czk::AppLanguageBundle::localized(m_kind.nameRequired);
        emit formChanged();
        co_return std::nullopt;
    }
    // Taken before the first co_await: after one, `this` may already be gone and only this pointer
    // can tell.
    QPointer<MediaCreateCollectionModel> self(this);
    m_isSaving = true;
    emit formChanged();

    czk::ListenDetailEdit edit;
    edit.title = title;
    // A description of blanks is none; any other is sent as typed, its outer blanks and line
    // breaks included.
    if (!czk::trimmedBlanks(m_description).isEmpty())
        edit.description = m_description;
    edit.cover = m_coverPickCode;
    czk::APIClient &client = m_services.api;
    std::optional<qint64> created;
    std::exception_ptr failure;
    try {
        // Tests whether an id is kept, not its value, so a kept id of 0 also skips the save.
        if (!m_savedId) {
            const qint64 saved = co_await m_kind.saveEntry(client, edit, m_lifetime.child());
            if (!self)
                co_return std::nullopt;
            // Stored before the mark is tried, so that an exception from markCollection leaves the
            // id behind for the next create().
            self->m_savedId = saved;
        }
        co_await self->m_kind.markCollection(client, *self->m_savedId, self->m_lifetime.child());
        if (!self)
            co_return std::nullopt;
        // Hands the id out and empties the member in one step; if it stayed, the next create()
        // would mark this entry again instead of saving a new one.
        created = std::exchange(self->m_savedId, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // A cancelled call is no failure to show: the message stays as it was. Success clears an older
    // message, such as the one for a blank name.
    if (failure && !platform::isCancellation(failure))
        self->m_errorMessage = quorvel::errorText(failure);
    else if (!failure)
        self->m_errorMessage.reset();
    self->m_isSaving = false;
    emit self->formChanged();
    co_return created;
}

void MediaCreateCollectionModel::submit()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the end of this statement. The
    // coroutine keeps running after its task object is dropped.
    [](QPointer<MediaCreateCollectionModel> self) -> QCoro::Task<void> {
        const std::optional<qint64> id = co_await self->create();
        // `id` is tested for presence, so an id of 0 is announced too.
        if (self && id)
            emit self->created(*id);
    }(this);
}

void MediaCreateCollectionModel::pickCover(QQuickItem *from)
{
    if (m_showCoverPicker || !from || !from->window())
        return;
    m_showCoverPicker = true;
    emit formChanged();
    auto task = runCoverPicker(this, from);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaCreateCollectionModel::runCoverPicker(QPointer<MediaCreateCollectionModel> self,
                                                             QQuickItem *from)
{
    // `from` is a bare pointer, used only here, before the first wait; the item may be gone
    // afterwards.
    SheetHost *host = SheetHost::of(from->window());
    // Not this model's child: the picker's sheet may outlive it by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(self->m_services, ListenFilePickerViewModel::Mode::imageSingle);
    // Over the create sheet, which this model is given to: it opens at once above it.
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        self->m_kind.pickerView,
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), QStringLiteral("从网盘选择封面")}},
        self->m_lifetime.child(), SheetHost::Presentation::automatic, self.data());
    // Comes before the test of `self`, so the parentless picker is released even when the model is
    // gone.
    picker->deleteLater();
    if (!self)
        co_return;
    // Cleared first, so that the one formChanged of either branch below, applyCover()'s or the
    // direct one, also reports the closed picker.
    self->m_showCoverPicker = false;
    if (picked && !picked->isEmpty())
        self->applyCover(picked->first());
    else
        emit self->formChanged();
}

} // namespace quorvel
