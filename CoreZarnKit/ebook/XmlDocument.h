#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlXPathContext;
struct _xmlNode;

namespace czk {

class XmlDocument;

// A node of an XmlDocument; valid while its document lives.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    bool isElement() const;
    bool isText() const;
    // The local name (the qualified name when there is no local name); empty for text.
    QString localName() const;
    // The qualified name as written (prefix:local).
    QString name() const;
    // The text of all descendants, as XPath's string().
    QString stringValue() const;
    // The value of the attribute whose qualified name is exactly `name`.
    std::optional<QString> attribute(const QString &name) const;
    std::optional<QString> attribute(QByteArrayView name) const;
    struct Attribute {
        QString localName;
        QString value;
    };
    // Every attribute, in document order.
    QList<Attribute> attributes() const;
    // Child nodes of every kind, in document order.
    QList<XmlNode> children() const;
    // Element children whose local name is `name`.
    QList<XmlNode> childElements(const QString &name) const;
    // Whether this is an element whose local name (as XPath's local-name() gives it) is `name`.
    bool isElementNamed(const char *name) const;
    XmlNode parent() const;

    _xmlNode *raw() const { return m_node; }

private:
    friend class XmlDocument;
    explicit XmlNode(_xmlNode *node) : m_node(node) {}
    _xmlNode *m_node = nullptr;
};

// What a scan of a document (XmlDocument::scan) reports, element by element in document order,
// without the document being built. Names and texts are UTF-8, valid during the call only.
class XmlEvents {
public:
    // The attributes of an element being started.
    class Attributes {
    public:
        Attributes(const unsigned char **values, int count) : m_values(values), m_count(count) {}
        // The value of the attribute whose qualified name is exactly `name`, as
        // XmlNode::attribute() gives it.
        std::optional<QByteArray> value(QByteArrayView name) const;
        // The same value appended to `to`; false (and nothing appended) when there is none.
        bool appendValue(QByteArrayView name, QByteArray &to) const;
        // The attributes without a prefix, in document order: `visit(localName, index)`, whose
        // index appendValueAt() takes. An element of several names read in one pass.
        template<typename Visit>
        void forEachUnprefixed(const Visit &visit) const
        {
            for (int i = 0; i < m_count; ++i) {
                const unsigned char **attribute = m_values + size_t(i) * 5;
                if (!attribute[1] || !*attribute[1])
                    visit(QByteArrayView(reinterpret_cast<const char *>(attribute[0])), i);
            }
        }
        // The value of the attribute at `index` appended to `to`, as appendValue() gives it.
        void appendValueAt(int index, QByteArray &to) const;

    private:
        // The attribute's five libxml2 fields (local name, prefix, URI, value, value's end).
        const unsigned char **find(QByteArrayView name) const;
        const unsigned char **m_values;
        int m_count;
    };

    virtual ~XmlEvents() = default;
    // An element starts; false ends the scan here.
    virtual bool start(QByteArrayView localName, const Attributes &attributes) = 0;
    virtual void end() = 0;
    // Text or CDATA inside the current element.
    virtual void text(QByteArrayView utf8) = 0;
};

// A well-formed XML document read with libxml2, queried with XPath. Never recovers from
// errors, never substitutes entities from a DTD or loads one, never touches the network.
class XmlDocument {
public:
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Bytes in the encoding they declare (UTF-8 without a declaration). None when they are
    // not a well-formed document.
    static std::unique_ptr<XmlDocument> fromBytes(const QByteArray &bytes);
    // Text already decoded: parsed as UTF-8 whatever its declaration says.
    static std::unique_ptr<XmlDocument> fromText(const QString &text);
    // Bytes decoded as ZipArchive::text() decodes them (UTF-8, else Latin-1), then parsed as
    // fromText() parses; well-formed UTF-8 is parsed as it is, without the round trip.
    static std::unique_ptr<XmlDocument> fromDecodedBytes(const QByteArray &bytes);

    enum class Scan {
        // The events asked to stop.
        stopped,
        // The whole document was read and is well formed.
        whole,
        // The bytes are not a well-formed document (as far as they were read).
        malformed,
        // The document declares a DTD or refers to entities, whose values a scan does not give:
        // read it whole instead.
        unsupported,
    };
    // Reads bytes as fromDecodedBytes() reads them, reporting each element to `events`
    // instead of building the document, until the events stop it.
    static Scan scanDecodedBytes(const QByteArray &bytes, XmlEvents &events);

    XmlNode root() const;
    // The nodes an XPath expression selects from `context` (the document when null), in
    // document order; a query that does not evaluate selects nothing.
    QList<XmlNode> nodes(const QString &xpath, XmlNode context = {}) const;
    // The first selected node, or a null node.
    XmlNode first(const QString &xpath, XmlNode context = {}) const;
    // Every element below `context` (every element of the document when null), in document
    // order: what "//*" or ".//*" select, walked without XPath.
    void forEachElement(const std::function<void(const XmlNode &)> &visit, XmlNode context = {}) const;

private:
    explicit XmlDocument(_xmlDoc *doc) : m_doc(doc) {}
    static std::unique_ptr<XmlDocument> read(const QByteArray &bytes, bool forceUtf8);
    _xmlDoc *m_doc;
    // One XPath context for every query: making one registers the whole function library
    // again, which costs more than most queries of a book.
    mutable _xmlXPathContext *m_xpath = nullptr;
};

} // namespace czk
