#pragma once
// How a world reward looks wherever it is shown (the marks on the main menu's progression bar, the
// reward pop-up, a locked world's list): a picture, a title and a message, by the reward's kind.
//
//   coins      the coin picture, "+qty" and an empty message (locked: no title, "+qty" as message)
//   core item  the item's picture, "new_item" and "new_weapon_chance" with its name (locked: its name)
//   skin       the skin's thumbnail, "new_skin_title" and "new_skin_available" with its name
//              (locked: its name)
//
// A named item or skin that does not exist leaves the view empty; the locked view hides an empty
// title or message. The view binds "thumb" (an image), "title" and "message" (texts).
#include "engine/ui/WidgetTemplate.h"
#include "gamecore/defs/WorldRewardsDef.h"

#include <string>

namespace Wavecity {

class AppController;
struct CustomizableSlot;

void ShowWorldReward(const Engine::WidgetBindings& view, AppController* app, const WorldRewardUnitDef& reward,
                     bool locked = false);

// What a locked slot of the shop says: for a skin that a world's city unlocks, which world ("Unlocked
// by the city of world 2"); otherwise that the world rewards unlock it.
std::string LockedHint(AppController* app, const CustomizableSlot& slot);

} // namespace Wavecity
