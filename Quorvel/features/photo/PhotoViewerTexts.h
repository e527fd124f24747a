#pragma once

#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/files/PathNode.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quorvel {

// The texts and measures the photo viewer's views show, worked out from the model's data.
// Labels and fixed values come looked up in the interface language; data (names, numbers,
// sizes) is shown as it is.
namespace photoviewer {

struct InfoRow {
    QString label;
    QString value;
    bool operator==(const InfoRow &) const = default;
};

struct FolderLink {
    QString id;
    QString title;
    bool operator==(const FolderLink &) const = default;
};

// The number of an EXIF value: a decimal number, else "a/b" with a non-zero b.
std::optional<double> exifNumber(const QString &value);
// A time the camera wrote in the EXIF form ("2026:05:01 10:20:30", dashes between the date's
// parts taken too, a fraction or zone after the seconds ignored) as the card's other dates read:
// "2026-05-01 10:20", the clock time as written (EXIF names no zone). Nothing for the form's
// unknown time (zeros or blanks, or nothing at all); a text of another form as it stands.
std::optional<QString> exifTimeText(const QString &written);
// The camera rows of the info card (device, lens, focal length, aperture, shutter, ISO, white
// balance, flash), each only when the EXIF map gives it a value.
QList<InfoRow> exifSummaryRows(const QMap<QString, QString> &exif);
// "4032 X 3024    3.51MB" when the summary knows both sides (as the picture is shown: its
// orientation may turn it a quarter), else the size alone.
QString sizeText(const std::optional<czk::PhotoExifInfo> &exif, qint64 size);
// The root, then each folder of the path (a path that starts at the root does not repeat it).
QList<FolderLink> folderLinks(const QList<czk::PathNode> &path);

// How many cells the thumbnail strip shows at once in a viewer `width` wide, and the width
// of all its cells.
int stripSlots(double width);
double stripContentWidth(qsizetype count);

// The percentage a typed zoom entry asks for: its number characters, read as a decimal
// integer; none when that is no integer (letters only, nothing, non-ASCII digits, overflow).
std::optional<qint64> zoomEntryPercent(const QString &entry);
// The percentage shown for a scale (truncated: 0.333 shows 33).
qint64 zoomPercentShown(double scale);

} // namespace photoviewer
} // namespace quorvel
