#pragma once

namespace Platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InSine,
    OutSine,
    InOutSine,
    OutElastic,
    OutBounce,
};

class Easing {
public:
    // Eased progress for t in [0, 1]: 0 at 0 and exactly 1 at 1 for every
    // ease; the back and elastic eases overshoot in between.
    static float Evaluate(Ease ease, float t);
};

}  // namespace Platform
