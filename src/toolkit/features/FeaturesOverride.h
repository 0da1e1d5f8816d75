#pragma once
// The last word on a declared feature, after its default and cohort values (remote configuration).
#include "engine/scene/Component.h"

#include <string_view>

namespace Toolkit {

class FeaturesOverride : public Engine::Component {
public:
    virtual bool CheckOverride(std::string_view feature, bool currentValue) = 0;
};

} // namespace Toolkit
