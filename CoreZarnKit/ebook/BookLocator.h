#pragma once

#include "CoreZarnKit/ebook/LocatorError.h"
#include "CoreZarnKit/ebook/LocatorFormat.h"
#include "CoreZarnKit/ebook/LocatorScope.h"

#include <QByteArray>
#include <QString>

// A call of parse with a QString weighs the conversion of QString to JSON as well: the kit's
// conversions of JsonQt.h are to be declared wherever that is weighed, or a source that calls it
// before another includes them sees a JSON without them.
#include "CoreZarnKit/support/JsonQt.h"

#include <optional>

namespace czk {

// The one name of a stored position, page start or stretch of a book, in source offsets so
// that it outlives any layout. Its JSON form is what the service stores: written compactly
// by jsonString and read back by parse, both checking it strictly.
struct BookLocator {
    static constexpr qint64 maxRangeLength = 1'048'576;
    static constexpr qint64 maxPayloadBytes = 4096;

    LocatorFormat format = LocatorFormat::epub;
    LocatorScope scope;
    LocatorKind kind = LocatorKind::point;
    // Only the members of the kind are set: offset (point), block (page), start and end (range).
    std::optional<qint64> offset;
    std::optional<qint64> block;
    std::optional<qint64> start;
    std::optional<qint64> end;

    // A point; a comic page has no text offsets, so the offset is dropped for cbz.
    static BookLocator point(LocatorFormat format, LocatorScope scope, qint64 offset);
    static BookLocator page(LocatorFormat format, LocatorScope scope, std::optional<qint64> block);
    static BookLocator range(LocatorFormat format, LocatorScope scope, qint64 start, qint64 end);

    // offset, else block, else start, else none.
    std::optional<qint64> anchorOffset() const;

    // Throws LocatorError::negativeValue, emptyRange, rangeTooLarge or malformed.
    void validate() const;
    // The compact JSON text; throws LocatorError.
    QString jsonString() const;

    // From a decoded JSON object (what the reading-sync records carry); throws LocatorError.
    static BookLocator parse(const nlohmann::json &object);
    static BookLocator parse(const QString &jsonString);
    static BookLocator parse(const QByteArray &jsonData);

    bool operator==(const BookLocator &) const = default;
};

} // namespace czk
