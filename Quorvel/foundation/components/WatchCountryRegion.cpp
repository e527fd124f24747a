/*
 * Supplies the countries and regions with their calling codes, and builds a flag emoji for a row
 * from its two-letter code. One table, built on first use, is the source of it all: the short list
 * of common entries is cut from its beginning, so the order of the rows carries meaning. The flag
 * is not stored but worked out on each call, from the row's own code or from the code that
 * replaces it for the flag alone.
 */
#include "Quorvel/foundation/components/WatchCountryRegion.h"

namespace quorvel {

namespace {

// From a letter A-Z to its regional-indicator symbol.
constexpr char32_t kRegionalIndicatorOffset = 127397;

} // namespace

// Unicode has no single character for a country's flag. It is written as two regional-indicator
// symbols, one for each letter of the code, which fonts with flag support draw as one picture;
// elsewhere the two letters may appear instead. The method therefore shifts each letter by a fixed
// distance and joins the results in the same order. "CN" becomes U+1F1E8 followed by U+1F1F3. The
// row itself is not changed, and an empty code gives an empty text.
QString WatchCountryRegion::flag() const
{
    // Counted in QChars the result is longer than the code: a regional indicator lies above U+FFFF
    // and takes two UTF-16 units, so the flag for a two-letter code has size 4. Cutting it by
    // QChar index could split a symbol in half.
    QString result;
    // The flag code wins over iso2 when it is set, and iso2 itself stays as it is for other uses.
    // The row with iso2 "TW" carries the flag code "CN", so its flag is built from "CN"; a row
    // with std::nullopt there uses its iso2. Upper case is needed because the offset fits A-Z
    // only: "a" is 97 and would land on 127494, past the last indicator at 127487. toUcs4 yields
    // whole code points, so the sum below is never made on half of a surrogate pair.
    for (const char32_t scalar : flagIso2.value_or(iso2).toUpper().toUcs4()) {
        // The letters and the indicators both run in alphabetical order without gaps, so one
        // addition serves all 26. "A" is 65 and gives 127462, which is U+1F1E6, the first
        // indicator; "Z" is 90 and gives 127487, which is U+1F1FF, the last. The sum cannot wrap,
        // since even the highest code point plus the offset is far below the limit of 32 bits.
        const char32_t shifted = scalar + kRegionalIndicatorOffset;
        // Values above U+10FFFF and those from U+D800 to U+DFFF are not Unicode scalar values and
        // cannot stand as characters of their own, so a question mark takes their place and the
        // loop goes on with the next one. With the offset added, the upper limit is passed by code
        // points above 986714. The test checks for a valid character, not for a regional
        // indicator: that the result is a flag rests on the code being made of the letters A-Z.
        if (shifted > 0x10FFFF || (shifted >= 0xD800 && shifted <= 0xDFFF))
            result += QLatin1Char('?');
        else
            result += QString::fromUcs4(&shifted, 1);
    }
    // Holds one symbol or question mark for each code point of the chosen code, in its order. The
    // order matters, because the same two indicators swapped spell another code: "CH" is
    // Switzerland, "HC" is not.
    return result;
}

// The short list is a slice of the full table, so its entries need no second copy in the source
// and cannot drift from it. At present it holds the rows for CN, HK, MO, TW, US, JP, KR and SG, in
// that order. They remain part of all() as well, so showing both lists one after the other shows
// these eight twice.
const QList<WatchCountryRegion> &WatchCountryRegion::common()
{
    // Position alone makes a row common. A row inserted among the first eight pushes the eighth
    // out of this list, and moving one of them further down drops it and lets the ninth, now "IN",
    // move in. To change how many there are, change the 8; mid returns fewer rows, without
    // failing, if the table is shorter than that. The call to all() builds the full table first if
    // nothing has used it yet.
    static const QList<WatchCountryRegion> rows = all().mid(0, 8);
    // The reference points to a static list, so it stays good after the call and repeated calls
    // give the same object. The slice is taken once and not refreshed.
    return rows;
}

// Building the table inside the function, not at namespace scope, lets other static initialisers
// call it without depending on the order in which source files are initialised. The language also
// makes sure that it is built only once, even when two threads make the first call together.
// Callers get a const reference to the one list and need not copy it.
const QList<WatchCountryRegion> &WatchCountryRegion::all()
{
    // Values are matched by position: name, two-letter code, calling code with its plus sign,
    // continent, and the optional code for the flag. The first four are all strings, so two of
    // them swapped would still compile. After the eight common rows, the rest stand in blocks by
    // continent: Asia, Europe, the Americas, Africa, Oceania. The two-letter code is different in
    // every row and can identify one. The calling code cannot: "+1" stands for US, CA, DO, JM, TT
    // and PR, and "+7" for both KZ and RU.
    static const QList<WatchCountryRegion> rows{
        {QStringLiteral("中国大陆"), QStringLiteral("CN"), QStringLiteral("+86"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("中国香港"), QStringLiteral("HK"), QStringLiteral("+852"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("中国澳门"), QStringLiteral("MO"), QStringLiteral("+853"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("中国台湾"), QStringLiteral("TW"), QStringLiteral("+886"), QStringLiteral("亚洲"), QStringLiteral("CN")},
        {QStringLiteral("美国"), QStringLiteral("US"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("日本"), QStringLiteral("JP"), QStringLiteral("+81"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("韩国"), QStringLiteral("KR"), QStringLiteral("+82"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("新加坡"), QStringLiteral("SG"), QStringLiteral("+65"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("印度"), QStringLiteral("IN"), QStringLiteral("+91"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("印度尼西亚"), QStringLiteral("ID"), QStringLiteral("+62"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("泰国"), QStringLiteral("TH"), QStringLiteral("+66"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("越南"), QStringLiteral("VN"), QStringLiteral("+84"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("马来西亚"), QStringLiteral("MY"), QStringLiteral("+60"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("菲律宾"), QStringLiteral("PH"), QStringLiteral("+63"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("缅甸"), QStringLiteral("MM"), QStringLiteral("+95"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("柬埔寨"), QStringLiteral("KH"), QStringLiteral("+855"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("老挝"), QStringLiteral("LA"), QStringLiteral("+856"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("文莱"), QStringLiteral("BN"), QStringLiteral("+673"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("东帝汶"), QStringLiteral("TL"), QStringLiteral("+670"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("蒙古"), QStringLiteral("MN"), QStringLiteral("+976"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("朝鲜"), QStringLiteral("KP"), QStringLiteral("+850"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("尼泊尔"), QStringLiteral("NP"), QStringLiteral("+977"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("不丹"), QStringLiteral("BT"), QStringLiteral("+975"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("孟加拉国"), QStringLiteral("BD"), QStringLiteral("+880"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("斯里兰卡"), QStringLiteral("LK"), QStringLiteral("+94"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("马尔代夫"), QStringLiteral("MV"), QStringLiteral("+960"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("巴基斯坦"), QStringLiteral("PK"), QStringLiteral("+92"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("阿富汗"), QStringLiteral("AF"), QStringLiteral("+93"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("哈萨克斯坦"), QStringLiteral("KZ"), QStringLiteral("+7"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("乌兹别克斯坦"), QStringLiteral("UZ"), QStringLiteral("+998"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("土库曼斯坦"), QStringLiteral("TM"), QStringLiteral("+993"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("塔吉克斯坦"), QStringLiteral("TJ"), QStringLiteral("+992"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("吉尔吉斯斯坦"), QStringLiteral("KG"), QStringLiteral("+996"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("伊朗"), QStringLiteral("IR"), QStringLiteral("+98"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("伊拉克"), QStringLiteral("IQ"), QStringLiteral("+964"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("叙利亚"), QStringLiteral("SY"), QStringLiteral("+963"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("约旦"), QStringLiteral("JO"), QStringLiteral("+962"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("黎巴嫩"), QStringLiteral("LB"), QStringLiteral("+961"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("以色列"), QStringLiteral("IL"), QStringLiteral("+972"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("巴勒斯坦"), QStringLiteral("PS"), QStringLiteral("+970"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("沙特阿拉伯"), QStringLiteral("SA"), QStringLiteral("+966"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("阿联酋"), QStringLiteral("AE"), QStringLiteral("+971"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("卡塔尔"), QStringLiteral("QA"), QStringLiteral("+974"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("科威特"), QStringLiteral("KW"), QStringLiteral("+965"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("巴林"), QStringLiteral("BH"), QStringLiteral("+973"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("阿曼"), QStringLiteral("OM"), QStringLiteral("+968"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("也门"), QStringLiteral("YE"), QStringLiteral("+967"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("格鲁吉亚"), QStringLiteral("GE"), QStringLiteral("+995"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("亚美尼亚"), QStringLiteral("AM"), QStringLiteral("+374"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("阿塞拜疆"), QStringLiteral("AZ"), QStringLiteral("+994"), QStringLiteral("亚洲"), std::nullopt},
        {QStringLiteral("英国"), QStringLiteral("GB"), QStringLiteral("+44"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("法国"), QStringLiteral("FR"), QStringLiteral("+33"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("德国"), QStringLiteral("DE"), QStringLiteral("+49"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("意大利"), QStringLiteral("IT"), QStringLiteral("+39"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("西班牙"), QStringLiteral("ES"), QStringLiteral("+34"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("葡萄牙"), QStringLiteral("PT"), QStringLiteral("+351"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("荷兰"), QStringLiteral("NL"), QStringLiteral("+31"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("比利时"), QStringLiteral("BE"), QStringLiteral("+32"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("瑞士"), QStringLiteral("CH"), QStringLiteral("+41"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("奥地利"), QStringLiteral("AT"), QStringLiteral("+43"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("瑞典"), QStringLiteral("SE"), QStringLiteral("+46"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("挪威"), QStringLiteral("NO"), QStringLiteral("+47"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("丹麦"), QStringLiteral("DK"), QStringLiteral("+45"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("芬兰"), QStringLiteral("FI"), QStringLiteral("+358"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("爱尔兰"), QStringLiteral("IE"), QStringLiteral("+353"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("冰岛"), QStringLiteral("IS"), QStringLiteral("+354"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("希腊"), QStringLiteral("GR"), QStringLiteral("+30"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("波兰"), QStringLiteral("PL"), QStringLiteral("+48"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("捷克"), QStringLiteral("CZ"), QStringLiteral("+420"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("斯洛伐克"), QStringLiteral("SK"), QStringLiteral("+421"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("匈牙利"), QStringLiteral("HU"), QStringLiteral("+36"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("罗马尼亚"), QStringLiteral("RO"), QStringLiteral("+40"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("保加利亚"), QStringLiteral("BG"), QStringLiteral("+359"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("塞尔维亚"), QStringLiteral("RS"), QStringLiteral("+381"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("克罗地亚"), QStringLiteral("HR"), QStringLiteral("+385"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("斯洛文尼亚"), QStringLiteral("SI"), QStringLiteral("+386"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("波斯尼亚和黑塞哥维那"), QStringLiteral("BA"), QStringLiteral("+387"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("北马其顿"), QStringLiteral("MK"), QStringLiteral("+389"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("阿尔巴尼亚"), QStringLiteral("AL"), QStringLiteral("+355"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("黑山"), QStringLiteral("ME"), QStringLiteral("+382"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("乌克兰"), QStringLiteral("UA"), QStringLiteral("+380"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("白俄罗斯"), QStringLiteral("BY"), QStringLiteral("+375"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("俄罗斯"), QStringLiteral("RU"), QStringLiteral("+7"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("立陶宛"), QStringLiteral("LT"), QStringLiteral("+370"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("拉脱维亚"), QStringLiteral("LV"), QStringLiteral("+371"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("爱沙尼亚"), QStringLiteral("EE"), QStringLiteral("+372"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("摩尔多瓦"), QStringLiteral("MD"), QStringLiteral("+373"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("卢森堡"), QStringLiteral("LU"), QStringLiteral("+352"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("马耳他"), QStringLiteral("MT"), QStringLiteral("+356"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("塞浦路斯"), QStringLiteral("CY"), QStringLiteral("+357"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("摩纳哥"), QStringLiteral("MC"), QStringLiteral("+377"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("列支敦士登"), QStringLiteral("LI"), QStringLiteral("+423"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("安道尔"), QStringLiteral("AD"), QStringLiteral("+376"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("圣马力诺"), QStringLiteral("SM"), QStringLiteral("+378"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("土耳其"), QStringLiteral("TR"), QStringLiteral("+90"), QStringLiteral("欧洲"), std::nullopt},
        {QStringLiteral("加拿大"), QStringLiteral("CA"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("墨西哥"), QStringLiteral("MX"), QStringLiteral("+52"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("巴西"), QStringLiteral("BR"), QStringLiteral("+55"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("阿根廷"), QStringLiteral("AR"), QStringLiteral("+54"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("智利"), QStringLiteral("CL"), QStringLiteral("+56"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("哥伦比亚"), QStringLiteral("CO"), QStringLiteral("+57"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("秘鲁"), QStringLiteral("PE"), QStringLiteral("+51"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("委内瑞拉"), QStringLiteral("VE"), QStringLiteral("+58"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("厄瓜多尔"), QStringLiteral("EC"), QStringLiteral("+593"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("玻利维亚"), QStringLiteral("BO"), QStringLiteral("+591"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("巴拉圭"), QStringLiteral("PY"), QStringLiteral("+595"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("乌拉圭"), QStringLiteral("UY"), QStringLiteral("+598"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("古巴"), QStringLiteral("CU"), QStringLiteral("+53"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("多米尼加"), QStringLiteral("DO"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("危地马拉"), QStringLiteral("GT"), QStringLiteral("+502"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("洪都拉斯"), QStringLiteral("HN"), QStringLiteral("+504"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("萨尔瓦多"), QStringLiteral("SV"), QStringLiteral("+503"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("尼加拉瓜"), QStringLiteral("NI"), QStringLiteral("+505"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("哥斯达黎加"), QStringLiteral("CR"), QStringLiteral("+506"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("巴拿马"), QStringLiteral("PA"), QStringLiteral("+507"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("牙买加"), QStringLiteral("JM"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("海地"), QStringLiteral("HT"), QStringLiteral("+509"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("特立尼达和多巴哥"), QStringLiteral("TT"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("波多黎各"), QStringLiteral("PR"), QStringLiteral("+1"), QStringLiteral("美洲"), std::nullopt},
        {QStringLiteral("埃及"), QStringLiteral("EG"), QStringLiteral("+20"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("南非"), QStringLiteral("ZA"), QStringLiteral("+27"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("尼日利亚"), QStringLiteral("NG"), QStringLiteral("+234"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("肯尼亚"), QStringLiteral("KE"), QStringLiteral("+254"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("摩洛哥"), QStringLiteral("MA"), QStringLiteral("+212"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("阿尔及利亚"), QStringLiteral("DZ"), QStringLiteral("+213"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("突尼斯"), QStringLiteral("TN"), QStringLiteral("+216"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("利比亚"), QStringLiteral("LY"), QStringLiteral("+218"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("苏丹"), QStringLiteral("SD"), QStringLiteral("+249"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("埃塞俄比亚"), QStringLiteral("ET"), QStringLiteral("+251"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("加纳"), QStringLiteral("GH"), QStringLiteral("+233"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("坦桑尼亚"), QStringLiteral("TZ"), QStringLiteral("+255"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("乌干达"), QStringLiteral("UG"), QStringLiteral("+256"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("安哥拉"), QStringLiteral("AO"), QStringLiteral("+244"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("莫桑比克"), QStringLiteral("MZ"), QStringLiteral("+258"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("津巴布韦"), QStringLiteral("ZW"), QStringLiteral("+263"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("赞比亚"), QStringLiteral("ZM"), QStringLiteral("+260"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("塞内加尔"), QStringLiteral("SN"), QStringLiteral("+221"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("科特迪瓦"), QStringLiteral("CI"), QStringLiteral("+225"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("喀麦隆"), QStringLiteral("CM"), QStringLiteral("+237"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("卢旺达"), QStringLiteral("RW"), QStringLiteral("+250"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("刚果（金）"), QStringLiteral("CD"), QStringLiteral("+243"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("刚果（布）"), QStringLiteral("CG"), QStringLiteral("+242"), QStringLiteral("非洲"), std::nullopt},
        {QStringLiteral("澳大利亚"), QStringLiteral("AU"), QStringLiteral("+61"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("新西兰"), QStringLiteral("NZ"), QStringLiteral("+64"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("斐济"), QStringLiteral("FJ"), QStringLiteral("+679"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("巴布亚新几内亚"), QStringLiteral("PG"), QStringLiteral("+675"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("萨摩亚"), QStringLiteral("WS"), QStringLiteral("+685"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("汤加"), QStringLiteral("TO"), QStringLiteral("+676"), QStringLiteral("大洋洲"), std::nullopt},
        {QStringLiteral("瓦努阿图"), QStringLiteral("VU"), QStringLiteral("+678"), QStringLiteral("大洋洲"), std::nullopt},
    };
    // The rows come back in the order written above, neither sorted nor grouped here. A caller
    // that wants one continent has to filter by its text, and will find "US" among the first eight
    // rows, apart from the other rows of the Americas.
    return rows;
}

} // namespace quorvel
