#pragma once
// The currencies won during a run. The run controller owns one; the application banks every gain at
// once through the two events, and the end-of-run screens read the counters.
#include "engine/core/Event.h"
#include "gamecore/defs/CoreCurrenciesDef.h"

#include <cstdint>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class CoreCurrenciesController {
public:
    const CoreCurrenciesDef* Def = nullptr;
    int32_t CurrenciesWon = 0;
    int32_t CityCurrenciesWon = 0;
    // (amount, source object or null), after each gain.
    Engine::Event<int32_t, Engine::SceneObject*> onWinCurrencies;
    Engine::Event<int32_t, Engine::SceneObject*> onWinCityCurrencies;

    void WinCurrency(int32_t count, Engine::SceneObject* from);
    void WinCityCurrency(int32_t count, Engine::SceneObject* from);
    void ResetCurrencies() { CurrenciesWon = 0; }
    void ResetCityCurrencies() { CityCurrenciesWon = 0; }
    void Reset() {
        CurrenciesWon = 0;
        CityCurrenciesWon = 0;
    }
    void Setup(const CoreCurrenciesDef* def) { Def = def; }
};

} // namespace Wavecity
