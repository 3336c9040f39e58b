// Image: a coloured quad or sprite filling its RectTransform.
//
// The engine only keeps the state; the front end draws it. A filled image shows fillAmount (0..1) of itself
// by fillMethod, starting at fillOrigin (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial:
// 0 bottom, 1 right, 2 top, 3 left). A raycastTarget image blocks fingers (see UiSystem::HitTest), also
// when its colour is fully transparent: that is how invisible touch catchers work. The component's enable
// flag hides it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image final : public Component {
public:
    static void Reflect(ClassBuilder<Image>& c);

    Color color;
    std::string sprite;  ///< sprite name; empty = a plain quad of `color`
    ImageType imageType = ImageType::Simple;  ///< "type" in data names the component, hence the longer name
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void SetFillAmount(float f);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
