// The second build of the cipher library, which defines the request signature, linked into a
// program that also carries the kit's weak default of it.
#include "CoreZarnKit/upload/RealECZarn.h"
#include "eczarn/eczarn.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(EczarnSign, LibrarySignatureFollowsTheDocumentedRule)
{
    char out[128];
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(eczarn_dca_get_sign("userkeyabc", out), 0);
    // The stand-in service's value for the same input (tests/service/standin/eczarn.py).
    EXPECT_STREQ(out, "EZS1-96749123caf3f3d7b093caef7d094fe4");
    EXPECT_EQ(eczarn_dca_get_sign(nullptr, out), ECZARN_E_ARGUMENT);
}

TEST(EczarnSign, TheWrapperReachesTheLibrarysDefinitionInsteadOfTheDefault)
{
    czk::RealECZarn cipher;
    EXPECT_EQ(cipher.signature(QStringLiteral("userkeyabc")), QStringLiteral("EZS1-96749123caf3f3d7b093caef7d094fe4"));
}
