#include "CoreZarnKit/ebook/XmlDocument.h"

#include "CoreZarnKit/support/EbookText.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    return text ? EbookText::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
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

namespace {
thread_local bool t_lastReadTooDeep = false;
}

bool XmlDocument::lastReadWasTooDeep() { return t_lastReadTooDeep; }

std::unique_ptr<XmlDocument> XmlDocument::read(const QByteArray &bytes, bool forceUtf8)
{
    t_lastReadTooDeep = false;
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    prepareThread();
    const int options = kParseOptions | (forceUtf8 ? XML_PARSE_IGNORE_ENC : 0);
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, forceUtf8 ? "UTF-8" : nullptr, options);
    if (!doc) {
        // libxml2 names its depth limit only in the message of an internal error.
        const xmlError *error = xmlGetLastError();
        t_lastReadTooDeep = error && error->code == XML_ERR_INTERNAL_ERROR && error->message
            && std::strstr(error->message, "Excessive depth");
        return nullptr;
    }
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

// The scan of XmlDocument::scanDecodedBytes over well-formed UTF-8: the XML 1.0 and namespace
// rules that libxml2 holds a document to, for what a package document holds. Whatever it does
// not read (a DTD, an entity other than the five predefined ones, a name beyond ASCII, nesting
// deeper than libxml2 allows) or finds damaged ends the scan as `unsupported`, so that the
// document is read whole and libxml2 settles it.
class Scanner {
public:
    using Scan = XmlDocument::Scan;

    Scanner(QByteArrayView bytes, XmlEvents &events, bool sourceLasts)
        : m_p(bytes.data()), m_end(bytes.data() + bytes.size()), m_events(events), m_sourceLasts(sourceLasts)
    {
        m_open.reserve(32);
        m_attributes.reserve(16);
        m_made.reserve(16);
    }

    Scan run()
    {
        if (!declaration())
            return Scan::unsupported;
        bool rootSeen = false;
        while (m_p < m_end) {
            if (*m_p != '<') {
                if (m_open.empty()) {
                    // Outside the root only white space.
                    if (!isSpace(*m_p))
                        return Scan::unsupported;
                    ++m_p;
                    continue;
                }
                if (!text())
                    return Scan::unsupported;
                continue;
            }
            const char next = m_p + 1 < m_end ? m_p[1] : '\0';
            bool ok = true;
            if (next == '/') {
                ok = endTag();
            } else if (next == '!' && lookingAt("<!--")) {
                ok = comment();
            } else if (next == '!' && lookingAt("<![CDATA[")) {
                ok = !m_open.empty() && cdata();
            } else if (next == '?') {
                ok = instruction();
            } else if (next == '!') {
                ok = false; // a DTD, or damage
            } else {
                if (m_open.empty() && rootSeen)
                    return Scan::unsupported; // a second root
                rootSeen = true;
                switch (startTag()) {
                case Step::go:
                    break;
                case Step::stop:
                    return Scan::stopped;
                case Step::fail:
                    return Scan::unsupported;
                }
            }
            if (!ok)
                return Scan::unsupported;
        }
        return rootSeen && m_open.empty() ? Scan::whole : Scan::unsupported;
    }

private:
    enum class Step { go, stop, fail };
    // Below the 256 open elements libxml2 allows; names longer than this are not read.
    static constexpr size_t kMaxDepth = 200;
    static constexpr qsizetype kMaxName = 1000;

