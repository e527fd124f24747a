#pragma once

#include "CoreZarnKit/support/KitDefaults.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace quorvel {

enum class MembershipGuideIcon { diamond, space, download };
// "diamond", "space", "download".
QString toRaw(MembershipGuideIcon icon);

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
// user tried; the main window shows the one published in the environment, a few screens show
// their own. Identified by `id`: a catalogue prompt is built once per process and keeps its id,
// the space prompt gets a new one each time.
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
    // The viewers', players' and online documents' prompts, built once per process.
    static const MembershipGuideConfig &videoPlayback();
    // The video player's lossless quality for an account that may not play the original.
    static const MembershipGuideConfig &annualFeature();
    // Playing an audio file above the size free accounts may play online.
    static const MembershipGuideConfig &largeAudio();
    static const MembershipGuideConfig &ebookReader();
    static const MembershipGuideConfig &cloudExtraction();
    static const MembershipGuideConfig &onlineDocument();
    // Saving a received share that holds more entries than the account may receive at once.
    static const MembershipGuideConfig &receiveCountLimit();
    // A cloud download torrent beyond the account's size limit.
    static const MembershipGuideConfig &largeTorrent();
    // The share dialog's and the share-link list's: more entries in one share than the
    // account may share, custom access codes, long-term download without login, and the
    // traffic of download without login that is short or used up (both buy at "nld").
    static const MembershipGuideConfig &shareCountLimit();
    static const MembershipGuideConfig &customAccessCode();
    static const MembershipGuideConfig &longTermSkipLogin();
    static const MembershipGuideConfig &skipLoginTrafficLow();
    static const MembershipGuideConfig &skipLoginTrafficUsedUp();
};

} // namespace quorvel
