/*
 * Builds a row of step widgets and recolours them as the run advances. Setup rebuilds the row from
 * nothing and ends by marking the first step as current; SetProgress then changes only flags and
 * colours on the steps Setup made, and CompletedCount reads those flags back.
 */
#include "ui/hud/UILevelSectionsProgression.h"

#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "ui/hud/HudWidgets.h"

#include <algorithm>

namespace Wavecity {

namespace {
const Engine::Color kPending{0.25f, 0.27f, 0.33f, 0.85f};
const Engine::Color kCurrent{1, 0.85f, 0.3f, 1};
const Engine::Color kComplete{0.35f, 0.85f, 0.45f, 1};
} // namespace

void UILevelSectionsProgression::Setup(int32_t sectionCount, int64_t nextLevelNumber) {
    // The sections hold raw pointers to the container's children, so row and list are emptied
    // together; otherwise the list would keep pointing at removed widgets.
    if (container) container->RemoveAllChildren();
    sections.clear();
    for (int32_t i = 0; i < std::max(sectionCount, 0); ++i) {
        UISection s;
        if (container) {
            const bool last = i == sectionCount - 1;
            s.image = &container->Add<Engine::ImageWidget>("Section" + std::to_string(i));
            s.image->sizeDelta = last ? Engine::Vector2{56, 56} : Engine::Vector2{36, 36};
            s.image->sprite = last ? "star" : "circle";
            s.image->raycastTarget = false;
            if (last) {
                s.label = &HudWidgets::Text(*s.image, "Label", {0.5f, 0.5f}, {56, 56}, 24,
                                            std::to_string(nextLevelNumber));
                s.label->color = Engine::Color(0.1f, 0.1f, 0.12f, 1);
            }
        }
        // Added even without a container, so progress is still tracked when there are no widgets.
        sections.push_back(s);
    }
    SetProgress(0, 0);
}

void UILevelSectionsProgression::SetProgress(int32_t currentIndex, int32_t completedCount) {
    for (size_t i = 0; i < sections.size(); ++i) {
        UISection& s = sections[i];
        s.Complete = int32_t(i) < completedCount;
        // Complete wins over Current: with three steps, (1, 1) gives complete, current, pending,
        // while (1, 2) gives complete, complete, pending.
        s.Current = int32_t(i) == currentIndex && !s.Complete;
        if (s.image) s.image->color = s.Complete ? kComplete : s.Current ? kCurrent : kPending;
    }
}

int32_t UILevelSectionsProgression::CompletedCount() const {
    return int32_t(
        std::count_if(sections.begin(), sections.end(), [](const UISection& s) { return s.Complete; }));
}

} // namespace Wavecity
