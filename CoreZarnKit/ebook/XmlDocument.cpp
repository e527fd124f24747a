#include "CoreZarnKit/ebook/XmlDocument.h"

#include "CoreZarnKit/ebook/EbookText.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <limits>
#include <mutex>

namespace czk {

namespace {

// Books are outside input: a document must be well formed (no recovery), its DTD is neither
// loaded nor used to substitute entities, and nothing is fetched from the network.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void silentStructured(void *, xmlErrorPtr) {}
void silentGeneric(void *, const char *, ...) {}

// libxml2's error handlers are per thread; parse failures are answered, not printed.
void prepareThread()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetStructuredErrorFunc(nullptr, &silentStructured);
    xmlSetGenericErrorFunc(nullptr, &silentGeneric);
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

} // namespace

bool XmlNode::isElement() const { return m_node && m_node->type == XML_ELEMENT_NODE; }
bool XmlNode::isText() const { return m_node && (m_node->type == XML_TEXT_NODE || m_node->type == XML_CDATA_SECTION_NODE); }

QString XmlNode::localName() const
{
    if (!m_node || !(m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE))
        return {};
    return fromXml(m_node->name);
}

QString XmlNode::name() const
{
    if (!m_node || !(m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE))
        return {};
    const QString local = fromXml(m_node->name);
    if (m_node->ns && m_node->ns->prefix)
        return fromXml(m_node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

QString XmlNode::stringValue() const
{
    if (!m_node)
        return {};
    xmlChar *content = xmlNodeGetContent(m_node);
    const QString value = fromXml(content);
    xmlFree(content);
    return value;
}

std::optional<QString> XmlNode::attribute(const QString &name) const
{
    return attribute(QByteArrayView(name.toUtf8()));
}

std::optional<QString> XmlNode::attribute(QByteArrayView name) const
{
    if (!isElement())
        return std::nullopt;
    // Compared as the UTF-8 libxml2 keeps names in, without making a string per attribute.
    for (xmlAttr *attr = m_node->properties; attr; attr = attr->next) {
        const QByteArrayView local(reinterpret_cast<const char *>(attr->name));
        bool same = false;
        if (attr->ns && attr->ns->prefix) {
            const QByteArrayView prefix(reinterpret_cast<const char *>(attr->ns->prefix));
            same = name.size() == prefix.size() + 1 + local.size() && name.startsWith(prefix) && name[prefix.size()] == ':'
                && name.endsWith(local);
        } else {
            same = name == local;
        }
        if (!same)
            continue;
        // A value of one piece of text is read where it lies.
        if (attr->children && attr->children->type == XML_TEXT_NODE && !attr->children->next)
            return fromXml(attr->children->content);
        return XmlNode(reinterpret_cast<xmlNode *>(attr)).stringValue();
    }
    return std::nullopt;
}

QList<XmlNode::Attribute> XmlNode::attributes() const
{
    QList<Attribute> result;
    if (!isElement())
        return result;
    for (xmlAttr *attr = m_node->properties; attr; attr = attr->next)
        result.append({fromXml(attr->name), XmlNode(reinterpret_cast<xmlNode *>(attr)).stringValue()});
    return result;
}

QList<XmlNode> XmlNode::children() const
{
    QList<XmlNode> result;
    if (!m_node || m_node->type == XML_ATTRIBUTE_NODE)
        return result;
    for (xmlNode *child = m_node->children; child; child = child->next)
        result.append(XmlNode(child));
    return result;
}

QList<XmlNode> XmlNode::childElements(const QString &name) const
{
    QList<XmlNode> result;
    for (const XmlNode &child : children()) {
        if (child.isElement() && child.localName() == name)
            result.append(child);
    }
    return result;
}

bool XmlNode::isElementNamed(const char *name) const
{
    return isElement() && xmlStrEqual(m_node->name, reinterpret_cast<const xmlChar *>(name));
}

XmlNode XmlNode::parent() const
{
    return m_node ? XmlNode(m_node->parent) : XmlNode();
}

XmlDocument::~XmlDocument()
{
    if (m_xpath)
        xmlXPathFreeContext(m_xpath);
    if (m_doc)
        xmlFreeDoc(m_doc);
}

std::unique_ptr<XmlDocument> XmlDocument::read(const QByteArray &bytes, bool forceUtf8)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    prepareThread();
    const int options = kParseOptions | (forceUtf8 ? XML_PARSE_IGNORE_ENC : 0);
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, forceUtf8 ? "UTF-8" : nullptr, options);
    if (!doc)
        return nullptr;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

std::unique_ptr<XmlDocument> XmlDocument::fromBytes(const QByteArray &bytes) { return read(bytes, false); }

std::unique_ptr<XmlDocument> XmlDocument::fromText(const QString &text) { return read(text.toUtf8(), true); }

std::unique_ptr<XmlDocument> XmlDocument::fromDecodedBytes(const QByteArray &bytes)
{
    if (!EbookText::isWellFormedUtf8(bytes))
        return fromText(EbookText::decodeLatin1(bytes));
    // The byte-order mark is dropped, as decoding drops it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return read(QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3), true);
    return read(bytes, true);
}

namespace {

struct ScanState {
    xmlParserCtxtPtr context = nullptr;
    XmlEvents *events = nullptr;
    XmlDocument::Scan result = XmlDocument::Scan::whole;

    void halt(XmlDocument::Scan why)
    {
        if (result != XmlDocument::Scan::whole)
            return;
        result = why;
        xmlStopParser(context);
    }
};

QByteArrayView view(const xmlChar *text)
{
    return text ? QByteArrayView(reinterpret_cast<const char *>(text)) : QByteArrayView();
}

void scanStart(void *user, const xmlChar *localName, const xmlChar *, const xmlChar *, int, const xmlChar **, int attributeCount,
               int, const xmlChar **attributes)
{
    auto *state = static_cast<ScanState *>(user);
    if (state->result != XmlDocument::Scan::whole)
        return;
    if (!state->events->start(view(localName), XmlEvents::Attributes(attributes, attributeCount)))
        state->halt(XmlDocument::Scan::stopped);
}

void scanEnd(void *user, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *state = static_cast<ScanState *>(user);
    if (state->result == XmlDocument::Scan::whole)
        state->events->end();
}

void scanText(void *user, const xmlChar *text, int length)
{
    auto *state = static_cast<ScanState *>(user);
    if (state->result == XmlDocument::Scan::whole)
        state->events->text(QByteArrayView(reinterpret_cast<const char *>(text), length));
}

void scanReference(void *user, const xmlChar *)
{
    static_cast<ScanState *>(user)->halt(XmlDocument::Scan::unsupported);
}

void scanDoctype(void *user, const xmlChar *, const xmlChar *, const xmlChar *)
{
    static_cast<ScanState *>(user)->halt(XmlDocument::Scan::unsupported);
}

XmlDocument::Scan scanBytes(const QByteArray &bytes, bool forceUtf8, XmlEvents &events)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return XmlDocument::Scan::malformed;
    prepareThread();
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!context)
        return XmlDocument::Scan::malformed;
    xmlCtxtUseOptions(context, kParseOptions | (forceUtf8 ? XML_PARSE_IGNORE_ENC : 0));
    if (forceUtf8)
        xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
    // Only these handlers: nothing is built.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &scanStart;
    handler.endElementNs = &scanEnd;
    handler.characters = &scanText;
    handler.ignorableWhitespace = &scanText;
    handler.cdataBlock = &scanText;
    handler.reference = &scanReference;
    handler.internalSubset = &scanDoctype;
    handler.externalSubset = &scanDoctype;
    *context->sax = handler;
    ScanState state{context, &events};
    context->userData = &state;
    xmlParseDocument(context);
    if (state.result == XmlDocument::Scan::whole && !context->wellFormed)
        state.result = XmlDocument::Scan::malformed;
    xmlFreeParserCtxt(context);
    return state.result;
}

} // namespace

