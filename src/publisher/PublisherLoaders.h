#pragma once
// For the loading scene: the templates of the services facade and of the kit, created there so that
// they exist before the game scene asks for them.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class MetaServicesLoader : public Engine::Component {
    WAVECITY_COMPONENT(MetaServicesLoader)
public:
    Engine::TemplateRef prefab;
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("prefab", prefab); }
};

class PublisherSdkLoader : public Engine::Component {
    WAVECITY_COMPONENT(PublisherSdkLoader)
public:
    Engine::TemplateRef prefab;
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("prefab", prefab); }
};

} // namespace Wavecity
