/*
 * Registers the image's data fields and keeps its fill amount within range; fillAmount is a
 * Property rather than a Field so that values set through reflection pass the same clamp as those
 * set from code.
 */
#include "engine/ui/image.h"

#include "engine/core/registry.h"

namespace engine {

ENGINE_ENUM(ImageType, {{"Simple", 0}, {"Filled", 1}});
ENGINE_ENUM(FillMethod, {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});

void Image::Reflect(ClassBuilder<Image>& c) {
    c.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("raycastTarget", &Image::raycastTarget);
}
ENGINE_REGISTER(Image, "Image");

void Image::SetFillAmount(float f) { fillAmount_ = mathf::Clamp01(f); }

}  // namespace engine