    // What each byte is to the scan, looked up rather than compared (a package of a thousand
    // chapters is some hundred kilobytes of names and values).
    enum : unsigned char {
        kSpace = 1,
        kNameStart = 2,
        kNameChar = 4,
        // Ends a run of an attribute value: a quote, '&', '<', white space, a control character,
        // the first byte of U+FFFE / U+FFFF.
        kValueStop = 8,
        // Ends a run of text: '<', '&', '\r', ']', a control character, that first byte.
        kTextStop = 16,
        kColon = 32,
    };
    static constexpr std::array<unsigned char, 256> kClasses = [] {
        std::array<unsigned char, 256> classes{};
        for (int c = 0; c < 0x20; ++c)
            classes[size_t(c)] = kValueStop | kTextStop;
        for (const char c : {' ', '\t', '\n', '\r'})
            classes[size_t(c)] = kSpace | kValueStop;
        classes[size_t('\r')] |= kTextStop;
        for (int c = 'a'; c <= 'z'; ++c)
            classes[size_t(c)] = kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c)
            classes[size_t(c)] = kNameStart | kNameChar;
        classes[size_t('_')] = kNameStart | kNameChar;
        classes[size_t(':')] = kNameStart | kNameChar | kColon;
        for (int c = '0'; c <= '9'; ++c)
            classes[size_t(c)] = kNameChar;
        for (const char c : {'-', '.'})
            classes[size_t(c)] = kNameChar;
        for (const char c : {'"', '\''})
            classes[size_t(c)] = kValueStop;
        classes[size_t('&')] = kValueStop | kTextStop;
        classes[size_t('<')] = kValueStop | kTextStop;
        classes[size_t(']')] = kTextStop;
        classes[0xEF] = kValueStop | kTextStop;
        return classes;
    }();
    static bool is(char c, unsigned char kind) { return kClasses[static_cast<unsigned char>(c)] & kind; }
    static bool isSpace(char c) { return is(c, kSpace); }
    static bool isNameStart(char c) { return is(c, kNameStart); }
    static bool isNameChar(char c) { return is(c, kNameChar); }

    // Of eight bytes, those that may end a run of a value: any not ASCII from '(' up, and '<'
    // (names, paths and media types mostly have none, eight bytes at a time). Each such byte's
    // high bit is set; the lowest set is the first such byte (a borrow only marks bytes above).
    static quint64 unplainBytes(const char *p)
    {
        constexpr quint64 kOnes = 0x0101010101010101ull;
        constexpr quint64 kHighs = 0x8080808080808080ull;
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        word = qFromLittleEndian(word);
        const quint64 below = (word - kOnes * '(') & ~word & kHighs;
        const quint64 notLess = word ^ (kOnes * '<');
        const quint64 less = (notLess - kOnes) & ~notLess & kHighs;
        return (word & kHighs) | below | less;
    }
    // The first byte from `p` that ends a run of a value, or `end`.
    static const char *valueRunEnd(const char *p, const char *end)
    {
        for (;;) {
            while (end - p >= 8) {
                if (const quint64 marks = unplainBytes(p)) {
                    p += qCountTrailingZeroBits(marks) / 8;
                    break;
                }
                p += 8;
            }
            if (p >= end || is(*p, kValueStop))
                return p;
            ++p;
        }
    }

    // Whether the bytes at the scan's place start with a literal.
    template<size_t N>
    bool lookingAt(const char (&literal)[N]) const
    {
        return size_t(m_end - m_p) >= N - 1 && std::memcmp(m_p, literal, N - 1) == 0;
    }

    // A character that may not stand in a document: a control character other than tab and
    // the line ends, or U+FFFE / U+FFFF (the UTF-8 is already known to be well formed).
    bool forbiddenAt(const char *p) const
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20)
            return c != '\t' && c != '\n' && c != '\r';
        return c == 0xEF && m_end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF
            && (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF);
    }

    // (The scans of runs go by a pointer of their own: m_p, written through at each byte,
    // could be any byte read.)
    bool skipSpace()
    {
        const char *p = m_p;
        while (p < m_end && isSpace(*p))
            ++p;
        const bool skipped = p != m_p;
        m_p = p;
        return skipped;
    }

    template<size_t N>
    bool take(const char (&literal)[N])
    {
        if (!lookingAt(literal))
            return false;
        m_p += N - 1;
        return true;
    }
    bool take(char c)
    {
        if (m_p >= m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // An ASCII name: empty when there is none (or it is one this scan does not read).
    QByteArrayView name()
    {
        const char *from = m_p;
        if (m_p >= m_end || !isNameStart(*m_p))
            return {};
        unsigned char seen = 0;
        const char *p = m_p;
        for (unsigned char kind; p < m_end && ((kind = kClasses[static_cast<unsigned char>(*p)]) & kNameChar); ++p)
            seen |= kind;
        m_p = p;
        m_nameHasColon = seen & kColon;
        if (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x80)
            return {};
        const QByteArrayView found(from, m_p - from);
        return found.size() > kMaxName ? QByteArrayView() : found;
    }

    // The name just read split at its colon; false for a name the namespace rules refuse.
    Q_ALWAYS_INLINE bool split(QByteArrayView qname, QByteArrayView &prefix, QByteArrayView &local) const
    {
        if (Q_LIKELY(!m_nameHasColon)) {
            prefix = {};
            local = qname;
            return true;
        }
        return splitAtColon(qname, prefix, local);
    }
    static bool splitAtColon(QByteArrayView qname, QByteArrayView &prefix, QByteArrayView &local)
    {
        const auto *colon = static_cast<const char *>(std::memchr(qname.data(), ':', size_t(qname.size())));
        prefix = qname.first(colon - qname.data());
        local = qname.sliced(colon - qname.data() + 1);
        return !prefix.isEmpty() && !local.isEmpty() && !std::memchr(local.data(), ':', size_t(local.size())) && isNameStart(local.front());
    }

    // `<?xml version="1.x" encoding="…" standalone="…"?>`, only at the very start.
    bool declaration()
    {
        const QByteArrayView rest(m_p, m_end - m_p);
        if (!rest.startsWith("<?xml") || rest.size() < 6 || !isSpace(rest[5]))
            return true;
        m_p += 5;
        const auto pseudo = [&](QByteArrayView key, bool required, const auto &valid) {
            const char *before = m_p;
            if (!skipSpace() || !QByteArrayView(m_p, m_end - m_p).startsWith(key)) {
                m_p = before;
                return !required;
            }
            m_p += key.size();
            skipSpace();
            if (!take('='))
                return false;
            skipSpace();
            if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
                return false;
            const char quote = *m_p++;
            const char *start = m_p;
            while (m_p < m_end && *m_p != quote)
                ++m_p;
            if (m_p >= m_end)
                return false;
            const QByteArrayView value(start, m_p - start);
            ++m_p;
            return valid(value);
        };
        const auto version = [](QByteArrayView v) {
            return v.size() >= 3 && v.startsWith("1.") && std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        const auto encoding = [](QByteArrayView v) {
            return !v.isEmpty() && ((v[0] >= 'a' && v[0] <= 'z') || (v[0] >= 'A' && v[0] <= 'Z'))
                && std::all_of(v.begin(), v.end(), [](char c) { return isNameChar(c) && c != ':'; });
        };
        const auto standalone = [](QByteArrayView v) { return v == "yes" || v == "no"; };
        if (!pseudo("version", true, version) || !pseudo("encoding", false, encoding) || !pseudo("standalone", false, standalone))
            return false;
        skipSpace();
        return take("?>");
    }

    bool comment()
    {
        m_p += 4;
        for (const char *p = m_p; p + 1 < m_end; ++p) {
            if (forbiddenAt(p))
                return false;
            if (p[0] == '-' && p[1] == '-') {
                if (p + 2 >= m_end || p[2] != '>')
                    return false; // "--" inside a comment
                m_p = p + 3;
                return true;
            }
        }
        return false;
    }

    bool instruction()
    {
        m_p += 2;
        const QByteArrayView target = name();
        if (target.isEmpty() || target.contains(':') || (target.size() == 3 && qstrnicmp(target.data(), 3, "xml", 3) == 0))
            return false;
        if (take("?>"))
            return true;
        if (!skipSpace())
            return false;
        for (const char *p = m_p; p + 1 < m_end; ++p) {
            if (forbiddenAt(p))
                return false;
            if (p[0] == '?' && p[1] == '>') {
                m_p = p + 2;
                return true;
            }
        }
        return false;
    }

    bool cdata()
    {
        m_p += 9;
        const char *start = m_p;
        for (const char *p = start; p + 2 < m_end; ++p) {
            if (forbiddenAt(p))
                return false;
            if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
                m_p = p + 3;
                const QByteArrayView section(start, p - start);
                if (!section.contains('\r')) {
                    emitText(section);
                    return true;
                }
                // Line ends are "\n" here too.
                m_scratch.clear();
                for (qsizetype i = 0; i < section.size(); ++i) {
                    if (section[i] != '\r')
                        m_scratch.push_back(section[i]);
                    else if (i + 1 >= section.size() || section[i + 1] != '\n')
                        m_scratch.push_back('\n');
                }
                emitText(QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size())));
                return true;
            }
        }
        return false;
    }

    // A reference after its '&' appended to `to`: one of the five predefined entities or a
    // character reference to a character a document may hold.
    bool reference(std::string &to)
    {
        ++m_p;
        static constexpr std::pair<QByteArrayView, char> kPredefined[] = {
            {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
        const QByteArrayView rest(m_p, std::min<qsizetype>(m_end - m_p, 5));
        for (const auto &[entity, character] : kPredefined) {
            if (rest.startsWith(entity)) {
                m_p += entity.size();
                to.push_back(character);
                return true;
            }
        }
        if (!take('#'))
            return false;
        const bool hex = take('x');
        char32_t code = 0;
        const char *digits = m_p;
        for (; m_p < m_end && *m_p != ';'; ++m_p) {
            const char c = *m_p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            code = code * (hex ? 16 : 10) + char32_t(digit);
            if (code > 0x10FFFF)
                return false;
        }
        if (m_p == digits || m_p >= m_end)
            return false;
        ++m_p;
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
            || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            return false;
        if (code < 0x80) {
            to.push_back(char(code));
        } else if (code < 0x800) {
            to.push_back(char(0xC0 | (code >> 6)));
            to.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            to.push_back(char(0xE0 | (code >> 12)));
            to.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            to.push_back(char(0x80 | (code & 0x3F)));
        } else {
            to.push_back(char(0xF0 | (code >> 18)));
            to.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            to.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            to.push_back(char(0x80 | (code & 0x3F)));
        }
        return true;
    }

    void emitText(QByteArrayView utf8)
    {
        if (!utf8.isEmpty())
            m_events.text(utf8);
    }

    // Character data up to the next '<': line ends made "\n", references replaced.
    bool text()
    {
        const char *run = m_p;
        m_scratch.clear();
        bool changed = false;
        while (m_p < m_end && *m_p != '<') {
            // The plain bytes up to the next that may end the run.
            const char *p = m_p;
            while (p < m_end && !is(*p, kTextStop))
                ++p;
            m_p = p;
            if (p >= m_end || *p == '<')
                break;
            const char c = *m_p;
            if (forbiddenAt(m_p))
                return false;
            if (c == ']') {
                if (lookingAt("]]>"))
                    return false;
                ++m_p;
                continue;
            }
            if (c == static_cast<char>(0xEF)) {
                ++m_p;
                continue;
            }
            m_scratch.append(run, size_t(m_p - run));
            changed = true;
            if (c == '\r') {
                m_scratch.push_back('\n');
                ++m_p;
                if (m_p < m_end && *m_p == '\n')
                    ++m_p;
            } else if (!reference(m_scratch)) {
                return false;
            }
            run = m_p;
        }
        if (changed) {
            m_scratch.append(run, size_t(m_p - run));
            emitText(QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size())));
        } else {
            emitText(QByteArrayView(run, m_p - run));
        }
        return true;
    }

    bool endTag()
    {
        m_p += 2;
        const QByteArrayView qname = name();
        if (qname.isEmpty() || m_open.empty() || m_open.back() != qname)
            return false;
        skipSpace();
        if (!take('>'))
            return false;
        m_open.pop_back();
        unbindDeclaredAt(m_open.size());
        m_events.end();
        return true;
    }

    // An attribute value after its opening quote: white space made spaces (a "\r\n" one
    // space), references replaced. A value that needs none of that is a view of the document's
    // own bytes; one that does is made at the end of m_values, from `made`.
    bool attributeValue(char quote, QByteArrayView &value, std::optional<size_t> &made)
    {
        made.reset();
        const char *run = m_p;
        for (m_p = valueRunEnd(m_p, m_end);; m_p = valueRunEnd(m_p, m_end)) {
            if (m_p >= m_end || *m_p == '<' || forbiddenAt(m_p))
                return false;
            const char c = *m_p;
            if (c == quote) {
                if (made) {
                    m_values.append(run, size_t(m_p - run));
                    value = QByteArrayView(m_values.data() + *made, qsizetype(m_values.size() - *made));
                } else {
                    value = QByteArrayView(run, m_p - run);
                }
                ++m_p;
                return true;
            }
            // As written: the other quote, a space, the first byte of a character from U+F000.
            if (c == '"' || c == '\'' || c == ' ' || c == static_cast<char>(0xEF)) {
                ++m_p;
                continue;
            }
            if (!made)
                made = m_values.size();
            m_values.append(run, size_t(m_p - run));
            if (c == '&') {
                if (!reference(m_values))
                    return false;
            } else {
                m_values.push_back(' ');
                ++m_p;
                if (c == '\r' && m_p < m_end && *m_p == '\n')
                    ++m_p;
            }
            run = m_p;
        }
    }

    static bool sameName(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }
    static bool isXmlns(QByteArrayView name) { return name.size() == 5 && std::memcmp(name.data(), "xmlns", 5) == 0; }
    // `xmlns` or `xmlns:…`: a namespace declaration.
    static bool isDeclaration(const XmlEvents::Attributes::Attribute &attribute)
    {
        return attribute.prefix.isEmpty() ? isXmlns(attribute.localName) : isXmlns(attribute.prefix);
    }

    Step startTag()
    {
        ++m_p;
        const QByteArrayView qname = name();
        QByteArrayView prefix, local;
        if (qname.isEmpty() || !split(qname, prefix, local) || isXmlns(prefix) || m_open.size() >= kMaxDepth)
            return Step::fail;
        m_attributes.clear();
        m_values.clear();
        m_made.clear();
        bool anyDeclaration = false;
        bool selfClosing = false;
        for (;;) {
            const bool spaced = skipSpace();
            if (take('>'))
                break;
            if (take("/>")) {
                selfClosing = true;
                break;
            }
            if (!spaced)
                return Step::fail;
            XmlEvents::Attributes::Attribute attribute;
            const QByteArrayView attributeName = name();
            if (attributeName.isEmpty() || !split(attributeName, attribute.prefix, attribute.localName))
                return Step::fail;
            skipSpace();
            if (!take('='))
                return Step::fail;
            skipSpace();
            if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
                return Step::fail;
            const char quote = *m_p++;
            std::optional<size_t> made;
            if (!attributeValue(quote, attribute.value, made))
                return Step::fail;
            for (const auto &earlier : m_attributes) {
                // The same name twice; or one local name under two prefixes, which may name one
                // namespace.
                if (sameName(earlier.localName, attribute.localName) && earlier.prefix.isEmpty() == attribute.prefix.isEmpty())
                    return Step::fail;
            }
            attribute.inDocument = m_sourceLasts && !made;
            if (made)
                m_made.push_back({m_attributes.size(), *made});
            anyDeclaration = anyDeclaration || isDeclaration(attribute);
            m_attributes.push_back(attribute);
        }
        // Made values are found in m_values, now that it holds them all.
        for (const auto &[index, start] : m_made)
            m_attributes[index].value = QByteArrayView(m_values.data() + start, m_attributes[index].value.size());
        // Namespace declarations are not attributes; the prefixes they declare hold for this
        // element and what it holds.
        const size_t depth = m_open.size();
        if (anyDeclaration) {
            for (const auto &attribute : m_attributes) {
                if (!attribute.prefix.isEmpty() && isXmlns(attribute.prefix)) {
                    if (attribute.value.isEmpty())
                        return Step::fail; // an undeclaration, which namespaces 1.0 refuse
                    m_bound.push_back({attribute.localName, depth});
                }
            }
            m_attributes.erase(std::remove_if(m_attributes.begin(), m_attributes.end(), isDeclaration), m_attributes.end());
        }
        // A prefix nothing declares is a namespace error that libxml2 reads past in its own way
        // (the whole name kept as the local name): such a document is left to libxml2.
        bool unbound = !isBound(prefix);
        for (const auto &attribute : m_attributes)
            unbound = unbound || !isBound(attribute.prefix);
        if (unbound) {
            unbindDeclaredAt(depth);
            return Step::fail;
        }
        if (!m_events.start(local, XmlEvents::Attributes(m_attributes.data(), int(m_attributes.size()))))
            return Step::stop;
        if (selfClosing) {
            unbindDeclaredAt(depth);
            m_events.end();
        } else {
            m_open.push_back(qname);
        }
        return Step::go;
    }

    // No prefix, the predefined "xml", or one declared by an open element (or the one at hand).
    bool isBound(QByteArrayView prefix) const
    {
        if (prefix.isEmpty() || (prefix.size() == 3 && std::memcmp(prefix.data(), "xml", 3) == 0))
            return true;
        return std::any_of(m_bound.rbegin(), m_bound.rend(), [&](const auto &bound) { return sameName(bound.first, prefix); });
    }
    // Drops the prefixes the element at this depth declared, as it closes.
    void unbindDeclaredAt(size_t depth)
    {
        while (!m_bound.empty() && m_bound.back().second >= depth)
            m_bound.pop_back();
    }

    const char *m_p;
    const char *const m_end;
    XmlEvents &m_events;
    // Whether the bytes scanned are the caller's, which outlive the scan.
    const bool m_sourceLasts;
    // Whether the name last read holds a colon.
    bool m_nameHasColon = false;
    std::vector<QByteArrayView> m_open;
    // Declared namespace prefixes and the depth of the element that declared each.
    std::vector<std::pair<QByteArrayView, size_t>> m_bound;
    std::vector<XmlEvents::Attributes::Attribute> m_attributes;
    // The element's attributes whose values were made, and where in m_values they start.
    std::vector<std::pair<size_t, size_t>> m_made;
    // Kept between elements, so that their room is made once.
    std::string m_values;
    std::string m_scratch;
};

} // namespace

