#pragma once
#include <glm/vec2.hpp>

#include <cstdint>

#include "ui/UIBase.h"

class ItemStandby;

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

// The sell zone: while the player holds a unit on the main screen, a plate over the buy row
// that takes the unit back for coins, naming the refund while the pointer is over it. The
// board opens and closes it with the drag; it never takes a press itself.
class SellUI : public UIBase {
public:
    static constexpr const char* kTypeName = "SellUI";

    platform::RectTransform* zone = nullptr;
    platform::Image* plate = nullptr;
    platform::Text* label = nullptr;

    // Finds the plate and its label. Throws DataError when the template lacks one.
    void Init() override;
    // Shows the zone, not hovered yet.
    void Open() override;
    // Hides the zone.
    void Close() override;

    // Whether a unit held now may be sold: on the main screen, which the tutorial never shows.
    static bool Offered();
    // Opens the zone for `unit` at its refund.
    void OfferFor(const ItemStandby& unit);
    // What the held unit sells for.
    int32_t Refund() const { return refund; }
    // Whether the zone shows and the canvas point lies on it.
    bool IsOver(glm::vec2 canvasPoint) const;

    bool StepsEveryFrame() const override { return true; }
    // Lights the plate and names the refund while the pointer is over it.
    void Update() override;

private:
    void ShowHovered(bool over);

    int32_t refund = 0;
    bool hovered = false;
};
