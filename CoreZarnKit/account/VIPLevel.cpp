#include "CoreZarnKit/account/VIPLevel.h"

namespace czk {

VIPLevel vipLevel(qint64 vipMark)
{
    switch (vipMark) {
    case 12:
        return VIPLevel::trial;
    case 11:
        return VIPLevel::experience;
    case 1:
        return VIPLevel::monthly;
    case 1023:
        return VIPLevel::annual;
    case 10231:
        return VIPLevel::advanced;
    case 10235:
        return VIPLevel::premium;
    case 10239:
        return VIPLevel::supreme;
    case 1048575:
        return VIPLevel::longTerm;
    default:
        return VIPLevel::stone;
    }
}

} // namespace czk
