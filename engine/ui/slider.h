// Slider: a value between a minimum and a maximum, shown by a fill image (the game's progress bars).
//
// The slider keeps the value last set and reports it clamped into [minValue, maxValue] (and rounded half to
// even in wholeNumbers mode), so the order in which data or code sets the three does not matter. Every
// change puts the normalised value into the fill image's fillAmount.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

template <class C>
class ClassBuilder;
class Image;

class Slider final : public Component {
public:
    static void Reflect(ClassBuilder<Slider>& c);
    void OnCreate() override { UpdateFill(); }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const;
    /// 0 at the minimum, 1 at the maximum (0 when they are equal).
    float normalizedValue() const;
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool w);
    void SetValue(float v);
    void SetNormalizedValue(float t);

    Ref<Image> fillImage;

private:
    void UpdateFill();

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
