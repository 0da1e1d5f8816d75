/*
 * Enters the effect components, the camera marker, the small scene helpers and the two
 * world-aligned interface components in the registry the caller passes in; a further component
 * joins with its header and its own Register line.
 */
#include "toolkit/fx/FxTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "toolkit/fx/FX.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/fx/OccluderFader.h"
#include "toolkit/helpers/MainCamera.h"
#include "toolkit/helpers/SceneHelpers.h"
#include "toolkit/helpers/UIUtils.h"

namespace Toolkit {

void RegisterFxTypes(Engine::ComponentRegistry& components) {
    components.Register<FX>();
    components.Register<FXCamAnimator>();
    components.Register<OccluderFader>();
    components.Register<MainCamera>();
    components.Register<PlaceBetween>();
    components.Register<DisableOnStart>();
    components.Register<FacingCamera>();
    components.Register<UIAlignToWorldPosition>();
    components.Register<UIAlignToWorldTarget>();
}

} // namespace Toolkit
