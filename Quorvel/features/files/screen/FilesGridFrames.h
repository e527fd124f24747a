#pragma once

#include <QHash>
#include <QRectF>
#include <QString>

namespace quorvel {

// Where the grid's cells lie, by item id, in the grid's coordinates (FilesBodies answers): what
// the marquee and clicks on the empty area hit.
class FilesGridFrames {
public:
    virtual const QHash<QString, QRectF> &gridCellFrames() const = 0;

protected:
    ~FilesGridFrames() = default;
};

} // namespace quorvel
