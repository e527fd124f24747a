#pragma once

#include "CoreZarnKit/share/Contact.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

namespace czk {

class APIError;

// One share link of the signed-in user as the service lists it ("share/slist"). Identity:
// shareCode. Immutable once built.
struct ShareSnapshot {
    QString shareCode;
    QString title;
    QString shareURL;
    // Empty when the link has none.
    QString receiveCode;
    qint64 fileSize = 0;
    qint64 fileCategory = 1;
    qint64 folderCount = 0;
    qint64 fileCount = 0;
    std::optional<QDateTime> createTime;
    // None for a long-term link.
    std::optional<QDateTime> expireTime;
    // 1 active; 4 may be activated again; anything else is an invalid link.
    qint64 state = 0;
    QString stateText;
    qint64 receiveCount = 0;
    // 0 or less: no limit.
    qint64 receiveUserLimit = 0;
    qint64 receiveUserNums = 0;
    qint64 accessUserNums = 0;
    QStringList accessUserIds;
    // 1 on, 7 expired, else off.
    qint64 skipLoginState = 0;
    qint64 skipLoginDownFlow = 0;
    qint64 skipLoginDownFlowLimit = 0;
    bool autoRenewal = false;
    bool defineReceiveCode = false;
    bool bindReceiveCode = false;

    const QString &id() const { return shareCode; }
    bool operator==(const ShareSnapshot &) const = default;
};

struct SharePage {
    QList<ShareSnapshot> items;
    // The whole list's count as the server reports it.
    qint64 totalCount = 0;
    bool operator==(const SharePage &) const = default;
};

// One validity choice of a link; days -1 is long-term.
struct ShareDurationOption {
    qint64 days = 0;
    QString label;

    qint64 id() const { return days; }
    bool operator==(const ShareDurationOption &) const = default;

    // The key must be a whole decimal integer (digits, at most one leading sign) within 64 bits.
    static std::optional<ShareDurationOption> parse(const QString &key, const QString &label);
};

// Ascending by days, every negative count after all others (long-term last).
void sortDurationOptions(QList<ShareDurationOption> &options);

// A link just made by "share/send".
struct ShareResult {
    QString shareCode;
    QString shareURL;
    QString receiveCode;
    std::optional<QDateTime> expireTime;
    QString durationText;
    QString title;
    qint64 totalSize = 0;
    qint64 fileCategory = 1;
    bool bindReceiveCode = false;
    qint64 receiveCount = 0;
    QList<ShareDurationOption> durationOptions;
    bool operator==(const ShareResult &) const = default;
};

// A link's skip-login and receive settings ("share/shareinfo").
struct ShareSkipInfo {
    bool skipLoginOn = false;
    QString usedText;
    QString limitText;
    std::optional<qint64> receivedCount;
    std::optional<qint64> durationDays;
    QList<ShareDurationOption> durationOptions;
    bool operator==(const ShareSkipInfo &) const = default;
};

// One download made without signing in. Identity: a random id made when the record is built.
struct SkipDownRecord {
    QUuid id;
    QString shareCode;
    QString fileName;
    QString fileSize;
    QString fileType;
    QString downloadTime;
    QString shareURL;
    bool operator==(const SkipDownRecord &) const = default;
};

struct SkipDownDetailsPage {
    qint64 total = 0;
    QString totalSize;
    qint64 totalPages = 1;
    QList<SkipDownRecord> records;
    bool operator==(const SkipDownDetailsPage &) const = default;
};

struct SkipLoginQuota {
    bool enabled = false;
    qint64 total = 0;
    qint64 surplus = 0;
    bool operator==(const SkipLoginQuota &) const = default;
};

// The sharing agreement to show.
struct ShareProtocol {
    QString title;
    QString content;
    bool operator==(const ShareProtocol &) const = default;
};

// What the share dialog does with a failed creation.
struct ShareCreateErrorDisposition {
    struct CountLimit {
        QString message;
        bool operator==(const CountLimit &) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed &) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled &) const = default;
    };
    struct NotLoggedIn {
        bool operator==(const NotLoggedIn &) const = default;
    };
    std::variant<CountLimit, Failed, Cancelled, NotLoggedIn> value;
    bool operator==(const ShareCreateErrorDisposition &) const = default;

    // Pure; never fails. Call inside a catch block with the caught exception.
    static ShareCreateErrorDisposition from(const std::exception &error);
};

// Unix seconds as "yyyy年MM月dd日 HH:mm:ss" in the zone; a text that is no positive finite
// number (or a time the calendar cannot hold) is returned as it came.
QString shareTimeText(const QString &text, const QTimeZone &timeZone);

// The mappings from the service's answers. Each throws JsonDecodingError when a strict key
// holds a value of another JSON type (or a required key is missing); lenient keys never fail.
namespace sharejson {
ShareSnapshot snapshot(const nlohmann::json &entry, bool defineReceiveCode, bool bindReceiveCode,
                       const QString &mainSiteHost);
ShareResult shareResult(const nlohmann::json &data);
ShareSkipInfo skipInfo(const nlohmann::json *data);
SkipDownDetailsPage skipDownDetails(const nlohmann::json *data, const QTimeZone &timeZone);
QList<ShareDurationOption> durationOptions(const nlohmann::json &data);
// The whole "share/slist" answer (it has no envelope).
struct ListAnswer {
    bool state = false;
    qint64 errorCode = 0;
    QString error;
    SharePage page;
};
ListAnswer listAnswer(const QByteArray &body, const QString &mainSiteHost);
// The main-site share address of a code: "https://<mainSite>/s/<code>".
QString shareAddress(const QString &mainSiteHost, const QString &shareCode);
} // namespace sharejson

} // namespace czk
