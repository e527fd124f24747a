/*
 * Serves the model's filtered links as list rows, working out a cell's text when the view asks for
 * its role. A listChanged signal runs reload, which picks the smallest notice that fits: only
 * flipped selection flags, dataChanged over the rows, or a full reset. A selectionChanged signal
 * runs selectionDidChange. Both compare the model with m_links and m_selected, the copies that
 * data reads, and renew those copies before the view is told.
 */
#include "Quorvel/features/sharelist/ShareLinkRows.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/features/sharelist/ShareListRules.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

ShareLinkRows::ShareLinkRows(QObject *parent) : QAbstractListModel(parent)
{
    // The texts are the interface language's.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        // An empty list has no row to name: the range would run from row 0 to row -1. No roles are
        // passed, so views read back the whole row.
        if (!m_links.isEmpty())
            emit dataChanged(index(0), index(int(m_links.size()) - 1));
    });
}

void ShareLinkRows::setModel(ShareViewModel *model)
{
    if (m_model == model)
        return;
    // The old model may live on, and its signals would still reload these rows.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &ShareViewModel::listChanged, this, &ShareLinkRows::reload);
        connect(m_model, &ShareViewModel::selectionChanged, this, &ShareLinkRows::selectionDidChange);
    }
    reload();
}

void ShareLinkRows::reload()
{
    QList<czk::ShareSnapshot> links = m_model ? m_model->filteredItems() : QList<czk::ShareSnapshot>{};
    if (links == m_links) {
        // The list can be equal while the selection has moved, so the flags are still compared.
        selectionDidChange();
        return;
    }
    // The same links in the same order (a reload after an operation): the rows stay and show
    // the new states, so the list keeps its place.
    const bool sameRows = links.size() == m_links.size()
                          && std::equal(links.begin(), links.end(), m_links.begin(),
                                        [](const czk::ShareSnapshot &a, const czk::ShareSnapshot &b) {
                                            return a.shareCode == b.shareCode;
                                        });
    // Codes a, b followed by a, b with b now cancelled count as the same rows; b, a or a alone
    // takes the reset below, which costs the view its place.
    if (sameRows) {
        m_links = std::move(links);
        // A model is certain here: without one the new list is empty, and an empty list either
        // matched above or differs in size.
        m_selected = m_model->selection();
        emit dataChanged(index(0), index(int(m_links.size()) - 1));
        return;
    }
    // Qt requires the row data to change between the begin and end calls, as views may read the
    // rows again as soon as the second one signals.
    beginResetModel();
    m_links = std::move(links);
    m_selected = m_model ? m_model->selection() : QSet<QString>{};
    endResetModel();
}

void ShareLinkRows::selectionDidChange()
{
    const QSet<QString> selected = m_model ? m_model->selection() : QSet<QString>{};
    if (selected == m_selected)
        return;
    // Only the rows whose flag flips are told.
    const QSet<QString> flipped = (selected - m_selected) + (m_selected - selected);
    // Going from {a, b} to {b, c} flips a and c, and b is left alone. The copy is stored first
    // because a view may read SelectedRole while dataChanged is being delivered.
    m_selected = selected;
    for (int row = 0; row < m_links.size(); ++row)
        if (flipped.contains(m_links.at(row).shareCode))
            emit dataChanged(index(row), index(row), {SelectedRole});
}

int ShareLinkRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children.
    return parent.isValid() ? 0 : int(m_links.size());
}

QVariant ShareLinkRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_links.size())
        return {};
    const czk::ShareSnapshot &link = m_links.at(index.row());
    switch (role) {
    case ShareCodeRole:
        return link.shareCode;
    case TitleRole:
        return sharelist::shownTitle(link);
    case IconRole:
        return sharelinkcommon::iconName(link);
    case DetailRole:
        return sharelist::detailLine(link);
    case StateTextRole:
        return sharelist::stateBadge(link).text;
    case StateIconRole:
        return sharelist::stateBadge(link).icon;
    case StateToneRole:
        return sharelist::toRaw(sharelist::stateBadge(link).tone);
    case SkipTextRole:
        return sharelist::skipLoginBadge(link).text;
    case SkipIconRole:
        return sharelist::skipLoginBadge(link).icon;
    case SkipToneRole:
        return sharelist::toRaw(sharelist::skipLoginBadge(link).tone);
    case ReceiveLimitRole:
        return sharelist::receiveLimitText(link);
    case TrafficRole:
        return sharelist::trafficText(link);
    case AccessRole:
        return sharelist::accessAccountsText(link);
    case ExpiryRole:
        return sharelist::expiryText(link);
    case ReceivedRole:
        return sharelist::receivedText(link);
    case ReceivedAtLimitRole:
        return sharelist::receivedAtLimit(link);
    case SelectedRole:
        return m_selected.contains(link.shareCode);
    default:
        return {};
    }
}

QHash<int, QByteArray> ShareLinkRows::roleNames() const
{
    return {{ShareCodeRole, "shareCode"},       {TitleRole, "title"},
            {IconRole, "iconName"},             {DetailRole, "detail"},
            {StateTextRole, "stateText"},       {StateIconRole, "stateIcon"},
            {StateToneRole, "stateTone"},       {SkipTextRole, "skipText"},
            {SkipIconRole, "skipIcon"},         {SkipToneRole, "skipTone"},
            {ReceiveLimitRole, "receiveLimit"}, {TrafficRole, "traffic"},
            {AccessRole, "access"},             {ExpiryRole, "expiry"},
            {ReceivedRole, "received"},         {ReceivedAtLimitRole, "receivedAtLimit"},
            {SelectedRole, "selected"}};
}

} // namespace quorvel
