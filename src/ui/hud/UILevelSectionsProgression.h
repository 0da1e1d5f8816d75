#pragma once
// The level's sections as a strip of steps: one per section, the last one labelled with the next
// level's number; the section being played is "Current", the ones behind "Complete".
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

struct UISection {
    Engine::ImageWidget* image = nullptr;
    Engine::TextWidget* label = nullptr;
    bool Current = false;
    bool Complete = false;
};

class UILevelSectionsProgression {
public:
    // The row the steps go in (not owned; a horizontal layout).
    Engine::Widget* container = nullptr;
    std::vector<UISection> sections;

    // One step per section; `nextLevelNumber` labels the last.
    void Setup(int32_t sectionCount, int64_t nextLevelNumber);
    // Marks the steps for `currentIndex` being played, `completedCount` completed.
    void SetProgress(int32_t currentIndex, int32_t completedCount);
    int32_t CompletedCount() const;
};

} // namespace Wavecity
