#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"
#include "CoreZarnKit/ebook/XmlDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk {

// FictionBook 2 books (.fb2) and the same packed in a ZIP (.fbz): the description's title,
// author and cover; one HTML chapter per section of the main body; contents mirroring the
// section tree.
class Fb2Parser : public EbookParsing {
public:
    EbookDocument parse(const QString &path, const QString &fileName) const override;

    // The XML bytes: the file itself, or the first ".fb2" entry when it is a ZIP.
    static QByteArray unpackFBZ(const QByteArray &bytes, const QString &pathExtension);
    // The book as HTML fragments.
    static QString renderBlock(const XmlNode &element);
    static QString renderBlockContainer(const XmlNode &element);
    static QString renderInline(const XmlNode &element);
};

} // namespace czk
