#pragma once

// The records in which shared folders travel: the folders themselves, their members, the
// signed-in user's standing, activity, invitations, and a member's privileges.

#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <initializer_list>
#include <optional>

namespace czk {

// The text without the spaces and tabs at its ends (other blanks and line ends stay), as the
// service's privilege texts and picture addresses are read.
QString trimmedSpacesAndTabs(QStringView text);

// Whose shared folder an entry is.
enum class FamilyShareKind { mine, others };
// "mine" or "others" exactly; nothing for any other text.
std::optional<FamilyShareKind> familyShareKindFromRaw(const QString &raw);
QString rawValue(FamilyShareKind kind);

enum class ShareMemberRole : qint64 { creator = 1, member = 2 };
// 1 and 2 only.
std::optional<ShareMemberRole> shareMemberRoleFromRaw(qint64 raw);

// A member's privileges as a bit mask; any mask is a valid value and unnamed bits are kept.
class SharePrivilege {
public:
    static constexpr qint64 base = 1;
    static constexpr qint64 upload = 2;
    static constexpr qint64 download = 4;
    static constexpr qint64 copy = 8;

    constexpr SharePrivilege() = default;
    constexpr explicit SharePrivilege(qint64 raw) : m_raw(raw) {}
    constexpr SharePrivilege(std::initializer_list<qint64> members)
    {
        for (const qint64 m : members)
            m_raw |= m;
    }
    // The service's text form: comma-separated decimal values (blanks around each, empty
    // pieces and unreadable pieces skipped), united; no text gives the empty set.
    static SharePrivilege fromCommaSeparated(const std::optional<QString> &text);

    constexpr qint64 rawValue() const { return m_raw; }
    constexpr bool isEmpty() const { return m_raw == 0; }
    constexpr bool contains(qint64 bits) const { return (m_raw & bits) == bits; }
    constexpr SharePrivilege united(SharePrivilege other) const { return SharePrivilege(m_raw | other.m_raw); }
    constexpr SharePrivilege intersected(SharePrivilege other) const { return SharePrivilege(m_raw & other.m_raw); }
    constexpr SharePrivilege symmetricDifference(SharePrivilege other) const { return SharePrivilege(m_raw ^ other.m_raw); }
    constexpr SharePrivilege subtracting(SharePrivilege other) const { return SharePrivilege(m_raw & ~other.m_raw); }
    // Whether the bits were new.
    bool insert(qint64 bits)
    {
        const bool isNew = !contains(bits);
        m_raw |= bits;
        return isNew;
    }
    // The bits that were present and are now removed; nothing when none were.
    std::optional<SharePrivilege> remove(qint64 bits)
    {
        const qint64 present = m_raw & bits;
        m_raw &= ~bits;
        return present ? std::optional(SharePrivilege(present)) : std::nullopt;
    }

    // The bits 1, 2, 4 and 8 that are set, ascending, joined with ","; other bits are not written.
    QString commaSeparated() const;
    // As the client applies and edits them: base dropped; copy without base and download
    // also grants download.
    SharePrivilege effective() const;

    constexpr bool operator==(const SharePrivilege &) const = default;

private:
    qint64 m_raw = 0;
};

// One shared folder of the list. Identity: shareId.
struct FamilyShareItem {
    QString shareId;
    QString shareUid;
    QString shareFid;
    qint64 shareState = 0;
    QString shareUserName;
    std::optional<QUrl> shareUserAvatar;
    std::optional<QDateTime> joinTime;
    QString fileName;
    QString pickCode;
    QString fileType = QStringLiteral("folder");
    FamilyShareKind shareKind = FamilyShareKind::mine;
    qint64 fileCount = 0;
    qint64 totalSize = 0;

    bool isMine() const { return shareKind == FamilyShareKind::mine; }
    bool operator==(const FamilyShareItem &) const = default;
};

struct FamilySharePage {
    QList<FamilyShareItem> items;
    qint64 totalCount = 0;
};

// What the service tells of one shared folder; shareId is empty when the folder is not shared.
struct ShareInfo {
    QString shareId;
    QString shareUid;
    QString shareFid;
    std::optional<QDateTime> createTime;
    QString fileName;
    qint64 fileCount = 0;
    qint64 countLimit = 0;
};

// One member of a shared folder. Identity: userId.
struct ShareMember {
    QString userId;
    QString displayUid;
    QString userName;
    std::optional<QUrl> face;
    ShareMemberRole role = ShareMemberRole::member;
    // As stored (before effective()).
    SharePrivilege privileges;

    bool isCreator() const { return role == ShareMemberRole::creator; }
    bool operator==(const ShareMember &) const = default;
};

// The signed-in user's own standing in one shared folder.
struct ShareSelfInfo {
    bool noticeOn = false;
    ShareMemberRole role = ShareMemberRole::member;
    SharePrivilege privileges;
    std::optional<QDateTime> joinTime;
};

// One entry of a shared folder's activity. Identity: id.
struct ShareActionItem {
    QString id;
    QString userId;
    QString userName;
    std::optional<QUrl> face;
    QString detail;
    std::optional<QDateTime> createTime;
    bool operator==(const ShareActionItem &) const = default;
};

struct ShareActionPage {
    QList<ShareActionItem> items;
    qint64 totalCount = 0;
};

// An invitation; which fields are filled depends on the call that made it.
struct ShareInviteInfo {
    QString inviteUrl;
    QString inviteCode;
    QString shareId;
    QString fileName;
    QString inviterName;
    std::optional<QUrl> inviterFace;
    bool joined = false;
    QString wechatLink;
};

struct SendInviteResult {
    qint64 sentCount = 0;
    QStringList failedUids;
};

} // namespace czk
