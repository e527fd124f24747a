#pragma once

#include "CoreZarnKit/share/Contact.h"
#include "platform/async/CancelToken.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace czk {
class APIClient;
}

namespace quorvel {

// The contacts the picker shows (the category's, filtered by the keyword), as rows for the
// grid: id, name, avatar and whether each is selected. Main thread.
class ContactPickerRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the contact picker")
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, AvatarRole, SelectedRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<czk::Contact> &contacts() const { return m_contacts; }
    void reset(QList<czk::Contact> contacts, std::function<bool(const QString &)> selected);
    // Moves to the new rows in place: rows are added or removed only at the end, and a row now
    // showing another contact changes its data, so the views keep their cells (a keystroke
    // changing which contacts show in scattered places would otherwise make most of them anew).
    void update(QList<czk::Contact> contacts);
    void selectionChanged();

private:
    QList<czk::Contact> m_contacts;
    std::function<bool(const QString &)> m_selected;
};

// The sheet in which the user picks friends: the whole friend list, the recent contacts and
// the friend groups loaded from the message host each time it opens, three columns (categories,
// the category's contacts with a search, the selection) and the choice handed back in the order
// it was made. It never closes itself: the owner does, from `cancelled` and `confirmed`. The
// same selection spans every list (a contact is selected by its id wherever it shows).
//
// Its loads hold it weakly and end with it. Main thread.
class ContactPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's owner")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT FINAL)
    Q_PROPERTY(int maxSelect READ maxSelect CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged FINAL)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadChanged FINAL)
    Q_PROPERTY(bool showSafety READ showSafety NOTIFY safetyChanged FINAL)
    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword NOTIFY visibleChanged FINAL)
    // {key, title, count, selected} of each category row: recent, all, then the groups.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged FINAL)
    Q_PROPERTY(quorvel::ContactPickerRows *visible READ visibleRows CONSTANT FINAL)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleChanged FINAL)
    // "暂无老乡" or "没有匹配的老乡" when nothing is visible after loading.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY visibleChanged FINAL)
    // {id, name, avatar} of the selection in the order chosen.
    Q_PROPERTY(QVariantList selection READ selectionRows NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    // Follows the selection and the visible rows.
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY selectAllTitleChanged FINAL)
    Q_PROPERTY(bool atMaximum READ atMaximum NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString maximumText READ maximumText NOTIFY selectAllTitleChanged FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectionChanged FINAL)

public:
    static constexpr int kMaxSelect = 50;
    static constexpr qint64 kFriendPageSize = 100;
    static constexpr qint64 kFriendMaxPages = 50;
    static constexpr qint64 kRecentLimit = 100;
    static inline const QString kRecentCategory = QStringLiteral("__recent__");

    // `initial` is selected in its order (a repeated id keeps its first contact).
    ContactPickerModel(czk::APIClient &client, QString title, QString confirmTitle, QList<czk::Contact> initial,
                       QObject *parent = nullptr);
    ~ContactPickerModel() override;

    QString title() const { return m_title; }
    QString confirmTitle() const { return m_confirmTitle; }
    int maxSelect() const { return kMaxSelect; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool showSafety() const { return m_showSafety; }
    const QString &keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword);
    const std::optional<QString> &category() const { return m_category; }
    const QList<czk::Contact> &contacts() const { return m_contacts; }
    const QList<czk::Contact> &recentContacts() const { return m_recent; }
    const QList<czk::FriendGroup> &groups() const { return m_groups; }

    // Loads the three lists one after another.
    QCoro::Task<void> load();
    // The sheet's first load when it shows (nothing when a load has run already).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // "" for all fellows, "__recent__" or a group's id.
    Q_INVOKABLE void selectCategory(const QString &key);
    Q_INVOKABLE void closeSafety();

    QList<czk::Contact> categoryContacts() const;
    QList<czk::Contact> filteredContacts() const;
    QList<czk::Contact> orderedSelection() const;
    bool isSelected(const QString &id) const { return m_selected.contains(id); }
    void toggle(const czk::Contact &contact);
    // The visible contact at the row.
    Q_INVOKABLE void toggleRow(int row);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void toggleSelectAll();

    // The confirm button: asks the owner to take the selection (when it may be confirmed).
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    QVariantList categories() const;
    ContactPickerRows *visibleRows() const { return m_rows; }
    int visibleCount() const { return m_rows->rowCount(); }
    QString emptyText() const;
    QVariantList selectionRows() const;
    int selectedCount() const { return int(m_order.size()); }
    QString selectAllTitle() const;
    bool atMaximum() const { return m_order.size() >= kMaxSelect; }
    QString maximumText() const;
    // A confirmation that sends to the chosen contacts ("发送", an invitation's "发送邀请", a media
    // entry's "分享") needs one.
    bool canConfirm() const
    {
        return (m_confirmTitle != QStringLiteral("发送") && m_confirmTitle != QStringLiteral("发送邀请")
                && m_confirmTitle != QStringLiteral("分享"))
               || !m_order.isEmpty();
    }

signals:
    void loadChanged();
    void safetyChanged();
    void categoriesChanged();
    void visibleChanged();
    void selectionChanged();
    void selectAllTitleChanged();
    void confirmed(const QList<czk::Contact> &contacts);
    void cancelled();

private:
    void select(const czk::Contact &contact);
    void refreshVisible();
    void publishSelection();
    bool allVisibleSelected() const;

    czk::APIClient &m_client;
    QString m_title;
    QString m_confirmTitle;
    QList<czk::Contact> m_contacts;
    QList<czk::Contact> m_recent;
    // The names case-folded once, beside each list, for the search.
    QStringList m_contactKeys;
    QStringList m_recentKeys;
    QList<czk::FriendGroup> m_groups;
    QHash<QString, czk::Contact> m_selected;
    QStringList m_order;
    std::optional<QString> m_category = kRecentCategory;
    QString m_keyword;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_showSafety = true;
    bool m_started = false;
    // The category the rows were last made for (a search within it updates them in place).
    std::optional<std::optional<QString>> m_shownCategory;
    ContactPickerRows *m_rows = nullptr;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