XmlDocument::Scan XmlDocument::scanDecodedBytes(const QByteArray &bytes, XmlEvents &events)
{
    if (bytes.isEmpty())
        return Scan::unsupported;
    if (!EbookText::isWellFormedUtf8(bytes)) {
        const QByteArray utf8 = EbookText::decodeLatin1(bytes).toUtf8();
        return Scanner(utf8, events, false).run();
    }
    // The byte-order mark is dropped, as decoding drops it.
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return Scanner(QByteArrayView(bytes).sliced(bom), events, true).run();
}

const XmlEvents::Attributes::Attribute *XmlEvents::Attributes::find(QByteArrayView name) const
{
    for (int i = 0; i < m_count; ++i) {
        const Attribute &attribute = m_list[i];
        if (!name.endsWith(attribute.localName))
            continue;
        if (attribute.prefix.isEmpty() ? name.size() == attribute.localName.size()
                                       : name.size() == attribute.prefix.size() + 1 + attribute.localName.size()
                    && name.startsWith(attribute.prefix) && name[attribute.prefix.size()] == ':')
            return &attribute;
    }
    return nullptr;
}

bool XmlEvents::Attributes::appendValue(QByteArrayView name, QByteArray &to) const
{
    const Attribute *attribute = find(name);
    if (!attribute)
        return false;
    to.append(attribute->value);
    return true;
}

std::optional<QByteArray> XmlEvents::Attributes::value(QByteArrayView name) const
{
    QByteArray value;
    if (!appendValue(name, value))
        return std::nullopt;
    return value;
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
