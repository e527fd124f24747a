#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

// The CSV table the user fills in for the CSV rule: a fixed header line, then one line per
// file with its current name and an empty new-name column.
namespace CSVRenameTemplate {

// UTF-8 with a byte-order mark, lines ended by CR LF.
QByteArray bytes(const QStringList &names);
// A name as one CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or
// a line break.
QString field(const QString &name);
// Writes the whole file at once (a failed write leaves any earlier file as it was).
bool write(const QString &path, const QStringList &names);

} // namespace CSVRenameTemplate

} // namespace quorvel
