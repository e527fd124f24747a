#pragma once

#include "Quorvel/foundation/components/ScrollTarget.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include <optional>

namespace quorvel {

// The scrolled list as a ScrollTarget: a Flickable's contentY, height and contentHeight.
class FlickableScrollTarget final : public ScrollTarget {
public:
    explicit FlickableScrollTarget(QQuickItem *flickable) : m_flickable(flickable) {}
    double offset() const override;
    double viewportHeight() const override;
    double contentHeight() const override;
    void scrollTo(double y) override;
    void layout() override;
    bool isShown() const override;
    // The pointer in content coordinates.
    std::optional<QPointF> pointer() const;

private:
    QPointer<QQuickItem> m_flickable;
};

} // namespace quorvel
