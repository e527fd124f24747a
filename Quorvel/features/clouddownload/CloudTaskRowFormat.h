#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// What one row of the cloud task table shows, decided from the task alone. Pure.
namespace CloudTaskRowFormat {

enum class Tone { secondary, success, danger };

// The status column: a progress bar with its percent, or an icon and a text.
struct StatusCell {
    bool showsProgress = false;
    // 0 to 100, for the bar.
    double barValue = 0;
    // The whole part of the progress followed by "%" (not clamped to 100).
    QString percentText;
    // A ClientIconAsset raw value; empty: no icon.
    QString icon;
    // A string-table key, or the service's own text.
    QString text;
    Tone tone = Tone::secondary;
    bool operator==(const StatusCell &) const = default;
};

StatusCell statusCell(const czk::CloudTask &task);
// The whole-number part of a progress, truncated toward zero, with "%": a value that is not
// finite reads as 0, one beyond the 64-bit range is clamped into it.
QString percentText(double progress);
// The row's action buttons, in order, each key once: the service's keys when it sent some,
// else the ones the status calls for; "view" only with a drive file, "copy" only with a link,
// unknown keys left out.
QStringList actionKeys(const czk::CloudTask &task);
// The type icon: the produced drive item's, else the name's extension's, else "folder".
QString iconAssetName(const czk::CloudTask &task);
// "解析中…" for a task without a name.
QString displayName(const czk::CloudTask &task);

} // namespace CloudTaskRowFormat

} // namespace quorvel
