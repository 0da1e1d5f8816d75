/*
 * Answers cohort questions from the publisher's kit, looked up for each query, and gives an empty
 * name when there is no kit.
 */
#include "publisher/PublisherCohortProvider.h"

#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

void PublisherCohortProvider::VisitFields(Engine::FieldVisitor& v) {
    v.Field("remoteSettings", remoteSettings);
}

IPublisherKit* PublisherCohortProvider::Kit() {
    return kit.Get(*this);
}

std::string PublisherCohortProvider::GetPlayerCohort() {
    IPublisherKit* k = Kit();
    if (!k) return {};
    // Read at each query, so changing the flag takes effect at once.
    return remoteSettings ? k->GetRemoteCohorts().cohortName : k->PlayerCohortName();
}

void PublisherCohortProvider::SetPlayerCohort(const std::string& /*cohortName*/) {}

} // namespace Wavecity
