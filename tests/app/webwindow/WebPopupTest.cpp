// What a page's request for a pop-up window gets without a web view: its size, or a refusal.
#include "Quorvel/foundation/components/webwindow/WebPopup.h"

#include <QObject>
#include <QRect>
#include <QUrl>

#include <optional>

#include <gtest/gtest.h>

using namespace quorvel;

// Feeds a plain QObject with a requestedUrl and a requestedGeometry to webpopup::admittedSize and
// compares the answers with a table. The address decides whether there is any size at all; the
// geometry, the fallback and the minimum then settle width and height separately.
TEST(WebPopup, ARequestGetsTheSizeItAsksForOrIsRefused)
{
    // A side of 0 takes the fallback's: 640 by 0 gives 640 by 700. The minimum then raises each
    // side on its own: 200 by 500 gives 480 by 500.
    const QSize fallback(1000, 700), minimum(480, 360);
    const struct {
        const char *url;
        QRect geometry;
        QSize minimum;
        std::optional<QSize> size;
    } cases[] = {
        {"https://pay.example/checkout", QRect(10, 10, 500, 400), QSize(0, 0), QSize(500, 400)},
        {"https://pay.example/checkout", QRect(), QSize(0, 0), fallback},
        {"", QRect(0, 0, 640, 0), QSize(0, 0), QSize(640, 700)},
        {"about:blank", QRect(0, 0, 0, 300), QSize(0, 0), QSize(1000, 300)},
        {"https://pay.example/checkout", QRect(0, 0, 200, 100), minimum, minimum},
        {"https://pay.example/checkout", QRect(0, 0, 200, 500), minimum, QSize(480, 500)},
        {"file:///etc/passwd", QRect(0, 0, 500, 400), QSize(0, 0), std::nullopt},
        {"javascript:alert(1)", QRect(), minimum, std::nullopt},
        {"quorvel://open", QRect(), QSize(0, 0), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        QObject request;
        request.setProperty("requestedUrl", QUrl(QString::fromUtf8(c.url)));
        request.setProperty("requestedGeometry", c.geometry);
        EXPECT_EQ(webpopup::admittedSize(&request, fallback, c.minimum), c.size);
    }
    // No request at all is refused like a forbidden scheme.
    EXPECT_EQ(webpopup::admittedSize(nullptr, fallback), std::nullopt);
}
