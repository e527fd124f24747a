/*
 * Holds the fixed list of banks for card payments and picks those that can be used for a given
 * kind. Whether a bank is offered rests on code(): an empty optional leaves it out, while an empty
 * text inside the optional is a valid answer. The list is built on first use and shared by
 * reference; a filtered list is a new one with copies in the same order.
 */
#include "CoreZarnKit/purchase/BankCatalog.h"

namespace czk {

// Any kind but creditCard is answered from the online-banking fields. A code counts only when its
// flag is set, so a stored code may be present and still not be offered.
std::optional<QString> Bank::code(BankKind kind) const
{
    if (kind == BankKind::creditCard)
        return pnrEnabled && !pnr.isEmpty() ? std::optional(pnr) : std::nullopt;
    if (!pnrNewEnabled)
        return std::nullopt;
    // This check must precede the one for an empty code, which would otherwise drop the catch-all
    // entry. The entry is recognised by its name, so the name in the table and in isOtherBank()
    // must stay equal.
    if (isOtherBank())
        return QString();
    return pnrNew.isEmpty() ? std::nullopt : std::optional(pnrNew);
}

namespace BankCatalog {

const QList<Bank> &all()
{
    // The two flags are independent. The entry with credit-card code 19 is offered for credit
    // cards only, the one with code 54 for online banking only, and those with 14 and 15 for
    // neither.
    static const QList<Bank> banks = {
        {QStringLiteral("工商银行"), QStringLiteral("25"), true, QStringLiteral("01020000"), true, QStringLiteral("ICBC"), QStringLiteral("icbc")},
        {QStringLiteral("招商银行"), QStringLiteral("28"), true, QStringLiteral("03080000"), true, QStringLiteral("CMB"), QStringLiteral("cmb")},
        {QStringLiteral("建设银行"), QStringLiteral("27"), true, QStringLiteral("01050000"), true, QStringLiteral("CCB"), QStringLiteral("ccb")},
        {QStringLiteral("浦发银行"), QStringLiteral("16"), true, QStringLiteral("03100000"), true, QStringLiteral("SPDB"), QStringLiteral("spdb")},
        {QStringLiteral("平安银行"), QStringLiteral("50"), true, QStringLiteral("03134402"), true, QStringLiteral("SPAB"), QStringLiteral("pab")},
        {QStringLiteral("农业银行"), QStringLiteral("29"), true, QStringLiteral("01030000"), true, QStringLiteral("ABC"), QStringLiteral("abc")},
        {QStringLiteral("中国银行"), QStringLiteral("45"), true, QStringLiteral("01040000"), true, QStringLiteral("BOC"), QStringLiteral("boc")},
        {QStringLiteral("交通银行"), QStringLiteral("21"), true, QStringLiteral("03010000"), true, QStringLiteral("COMM"), QStringLiteral("comm")},
        {QStringLiteral("深发银行"), QStringLiteral("14"), false, QString(), false, QStringLiteral("SDB"), QStringLiteral("sdb")},
        {QStringLiteral("广发银行"), QStringLiteral("19"), true, QStringLiteral("03060000"), false, QStringLiteral("GDB"), QStringLiteral("gdb")},
        {QStringLiteral("邮储银行"), QStringLiteral("46"), true, QStringLiteral("04030000"), true, QStringLiteral("PSBC"), QStringLiteral("psbc")},
        {QStringLiteral("华夏银行"), QStringLiteral("13"), true, QStringLiteral("03040000"), true, QStringLiteral("HXB"), QStringLiteral("hx")},
        {QStringLiteral("光大银行"), QStringLiteral("36"), true, QStringLiteral("03030000"), true, QStringLiteral("CEB"), QStringLiteral("ceb")},
        {QStringLiteral("民生银行"), QStringLiteral("12"), true, QStringLiteral("03050000"), true, QStringLiteral("CMBC"), QStringLiteral("cmbc")},
        {QStringLiteral("中信银行"), QStringLiteral("33"), true, QStringLiteral("03020000"), true, QStringLiteral("CITIC"), QStringLiteral("citic")},
        {QStringLiteral("兴业银行"), QStringLiteral("09"), true, QStringLiteral("03090000"), true, QStringLiteral("CIB"), QStringLiteral("cib")},
        {QStringLiteral("北京银行"), QStringLiteral("15"), false, QString(), false, QStringLiteral("BJB"), QStringLiteral("bjb")},
        {QStringLiteral("上海银行"), QStringLiteral("54"), false, QStringLiteral("03130031"), true, QStringLiteral("SHB"), QStringLiteral("shb")},
        {QStringLiteral("其他银行"), QString(), true, QString(), true, QString(), QStringLiteral("union")},
    };
    return banks;
}

QList<Bank> banks(BankKind kind)
{
    QList<Bank> result;
    for (const Bank &bank : all())
        if (bank.code(kind))
            result << bank;
    return result;
}

} // namespace BankCatalog

} // namespace czk
