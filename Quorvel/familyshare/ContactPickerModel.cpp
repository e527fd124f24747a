/*
 * Loads the friend list once, in a task queued by the constructor, then answers reads from two
 * pieces of state: the loaded contacts and the set of ticked ids. rows() and chosenIds() are
 * rebuilt from both on each read, and the single changed signal tells the view to read again.
 */
#include "Quorvel/familyshare/ContactPickerModel.h"

#include "CoreZarnKit/share/ContactService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/model/FilesPaneHost.h"

#include <QPointer>

namespace quorvel {

ContactPickerModel::ContactPickerModel(AppEnvironment &env, QObject *parent)
    : QObject(parent), m_service(std::make_shared<czk::ContactService>(env.apiClient())), m_lifetime(env.lifetime().child())
{
    QPointer<ContactPickerModel> self(this);
    // The task takes its own service reference and token, so it can finish after the picker is
    // destroyed; self is null by then.
    auto service = m_service;
    auto token = m_lifetime;
    startQueuedTask(this, [self, service, token]() -> QCoro::Task<void> {
        QList<czk::Contact> contacts;
        std::exception_ptr failure;
        try {
            contacts = co_await service->allFriends(kPageSize, kMaxPages, token);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancelled load leaves the model untouched. Any other failure still ends the loading
        // state, with an empty list and an error text.
        if (!self || platform::isCancellation(failure))
            co_return;
        self->m_contacts = contacts;
        if (failure)
            self->m_errorText = paneErrorText(failure);
        self->m_isLoading = false;
        emit self->changed();
    });
}

ContactPickerModel::~ContactPickerModel()
{
    m_lifetime.cancel();
}

QVariantList ContactPickerModel::rows() const
{
    QVariantList rows;
    for (const auto &contact : m_contacts)
        rows << QVariantMap{{QStringLiteral("id"), contact.id},
                            {QStringLiteral("name"), contact.name},
                            {QStringLiteral("avatar"), contact.avatarURL.value_or(QUrl())},
                            {QStringLiteral("checked"), m_checked.contains(contact.id)}};
    return rows;
}

QStringList ContactPickerModel::chosenIds() const
{
    QStringList ids;
    for (const auto &contact : m_contacts)
        if (m_checked.contains(contact.id))
            ids << contact.id;
    return ids;
}

void ContactPickerModel::toggle(const QString &id)
{
    // remove() returns false when the id was not ticked, so one call both tests and unticks.
    if (!m_checked.remove(id))
        m_checked.insert(id);
    emit changed();
}

} // namespace quorvel
