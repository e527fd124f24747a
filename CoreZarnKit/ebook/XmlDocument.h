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

// What a scan of a document (XmlDocument::scanDecodedBytes) reports, element by element in
// document order, without the document being built. Names are local names (a prefix dropped),
// texts and attribute values UTF-8 with their references replaced; all valid during the call only
// (but for the values Attribute::inDocument marks).
class XmlEvents {
public:
    // The attributes of an element being started (namespace declarations are not among them).
    class Attributes {
    public:
        struct Attribute {
            QByteArrayView prefix, localName, value;
            // Whether the value is the scanned bytes' own (no reference replaced, no white space
            // changed): then it stays valid for as long as those bytes do, after the call too.
            bool inDocument = false;
        };
        Attributes(const Attribute *list, int count) : m_list(list), m_count(count) {}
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
                if (m_list[i].prefix.isEmpty())
                    visit(m_list[i].localName, i);
            }
        }
        // The value of the attribute at `index` appended to `to`, as appendValue() gives it.
        void appendValueAt(int index, QByteArray &to) const { to.append(m_list[index].value); }
        const Attribute &at(int index) const { return m_list[index]; }

    private:
        const Attribute *find(QByteArrayView name) const;
        const Attribute *m_list;
        int m_count;
    };

    virtual ~XmlEvents() = default;
    // An element starts; false ends the scan here.
    virtual bool start(QByteArrayView localName, const Attributes &attributes) = 0;
    virtual void end() = 0;
    // Text or CDATA inside the current element (one text may come in several pieces).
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
    // Whether the last of these reads on this thread gave none because the document nests
    // elements deeper than libxml2 reads (256 levels): a limit, not damage.
    static bool lastReadWasTooDeep();

    enum class Scan {
        // The events asked to stop; what was read up to there is well formed.
        stopped,
        // The whole document was read and is well formed.
        whole,
        // What the scan does not settle: a DTD or entities it has no values for, a construct it
        // does not read, or damage. Read the document whole instead, which also gives its errors.
        unsupported,
    };
    // Reads bytes as fromDecodedBytes() reads them, reporting each element to `events`
    // instead of building the document, until the events stop it. A scanner of our own (a
    // package's manifest is read at every opening of a book): elements, attributes, text,
    // CDATA, comments and processing instructions, the five predefined entities and character
    // references; anything else is left to libxml2's reading of the whole document.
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
