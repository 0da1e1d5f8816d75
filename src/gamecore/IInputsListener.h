#pragma once
// Who receives the steering finger: the character during play. Calls arrive once per frame from the
// input controller; InputCancel arrives every idle frame, so listeners treat it as idempotent.
#include "engine/math/Vector.h"

namespace Wavecity {

class IInputsListener {
public:
    // A drag started.
    virtual void InputDown() = 0;
    // `moveDir` is (x, y, 0) in screen axes (x right, y up) with a length equal to `ratio`, the
    // deflection in [0, 1].
    virtual void InputMove(const Engine::Vector3& moveDir, float ratio) = 0;
    // The finger was lifted.
    virtual void InputUp() = 0;
    // The drag was abandoned (blocked, interrupted, or no touch).
    virtual void InputCancel() = 0;

protected:
    ~IInputsListener() = default;
};

} // namespace Wavecity
