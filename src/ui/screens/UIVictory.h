#pragma once
// The victory screen: the run's end figures, and the coin multiplier. While a rewarded video is
// available the multiplier's cursor swings; a tap freezes it, and after a short stay a video is
// offered: watched, the run wins the base coins times (whole multiplier − 1) on top of what it banked,
// then the screen leaves for the menu. Continue leaves at once (its coin form when the run won coins).
//
// The extra coins are paid at most once per showing: a rewarded answer that arrives twice (or a
// second tap) finds `canGetMoney` cleared.
#include "ui/screens/UIEndLevelStats.h"
#include "ui/screens/UIGaugeMultiply.h"
#include "ui/screens/UIMenu.h"

namespace Wavecity {

class UIVictory : public UIMenu {
    WAVECITY_COMPONENT(UIVictory)
public:
    UIGaugeMultiply gauge;
    UIEndLevelStats endStats;
    // Real seconds the frozen multiplier stays before the video, and before leaving once paid.
    float delayStayMultiply = 0.4f;
    float collectDuration = 0.4f;

    // ---- state
    bool canGetMoney = false;
    bool multiplierOffered = false;
    int64_t baseCoins = 0;
    // The coins the multiplier paid this showing.
    int64_t extraCoinsPaid = 0;

    void Show() override;
    void Hide() override;
    void Continue();
    // The multiplier's button: freezes the cursor, then offers the video.
    void ButtonTapped();
    void MultiplyCurrencies();
    int64_t GetCurrentValue() const;
    bool IsCollecting() const { return leaveAt >= 0; }

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    void ShowGaugeTexts();
    double stopAt = -1;
    double leaveAt = -1;
    bool videoAsked = false;
};

} // namespace Wavecity
