#pragma once

#include "CoreZarnKit/support/KitDefaults.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace quorvel {

enum class MembershipGuideIcon { diamond, space, download };

// A button of a membership prompt: its title (a string-table key) and the purchase-centre tab
// it opens (none: the default tab).
struct MembershipGuideAction {
    QString title;
    std::optional<QString> anchor;
    bool operator==(const MembershipGuideAction &) const = default;

    // The one shared "升级VIP" action, without anchor.
    static const MembershipGuideAction &upgradeVIP();
};

// The prompt a screen raises when the account's membership or space does not allow what the
// user tried; the main window shows the one published in the environment. Identified by `id`.
// The record and the prompts the start-up code raises; the rest of the catalogue comes with the
// membership screens.
struct MembershipGuideConfig {
    // The single-file upload size an upgrade allows, named in the upload prompts.
    static constexpr int kLargeUploadSizeGB = czk::ShopFigures::kLargeFigure;

    QUuid id = QUuid::createUuid();
    MembershipGuideIcon icon = MembershipGuideIcon::diamond;
    QString title;
    QString desc;
    MembershipGuideAction primary;
    std::optional<MembershipGuideAction> secondary;
    bool showScrim = true;

    bool operator==(const MembershipGuideConfig &) const = default;

    // Built anew (with a new id) on every call.
    static MembershipGuideConfig insufficientSpace(bool isLongTermVIP);
    // Built once per process, keeping their ids.
    static const MembershipGuideConfig &uploadOver5GB();
    static const MembershipGuideConfig &uploadOver15GB();
    static const MembershipGuideConfig &sharedFolder();
    // The viewers' and online documents' prompts, built once per process.
    static const MembershipGuideConfig &videoPlayback();
    static const MembershipGuideConfig &ebookReader();
    static const MembershipGuideConfig &cloudExtraction();
    static const MembershipGuideConfig &onlineDocument();
    // A feature for annual members and above (the video player's file as uploaded).
    static const MembershipGuideConfig &annualVIPFeature();
    // Saving a received share that holds more entries than the account may receive at once.
    static const MembershipGuideConfig &transferLimit();
    // A cloud download torrent beyond the account's size limit.
    static const MembershipGuideConfig &largeTorrent();
    // The share dialog's and the share-link list's: more entries in one share than the
    // account may share, custom access codes, long-term download without login, and the
    // traffic of download without login that is short or used up (both buy at "nld").
    static const MembershipGuideConfig &shareCountLimit();
    static const MembershipGuideConfig &customShareCode();
    static const MembershipGuideConfig &longTermSkipLogin();
    static const MembershipGuideConfig &trafficShort();
    static const MembershipGuideConfig &trafficExhausted();
};

} // namespace quorvel
