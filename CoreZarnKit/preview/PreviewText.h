#pragma once

#include <QByteArray>
#include <QString>

namespace czk {

// The text of a file shown by the preview, first reading that fits: UTF-16 by its byte-order
// mark, strict UTF-8, GB 18030, UTF-16 little-endian, and at last UTF-8 with every invalid
// sequence replaced (U+FFFD). Never fails. Any thread.
QString decodePreviewText(const QByteArray &bytes);

} // namespace czk
