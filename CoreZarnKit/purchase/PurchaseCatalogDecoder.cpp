/*
 * Turns the bytes of a product-list answer into a catalog in two stages: the JSON is first read
 * into plain records, then the records are merged into products. decode parses and guards, build
 * indexes the price details by product id and walks the categories, and makeProduct joins a listed
 * item with its detail. A ShapeError thrown while reading travels up to decode, which turns it
 * into an APIError. The refusal flag is judged after build has succeeded, so a misshapen refusal
 * is reported as a decoding error. Nothing is kept between calls apart from constant statics.
 */
#include "CoreZarnKit/purchase/PurchaseCatalogDecoder.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/purchase/PaymentModels.h"
#include "CoreZarnKit/purchase/ShopJson.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/video/VideoJson.h"

#include <QRegularExpression>


namespace czk {

FlexibleStringList FlexibleStringList::decode(const nlohmann::json &json)
{
    FlexibleStringList list;
    if (json.is_array()) {
        for (const auto &element : json)
            list.values << FlexibleString::decode(element).value;
    } else if (json.is_string()) {
        // get_ref throws on any other JSON type, so it must stay behind the is_string check.
        const QString text = QString::fromStdString(json.get_ref<const std::string &>());
        if (!text.isEmpty())
            list.values << text;
    }
    return list;
}

namespace {

using shopjson::ShapeError;
using shopjson::present;
using shopjson::requireObject;
using shopjson::text;

std::optional<QString> flexibleString(const nlohmann::json &object, const char *key) { return shopjson::flexible<FlexibleString>(object, key); }
std::optional<qint64> flexibleInt(const nlohmann::json &object, const char *key) { return shopjson::flexible<FlexibleInt>(object, key); }
std::optional<bool> flexibleBool(const nlohmann::json &object, const char *key) { return shopjson::flexible<FlexibleBool>(object, key); }

// An icon entry as sent, before makeProduct drops those without a message.
struct RawIcon {
    std::optional<QString> icon;
    std::optional<QString> message;
    std::optional<qint64> highlight;
};

// One entry of a category's "products". Optional fields keep "not sent" apart from "sent empty",
// which the fallbacks in makeProduct depend on.
struct Item {
    QString productId;
    // Lets build skip an entry without a readable id instead of failing the whole document.
    bool hasProductId = false;
    std::optional<QString> productName, productType, priceCNY, priceTip, priceShow, tabLeft, bottomGuide, miniBottomGuide, privText;
    std::optional<QStringList> giftTags;
};

// One value of "price_space2", found through its key, the product id. It holds nothing that names
// its product, so it is of use only together with that key.
struct Detail {
    std::optional<QString> productName, name, desc, priceCNY, priceCNYOrig;
    std::optional<bool> count, to;
    std::optional<qint64> mark1, mark2;
    std::optional<QString> miniBottomGuide, bottomGuide, privText, tabLeft;
    std::optional<qint64> useUserCash;
    std::optional<QString> priceFB;
    std::optional<qint64> onlineStatus;
    std::optional<QString> onlineStatusText;
    std::optional<qint64> isJointPackage;
    std::optional<QString> limitedTimeSale;
    std::optional<bool> nonVIPCan;
    std::optional<QString> coBranded;
    std::optional<QString> buyURL;
    std::optional<QList<RawIcon>> icons;
    std::optional<QString> type;
};

// A missing product_id is not an error here; the item is still read to its end, so that its other
// members get their shape checked too.
Item readItem(const nlohmann::json &json)
{
    requireObject(json, "product");
    Item item;
    if (auto id = flexibleString(json, "product_id")) {
        item.productId = *id;
        item.hasProductId = true;
    }
    item.productName = text(json, "product_name");
    item.productType = text(json, "product_type");
    item.priceCNY = flexibleString(json, "price_cny");
    item.priceTip = text(json, "price_tip");
    item.priceShow = text(json, "price_show");
    item.tabLeft = text(json, "tab_left");
    item.bottomGuide = text(json, "bottom_guide");
    item.miniBottomGuide = text(json, "mini_bottom_guide");
    item.privText = text(json, "priv_text");
    // Tags of an unexpected type become an empty list rather than an error, since
    // FlexibleStringList::decode accepts any JSON value.
    if (const auto *tags = present(json, "gift_tags"))
        item.giftTags = FlexibleStringList::decode(*tags).values;
    return item;
}

Detail readDetail(const nlohmann::json &json)
{
    requireObject(json, "product detail");
    Detail d;
    d.productName = text(json, "product_name");
    d.name = text(json, "name");
    d.desc = text(json, "desc");
    d.priceCNY = flexibleString(json, "price_cny");
    d.priceCNYOrig = flexibleString(json, "price_cny_orig");
    d.count = flexibleBool(json, "count");
    d.to = flexibleBool(json, "to");
    d.mark1 = flexibleInt(json, "mark1");
    d.mark2 = flexibleInt(json, "mark2");
    d.miniBottomGuide = text(json, "mini_bottom_guide");
    d.bottomGuide = text(json, "bottom_guide");
    d.privText = text(json, "priv_text");
    d.tabLeft = text(json, "tab_left");
    d.useUserCash = flexibleInt(json, "use_user_cash");
    d.priceFB = flexibleString(json, "price_fb");
    d.onlineStatus = flexibleInt(json, "online_status");
    d.onlineStatusText = text(json, "online_status_text");
    d.isJointPackage = flexibleInt(json, "is_joint_package");
    d.limitedTimeSale = text(json, "limited_time_sale");
    d.nonVIPCan = flexibleBool(json, "nonvip_can");
    d.coBranded = text(json, "co_branded");
    // The purchase address sits one level down. An "act_info" that is there must be an object,
    // while a missing one just leaves buyURL unset.
    if (const auto *act = present(json, "act_info")) {
        requireObject(*act, "\"act_info\"");
        d.buyURL = text(*act, "buy_url");
    }
    // Keeps "no icons sent" (unset) apart from an empty list, although makeProduct treats both as
    // no icons.
    if (const auto *icons = present(json, "detail_icon")) {
        if (!icons->is_array())
            throw ShapeError("\"detail_icon\" is not an array");
        QList<RawIcon> list;
        for (const auto &entry : *icons) {
            requireObject(entry, "icon entry");
            list << RawIcon{text(entry, "icon"), text(entry, "icon_msg"), flexibleInt(entry, "highlight")};
        }
        d.icons = list;
    }
    d.type = text(json, "type");
    return d;
}

// Blank means empty or made of spaces and tabs alone. A line break counts as content, so "\n" is
// not blank.
bool isBlankText(const QString &t)
{
    for (QChar c : t)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

// The order of the sources is their priority. The pointers are dereferenced unchecked, so none may
// be null; the optionals behind them may be empty. The text is returned as it was, with its outer
// spaces.
std::optional<QString> firstNonBlank(std::initializer_list<const std::optional<QString> *> sources)
{
    for (const auto *s : sources)
        if (*s && !isBlankText(**s))
            return **s;
    return std::nullopt;
}

// The Korrin unit price: the whole text one floating-point number, truncated, at least 1.
std::optional<qint64> korrinPrice(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const std::string s = text->toStdString();
    const auto value = readTextAsNumber(s);
    if (!value)
        return std::nullopt;
    // "12.9" gives 12, while "0.5" truncates to 0 and is turned down, so a price that is set is
    // never below 1.
    const auto whole = truncatedToInt64(*value);
    if (!whole || *whole < 1)
        return std::nullopt;
    return whole;
}

// Merges the two records of a product. Most texts and prices prefer the detail and fall back to
// the item, but the product type prefers the item, and the gift tags, price tip and shown price
// come from the item alone. Check the direction of each field before changing it.
PurchaseProduct makeProduct(const QString &id, PurchaseTab tab, const Item &item, const std::optional<Detail> &detail)
{
    // An all-empty detail stands in for a missing one, so that the lines below need no separate
    // path: each d field is then unset and its fallback or default applies.
    static const Detail none;
    const Detail &d = detail ? *detail : none;
    PurchaseProduct p;
    p.id = id;
    p.tab = tab;
    // Ends at the id when all three names are blank, so the text handed to htmlToPlainText is
    // never blank for the non-empty ids build passes.
    const auto name = firstNonBlank({&d.name, &item.productName, &d.productName});
    p.name = htmlToPlainText(name.value_or(id), false);
    p.desc = d.desc && !isBlankText(*d.desc) ? htmlToPlainText(*d.desc, true) : QString();
    // Falls back on a price that does not parse as well as on a missing one: detail, then item,
    // then a default Money.
    p.priceCNY = parseDecimal(d.priceCNY).value_or(parseDecimal(item.priceCNY).value_or(Money()));
    std::optional<Money> original = parseDecimal(d.priceCNYOrig);
    // Without a usable "price_cny_orig" the old price is taken from the tip text by deleting all
    // but digits and points: "¥1,298.00" becomes "1298.00".
    if (!original && item.priceTip) {
        static const QRegularExpression notNumber(QStringLiteral("[^0-9.]"), QRegularExpression::UseUnicodePropertiesOption);
        QString digits = *item.priceTip;
        digits.remove(notNumber);
        original = parseDecimal(digits);
    }
    // Kept only when strictly higher than the price just set, so p.priceCNY must be filled first.
    // With a price of 198, an original of 298 is kept and one of 198 is dropped.
    if (original && *original > p.priceCNY)
        p.originalPriceCNY = original;
    if (item.priceShow && !isBlankText(*item.priceShow))
        p.priceShow = item.priceShow;
    p.badge = firstNonBlank({&d.tabLeft, &item.tabLeft});
    p.bottomGuideItems = PurchaseCatalogDecoder::guideLines(firstNonBlank({&d.bottomGuide, &item.bottomGuide}));
    // Chosen by presence, not by content as with firstNonBlank: a blank detail text still takes
    // precedence over the item's and leaves the field unset.
    const std::optional<QString> &mini = d.miniBottomGuide ? d.miniBottomGuide : item.miniBottomGuide;
    if (mini) {
        const QString plain = htmlToPlainText(*mini, false);
        // Tested after the markup is gone, because a text made of tags alone is not blank before
        // the conversion.
        if (!isBlankText(plain))
            p.miniBottomGuide = plain;
    }
    if (auto priv = firstNonBlank({&d.privText, &item.privText})) {
        const QString plain = htmlToPlainText(*priv, false);
        if (!isBlankText(plain))
            p.privText = plain;
    }
    p.giftTags = item.giftTags.value_or(QStringList());
    for (const RawIcon &icon : d.icons.value_or(QList<RawIcon>())) {
        if (!icon.message || icon.message->isEmpty())
            continue;
        // Comparing the optional with 1 yields false when "highlight" was not sent; the flag
        // comparisons further down work the same way.
        p.detailIcons << DetailIcon{videojson::parsedAddress(icon.icon), *icon.message, icon.highlight == 1};
    }
    const std::optional<QString> &type = item.productType ? item.productType : d.type;
    // Both a missing type and one that productTypeFromRaw does not know end as unknown, so a new
    // type on the service does not fail the catalog.
    p.productType = type ? productTypeFromRaw(*type).value_or(ProductType::unknown) : ProductType::unknown;
    p.supportsCount = d.count.value_or(false);
    p.supportsGift = d.to.value_or(false);
    // The default is true, unlike the flags around it: a product is closed to non-VIP users only
    // when the answer says so.
    p.nonVIPCanBuy = d.nonVIPCan.value_or(true);
    p.useUserCash = d.useUserCash == 1;
    p.priceKorrin = korrinPrice(d.priceFB);
    p.includesVIP = d.mark1 && *d.mark1 > 0;
    p.includesSpace = d.mark2 && *d.mark2 > 0;
    // A product without a status, or without any detail, gets code 1.
    p.onlineStatus.code = d.onlineStatus.value_or(1);
    if (d.onlineStatusText && !isBlankText(*d.onlineStatusText))
        p.onlineStatus.text = d.onlineStatusText;
    if (d.limitedTimeSale) {
        // "a, b,,c" gives a, b and c: the split drops the empty piece and the trim removes the
        // space before b. A piece of spaces passes the split, hence the second check.
        for (const QString &piece : d.limitedTimeSale->split(u',', Qt::SkipEmptyParts)) {
            const QString trimmed = trimmedWhere(piece, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
            if (!trimmed.isEmpty())
                p.limitedTimeSaleTabs.insert(trimmed);
        }
    }
    p.isJointPackage = d.isJointPackage == 1;
    if (d.coBranded && !isBlankText(*d.coBranded))
        p.coBranded = d.coBranded;
    if (d.buyURL && !isBlankText(*d.buyURL))
        p.externalBuyURL = videojson::parsedAddress(d.buyURL);
    return p;
}

// Reads everything before it assembles anything. Details come first because each product looks its
// own up by id, and the categories are read whole so that a shape error also surfaces in one that
// is later skipped.
PurchaseCatalog build(const nlohmann::json &json, const QDateTime &fetchedAt)
{
    QMap<QString, Detail> details;
    if (const auto *space = present(json, "price_space2")) {
        requireObject(*space, "\"price_space2\"");
        for (auto it = space->begin(); it != space->end(); ++it) {
            // A null detail counts as none, and the product is then built from its item alone.
            if (it->is_null())
                continue;
            details.insert(QString::fromStdString(it.key()), readDetail(*it));
        }
    }
    struct Category {
        std::optional<QString> key;
        QList<Item> items;
    };
    QList<Category> categories;
    if (const auto *data = present(json, "data")) {
        if (!data->is_array())
            throw ShapeError("\"data\" is not an array");
        for (const auto &entry : *data) {
            requireObject(entry, "category");
            Category category{text(entry, "key"), {}};
            if (const auto *products = present(entry, "products")) {
                if (!products->is_array())
                    throw ShapeError("\"products\" is not an array");
                for (const auto &product : *products)
                    category.items << readItem(product);
            }
            categories << category;
        }
    }
    PurchaseCatalog catalog;
    catalog.fetchedAt = fetchedAt;
    for (const Category &category : categories) {
        // A category with no key or an unknown one is left out with all its products, so a new tab
        // on the service does not break the decoding.
        const auto tab = category.key ? purchaseTabFromRaw(*category.key) : std::nullopt;
        if (!tab)
            continue;
        for (const Item &item : category.items) {
            if (!item.hasProductId || item.productId.isEmpty())
                continue;
            auto detail = details.constFind(item.productId);
            PurchaseProduct product = makeProduct(item.productId, *tab, item,
                                                  detail == details.constEnd() ? std::nullopt : std::optional(*detail));
            // The first Korrin product goes to its own slot and later ones are dropped. None
            // reaches byTab, so code that walks the tabs will not meet it.
            if (product.isKorrinProduct()) {
                if (!catalog.korrinProduct)
                    catalog.korrinProduct = std::move(product);
                continue;
            }
            // Appending keeps the order of the answer, also when two categories map to the same
            // tab.
            catalog.byTab[*tab].append(std::move(product));
        }
    }
    return catalog;
}

} // namespace

namespace PurchaseCatalogDecoder {

PurchaseCatalog decode(const QByteArray &body, const QDateTime &fetchedAt)
{
    // With exceptions switched off, bad JSON comes back as a discarded value, which must be tested
    // before any other use. The explicit end pointer bounds the read by the body's size.
    const nlohmann::json json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    bool state = false;
    PurchaseCatalog catalog;
    try {
        if (json.is_discarded())
            throw ShapeError("the answer is not JSON");
        requireObject(json, "the answer");
        // A missing "state" counts as a refusal.
        state = flexibleBool(json, "state").value_or(false);
        // The whole document must read, refusal or not.
        catalog = build(json, fetchedAt);
    } catch (const ShapeError &e) {
        throw APIError::decoding(QStringLiteral("product_list 解析失败：") + QString::fromUtf8(e.what()));
    } catch (const nlohmann::json::exception &e) {
        throw APIError::decoding(QStringLiteral("product_list 解析失败：") + QString::fromUtf8(e.what()));
    }
    if (!state) {
        // The refusal's code and message are read from the raw body again, since build extracts
        // neither.
        APIEnvelope<EmptyData> envelope;
        try {
            envelope = APIEnvelope<EmptyData>::decode(body);
        } catch (const EnvelopeDecodingError &) {
            throw APIError::server(0, QStringLiteral("product_list 返回失败"));
        }
        throw APIError::businessFailure(envelope.code, envelope.message);
    }
    return catalog;
}

// "A<br> &nbsp;B<b>C</b>" becomes "A" and "BC": the break becomes a newline, the text is split
// there, and the tags are deleted from each piece.
QStringList guideLines(const std::optional<QString> &html)
{
    if (!html)
        return {};
    static const QRegularExpression breakRun(QStringLiteral("<br\\s*/?>(?:\\s|&nbsp;)*"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression collapsed(QStringLiteral("\\s*\\n\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = *html;
    // Takes in the white space and &nbsp; after a break, so "<br>" followed by a newline splits
    // once, not twice. Newlines already in the text split it too.
    text.replace(breakRun, QStringLiteral("\n"));
    QStringList lines;
    for (QString piece : text.split(u'\n')) {
        piece.replace(br, QStringLiteral(" "));
        piece.replace(tag, QString());
        piece.replace(collapsed, QStringLiteral(" "));
        // Entities are decoded after the tags are removed; the other way round, "&lt;5GB&gt;"
        // would turn into a tag and vanish.
        piece = replacedHtmlEntities(piece).trimmed();
        // Drops the empty pieces that doubled breaks leave behind.
        if (!isBlankText(piece))
            lines << piece;
    }
    return lines;
}

} // namespace PurchaseCatalogDecoder

} // namespace czk
