#pragma once

// A document as a list of lines, read two ways: by XmlDocument::scanDecodedBytes and from the
// document libxml2 builds. Elements by local name with their unprefixed attributes (sorted by
// name), text (with CDATA) joined between elements; comments and processing instructions leave
// no line.
#include "CoreZarnKit/ebook/XmlDocument.h"
#include "CoreZarnKit/support/EbookText.h"

#include <QStringList>

#include <functional>

namespace ebooktest {

class ScanTrace : public czk::XmlEvents {
public:
    // A scan that stops at the element of this local name (none: reads on).
    explicit ScanTrace(QByteArray stopAt = {}) : m_stopAt(std::move(stopAt)) {}

    bool start(QByteArrayView localName, const Attributes &attributes) override
    {
        flush();
        if (!m_stopAt.isEmpty() && localName == m_stopAt)
            return false;
        QStringList pieces;
        attributes.forEachUnprefixed([&](QByteArrayView name, int index) {
            QByteArray value;
            attributes.appendValueAt(index, value);
            pieces << czk::EbookText::fromUtf8(name) + QStringLiteral("=[") + czk::EbookText::fromUtf8(value) + QLatin1Char(']');
        });
        lines << element(czk::EbookText::fromUtf8(localName), pieces);
        return true;
    }
    void end() override
    {
        flush();
        lines << QStringLiteral("</>");
    }
    void text(QByteArrayView utf8) override { m_text += utf8; }
    // Text after the last element.
    void flush()
    {
        if (!m_text.isEmpty())
            lines << QStringLiteral("text[") + czk::EbookText::fromUtf8(m_text) + QLatin1Char(']');
        m_text.clear();
    }

    QStringList lines;

    static QString element(const QString &localName, QStringList attributes)
    {
        attributes.sort();
        return QLatin1Char('<') + localName + (attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes.join(QLatin1Char(' ')));
    }

private:
    QByteArray m_stopAt;
    QByteArray m_text;
};

// The same lines from the document libxml2 builds.
inline QStringList treeTrace(const czk::XmlDocument &document)
{
    QStringList lines;
    QString text;
    const auto flush = [&] {
        if (!text.isEmpty())
            lines << QStringLiteral("text[") + text + QLatin1Char(']');
        text.clear();
    };
    const std::function<void(const czk::XmlNode &)> walk = [&](const czk::XmlNode &node) {
        if (node.isText()) {
            text += node.stringValue();
            return;
        }
        if (!node.isElement())
            return;
        flush();
        // The unprefixed attributes: those that a bare name finds.
        QStringList pieces;
        for (const czk::XmlNode::Attribute &attribute : node.attributes()) {
            const QString piece = attribute.localName + QStringLiteral("=[");
            const auto value = node.attribute(QByteArrayView(attribute.localName.toUtf8()));
            if (value && !pieces.contains(piece + *value + QLatin1Char(']')))
                pieces << piece + *value + QLatin1Char(']');
        }
        lines << ScanTrace::element(node.localName(), pieces);
        for (const czk::XmlNode &child : node.children())
            walk(child);
        flush();
        lines << QStringLiteral("</>");
    };
    walk(document.root());
    return lines;
}

} // namespace ebooktest
