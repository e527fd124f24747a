/*
 * Carries the state shared by the pickers and announces its changes through the one signal
 * changed. A load takes a number from beginLoad() and returns it to endLoad(), while calls on the
 * service run under children of m_lifetime, which the destructor cancels.
 */
#include "Quorvel/features/medialibrary/MediaPickerModel.h"

#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

// m_library is declared before m_service, so makeService is read from the member already filled;
// it must not be null.
MediaPickerModel::MediaPickerModel(ScreenServices services, MediaPickerLibrary library, QObject *parent)
    : QObject(parent), m_library(std::move(library)), m_defaults(&services.defaults),
      m_service(m_library.makeService(services.api))
{
}

MediaPickerModel::~MediaPickerModel()
{
    m_lifetime.cancel();
}

void MediaPickerModel::setSearch(const QString &search)
{
    if (setIfChanged(m_search, search))
        emit changed();
}

void MediaPickerModel::setListed(std::optional<qint64> id)
{
    if (setIfChanged(m_listed, id))
        emit changed();
}

void MediaPickerModel::startLoad()
{
    // The task starts running at the call and carries on after this handle is dropped.
    auto task = load();
    Q_UNUSED(task);
}

quint64 MediaPickerModel::beginLoad()
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    emit changed();
    return generation;
}

void MediaPickerModel::endLoad(quint64 generation)
{
    // If load 2 began while load 1 ran, the end of load 1 leaves the loading state on.
    if (generation == m_loadGeneration)
        m_isLoading = false;
    emit changed();
}

bool MediaPickerModel::succeeded(const std::exception_ptr &failure)
{
    const std::optional<QString> before = m_errorMessage;
    if (pickerCallSucceeded(failure, m_errorMessage))
        return true;
    // A cancellation or a repeat of the same message leaves the text as it was and emits nothing.
    if (m_errorMessage != before)
        emit changed();
    return false;
}

QString MediaPickerModel::errorText(const std::exception_ptr &error)
{
    return quorvel::errorText(error);
}

} // namespace quorvel
