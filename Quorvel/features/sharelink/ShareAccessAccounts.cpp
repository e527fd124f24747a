// The share dialog's access accounts and what the dialog shows of them.
#include "Quorvel/features/sharelink/ShareAccessAccounts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

ShareAccessAccounts::ShareAccessAccounts(QObject *parent) : QObject(parent)
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ShareAccessAccounts::changed);
}

void ShareAccessAccounts::setContacts(QList<czk::Contact> contacts)
{
    // An equal list sends no signal, so the avatars are not rebuilt. Order counts: different
    // accounts swapped in position are a change.
    if (m_contacts == contacts)
        return;
    m_contacts = std::move(contacts);
    emit changed();
}

QString ShareAccessAccounts::countText() const
{
    // The cast gives the argument the 64-bit width that %lld names.
    return AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 人"), qint64(m_contacts.size()));
}

QVariantList ShareAccessAccounts::avatars() const
{
    QVariantList rows;
    // mid stops at the end of a shorter list: 3 accounts give 3 rows, while 8 give 5 and the count
    // text still says 8.
    for (const czk::Contact &contact : m_contacts.mid(0, 5))
        rows << QVariantMap{{QStringLiteral("id"), contact.id},
                            {QStringLiteral("name"), contact.name},
                            {QStringLiteral("avatar"), contact.avatarURL ? contact.avatarURL->toString() : QString()}};
    return rows;
}

} // namespace quorvel
