/*
 * Keeps the value as it was set and applies range and rounding on reading, while each setter
 * pushes the normalised result to the fill image.
 */
#include "engine/ui/slider.h"

#include "engine/core/registry.h"
#include "engine/ui/image.h"

namespace engine {

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Field("fillImage", &Slider::fillImage);
}
ENGINE_REGISTER(Slider, "Slider");

float Slider::value() const {
    // Clamping here makes the order of setters irrelevant: 50 set while the maximum is 10 reads as
    // 10, then as 50 once the maximum becomes 100.
    float v = mathf::Clamp(value_, min_, max_);
    return whole_ ? static_cast<float>(mathf::RoundToInt(v)) : v;
}

// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ != min_ ? (value() - min_) / (max_ - min_) : 0.0f; }

void Slider::SetMinValue(float v) {
    min_ = v;
    UpdateFill();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    UpdateFill();
}

void Slider::SetWholeNumbers(bool w) {
    whole_ = w;
    UpdateFill();
}

void Slider::SetValue(float v) {
    value_ = v;
    UpdateFill();
}

void Slider::SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(min_, max_, mathf::Clamp01(t))); }

void Slider::UpdateFill() {
    if (Image* fill = fillImage.get()) fill->SetFillAmount(normalizedValue());
}

}  // namespace engine
