#pragma once
// An experiment with the spline: on its first frame it cuts Spline in the middle of its first curve,
// keeps the first half (the cut point included) in Spline and puts the second half into a copy.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/path/Spline.h"

namespace tether
{
class Test final : public Component
{
    TETHER_COMPONENT(Test)

public:
    Ref<tether::Spline> Spline;

    static void Describe(Fields<Test>& fields);

private:
    void Start() override;
};
} // namespace tether
