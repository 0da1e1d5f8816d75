#pragma once
// The player's A/B cohort as the publisher's kit knows it: the name in the kit's remote settings
// record (with `remoteSettings`) or the one the kit reports. The kit alone assigns cohorts.
#include "publisher/IPublisherKit.h"
#include "publisher/SceneService.h"
#include "toolkit/features/IABCohortProvider.h"

namespace Wavecity {

class PublisherCohortProvider : public Toolkit::IABCohortProvider {
    WAVECITY_COMPONENT(PublisherCohortProvider)
public:
    bool remoteSettings = false;

    std::string GetPlayerCohort() override;
    // The kit offers no list: always empty.
    std::vector<std::string> GetAvailableCohorts() override { return {}; }
    // Accepted and ignored.
    void SetPlayerCohort(const std::string& cohortName);

    // The kit asked; found in the scene when none was given.
    void SetKit(IPublisherKit* k) { kit.Set(k); }
    IPublisherKit* Kit();

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    SceneService<IPublisherKit> kit;
};

} // namespace Wavecity
