/*
 * Registers the manager, the localized text and the text wrapper; templates naming these
 * components need this to have run first.
 */
#include "toolkit/localization/LocalizationTypes.h"

#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizedText.h"
#include "toolkit/localization/TextWrapper.h"

namespace Toolkit {

void RegisterLocalizationTypes(Engine::ComponentRegistry& components) {
    components.Register<LocalizationManager>();
    components.Register<LocalizedText>();
    components.Register<TextWrapper>();
}

} // namespace Toolkit
