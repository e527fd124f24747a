// The shop's product-list answer: whatever the bytes, decoding ends in a catalog or an APIError,
// and a catalog keeps its own rules (no currency product or joint package on display, the
// currency product aside, every displayed product found again by its id).
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/purchase/PurchaseCatalogDecoder.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    czk::PurchaseCatalog catalog;
    try {
        catalog = czk::PurchaseCatalogDecoder::decode(body, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    } catch (const czk::APIError &) {
        return 0;
    }
    FUZZ_CHECK(!catalog.korrinProduct || catalog.korrinProduct->isKorrinProduct());
    for (czk::PurchaseTab tab : czk::kAllPurchaseTabs) {
        const auto shown = catalog.displayProducts(tab);
        FUZZ_CHECK(shown.size() <= catalog.products(tab).size());
        for (const auto &product : shown) {
            FUZZ_CHECK(!product.isKorrinProduct() && !product.isJointPackage && !product.id.isEmpty());
            FUZZ_CHECK(catalog.product(product.id).has_value());
            FUZZ_CHECK(!product.originalPriceCNY || *product.originalPriceCNY > product.priceCNY);
            FUZZ_CHECK(!product.priceKorrin || *product.priceKorrin >= 1);
            product.korrinCost(3);
        }
        if (auto chosen = catalog.defaultProduct(tab))
            FUZZ_CHECK(shown.contains(*chosen));
    }
    czk::PurchaseCatalogDecoder::guideLines(QString::fromUtf8(body));
    czk::htmlToPlainText(QString::fromUtf8(body), size % 2 == 0);
    return 0;
}
