/*
 * Words one item level's stat upgrades as a single line for the level-up card. ItemLevelEffectText
 * picks the level, and UpgradeText writes each non-zero change of an upgrade.
 */
#include "ui/levelup/ItemEffectText.h"

#include "player/progress/ItemDef.h"
#include "toolkit/menus/UIText.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace Wavecity {

namespace {

// "+15", "-10", "+0.5": a signed number without trailing zeros.
std::string Signed(float value) {
    // Two decimals at most: 0.126 prints as "+0.13", 15 as "+15".
    return fmt::format("{:+g}", std::round(double(value) * 100) / 100);
}

std::string UpgradeText(const StatUpgrade& upgrade) {
    const std::string stat = Toolkit::UIText::Localize("stat_" + upgrade.type);
    std::string text;
    auto append = [&](std::string part) { text += (text.empty() ? "" : ", ") + part; };
    if (upgrade.addAbs != 0)
        append(Toolkit::UIText::LocalizeFormat("effect_amount", std::array{stat, Signed(upgrade.addAbs)}));
    if (upgrade.addPercent != 0)
        append(
            Toolkit::UIText::LocalizeFormat("effect_percent", std::array{stat, Signed(upgrade.addPercent)}));
    // A ratio is a fraction, while addPercent is already in percent: 0.1 is shown as +10.
    if (upgrade.ratioChange != 0)
        append(Toolkit::UIText::LocalizeFormat("effect_percent",
                                               std::array{stat, Signed(upgrade.ratioChange * 100)}));
    return text;
}

} // namespace

std::string ItemLevelEffectText(const ItemDef& item, int32_t level) {
    const auto& levels = item.GetLevels();
    if (levels.empty()) return {};
    // With 5 levels, -1 reads entry 0 and 7 reads entry 4. The empty list has to be ruled out
    // first, since size() - 1 would wrap around.
    const size_t index = std::min(size_t(std::max(level, 0)), levels.size() - 1);
    std::string text;
    for (const StatUpgrade& upgrade : levels[index].upgrades) {
        const std::string part = UpgradeText(upgrade);
        if (!part.empty()) text += (text.empty() ? "" : ", ") + part;
    }
    // A weapon's first level often changes no stat: its arrival is the effect.
    if (text.empty() && level == 0) text = Toolkit::UIText::Localize("effect_arrival");
    return text;
}

} // namespace Wavecity