const unsigned char **XmlEvents::Attributes::find(QByteArrayView name) const
{
    for (int i = 0; i < m_count; ++i) {
        const unsigned char **attribute = m_values + size_t(i) * 5;
        const QByteArrayView local = view(attribute[0]);
        if (!name.endsWith(local))
            continue;
        const QByteArrayView prefix = view(attribute[1]);
        if (prefix.isEmpty() ? name.size() == local.size()
                             : name.size() == prefix.size() + 1 + local.size() && name.startsWith(prefix) && name[prefix.size()] == ':')
            return attribute;
    }
    return nullptr;
}

bool XmlEvents::Attributes::appendValue(QByteArrayView name, QByteArray &to) const
{
    const unsigned char **attribute = find(name);
    if (!attribute)
        return false;
    appendValueAt(int((attribute - m_values) / 5), to);
    return true;
}

void XmlEvents::Attributes::appendValueAt(int index, QByteArray &to) const
{
    const unsigned char **attribute = m_values + size_t(index) * 5;
    const QByteArrayView value(reinterpret_cast<const char *>(attribute[3]), attribute[4] - attribute[3]);
    // Without entity substitution the parser hands an ampersand on as "&#38;" (every other
    // reference a document without a DTD may hold is already replaced).
    if (!value.contains('&')) {
        to.append(value);
        return;
    }
    to.append(value.toByteArray().replace("&#38;", "&"));
}

std::optional<QByteArray> XmlEvents::Attributes::value(QByteArrayView name) const
{
    QByteArray value;
    if (!appendValue(name, value))
        return std::nullopt;
    return value;
}

XmlDocument::Scan XmlDocument::scanDecodedBytes(const QByteArray &bytes, XmlEvents &events)
{
    if (!EbookText::isWellFormedUtf8(bytes))
        return scanBytes(EbookText::decodeLatin1(bytes).toUtf8(), true, events);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return scanBytes(QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3), true, events);
    return scanBytes(bytes, true, events);
}

XmlNode XmlDocument::root() const { return XmlNode(xmlDocGetRootElement(m_doc)); }

QList<XmlNode> XmlDocument::nodes(const QString &xpath, XmlNode context) const
{
    QList<XmlNode> result;
    prepareThread();
    if (!m_xpath)
        m_xpath = xmlXPathNewContext(m_doc);
    xmlXPathContextPtr ctx = m_xpath;
    if (!ctx)
        return result;
    ctx->node = context.isNull() ? reinterpret_cast<xmlNodePtr>(m_doc) : context.raw();
    const QByteArray expression = xpath.toUtf8();
    xmlXPathObjectPtr object = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()), ctx);
    if (object && object->type == XPATH_NODESET && object->nodesetval) {
        for (int i = 0; i < object->nodesetval->nodeNr; ++i)
            result.append(XmlNode(object->nodesetval->nodeTab[i]));
    }
    if (object)
        xmlXPathFreeObject(object);
    return result;
}

void XmlDocument::forEachElement(const std::function<void(const XmlNode &)> &visit, XmlNode context) const
{
    xmlNode *top = context.isNull() ? reinterpret_cast<xmlNode *>(m_doc) : context.raw();
    if (!top || top->type == XML_ATTRIBUTE_NODE)
        return;
    // Depth first, children before siblings: document order.
    xmlNode *node = top->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            visit(XmlNode(node));
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next && node != top)
            node = node->parent;
        if (!node || node == top)
            break;
        node = node->next;
    }
}

XmlNode XmlDocument::first(const QString &xpath, XmlNode context) const
{
    const QList<XmlNode> found = nodes(xpath, context);
    return found.isEmpty() ? XmlNode() : found.first();
}

} // namespace czk
