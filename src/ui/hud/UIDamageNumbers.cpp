/*
 * Shows hit damage as floating numbers drawn from a fixed pool of widget pairs. Bind builds the
 * pool, and Watch subscribes to a body's hits. Each accepted hit goes through Show, which claims a
 * pool entry and fills in its text but leaves it hidden. Update then ages the live entries and has
 * Place project them onto the canvas, so a number appears only once Update runs with a camera and
 * a canvas.
 */
#include "ui/hud/UIDamageNumbers.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Widget.h"
#include "health/Damageable.h"

#include <algorithm>
#include <charconv>

namespace Wavecity {

namespace {
// Past this many bodies listened to, the gone ones are dropped from the list.
constexpr size_t kWatchedBeforePrune = 4096;

// Generation fills the high 32 bits and index the low ones: generation 2, index 5 gives
// 0x200000005. A reused index with a new generation is therefore a different key.
uint64_t KeyOf(const Engine::HandleId& id) {
    return (uint64_t(id.generation) << 32) | id.index;
}
} // namespace

// A null layer leaves the pool empty; Show and the hit listener then do nothing.
void UIDamageNumbers::Bind(Engine::Widget* layer) {
    numbers.clear();
    if (!layer) return;
    numbers.resize(size_t(std::max(poolSize, 0)));
    auto setUp = [this](Engine::TextWidget& text) {
        text.sizeDelta = {220, fontSize * 1.6f};
        text.fontSize = fontSize;
        text.wrap = false;
        text.richText = false;
        text.blocksRaycasts = false;
    };
    for (size_t i = 0; i < numbers.size(); ++i) {
        auto& shadow = layer->Add<Engine::TextWidget>("DamageNumber" + std::to_string(i));
        setUp(shadow);
        shadow.color = shadowColor;
        shadow.active = false;
        auto& text = shadow.Add<Engine::TextWidget>("Value");
        setUp(text);
        // The number is the shadow's child, so it takes the opposite offset: with {3, -3} it sits
        // at {-3, 3} from its shadow.
        text.anchoredPosition = shadowOffset * -1.0f;
        numbers[i].shadow = &shadow;
        numbers[i].text = &text;
    }
}

void UIDamageNumbers::Watch(Damageable& body) {
    const Engine::HandleId id = body.Id();
    if (!watched.insert(KeyOf(id)).second) return;
    watchedBodies.emplace_back(&body);
    Engine::ComponentHandle<Damageable> handle(&body);
    // Captures a handle, not the reference, so a body that no longer exists resolves to null here.
    body.onHit.Subscribe(subscriptions, [this, handle](Engine::Transform*, int32_t damages) {
        const Damageable* hit = handle.Get();
        if (!hit || damages <= 0 || numbers.empty() || !Enabled()) return;
        Show(hit->GetTransform().Position() + Engine::Vector3{0, worldHeight, 0}, damages);
    });
    if (watchedBodies.size() > kWatchedBeforePrune) ForgetGoneBodies();
}

void UIDamageNumbers::ForgetGoneBodies() {
    std::erase_if(watchedBodies, [this](const Engine::ComponentHandle<Damageable>& h) {
        if (h.Get()) return false;
        // Erased together with the list entry, so the set and the list keep matching.
        watched.erase(KeyOf(h.Id()));
        return true;
    });
}

// Null only when the pool is empty. A live entry is taken over only if none is free, lowest order
// first.
UIDamageNumbers::Number* UIDamageNumbers::FreeOrOldest() {
    Number* oldest = nullptr;
    for (Number& n : numbers) {
        if (!n.live) return &n;
        if (!oldest || n.order < oldest->order) oldest = &n;
    }
    return oldest;
}

void UIDamageNumbers::Show(const Engine::Vector3& world, int32_t amount) {
    Number* n = FreeOrOldest();
    if (!n) return;
    n->world = world;
    n->age = 0;
    n->live = true;
    n->order = ++shown;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
    const std::string_view value(digits, size_t(end - digits));
    n->text->SetText(std::string(value));
    n->shadow->SetText(std::string(value));
    const bool big = amount >= bigHit;
    n->text->color = big ? bigColor : color;
    n->text->fontSize = n->shadow->fontSize = big ? fontSize * 1.35f : fontSize;
    // Placed at its first Update, once the camera of the frame is known.
    n->shadow->active = false;
}

void UIDamageNumbers::Place(Number& n, const Engine::Camera& camera, Engine::Vector2 canvasSize) {
    const Engine::Vector3 v = camera.WorldToViewportPoint(n.world);
    // Behind the camera the projection mirrors: such a number is not drawn.
    if (v.z <= 0) {
        n.shadow->active = false;
        return;
    }
    // Update retires a number at age >= lifetime before it gets here, so t stays below 1 and a
    // zero lifetime never divides.
    const float t = n.age / lifetime;
    n.shadow->active = true;
    // Viewport fractions become offsets from the canvas centre: x = 0.75 on a width of 1000 gives
    // 250.
    n.shadow->anchoredPosition = {v.x * canvasSize.x - canvasSize.x * 0.5f,
                                  v.y * canvasSize.y - canvasSize.y * 0.5f + rise * t};
    // A pop at the start, then a steady fade over the last half of its life.
    const float pop = t < 0.15f ? 1.0f + (0.15f - t) * 2.5f : 1.0f;
    // Scale starts at 1.375 and is back to 1 at t = 0.15.
    n.shadow->scale = {pop, pop};
    // At t = 0.75 alpha is 0.5.
    n.shadow->alpha = t < 0.5f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.5f) * 2.0f);
}

void UIDamageNumbers::Update(float unscaledDt, const Engine::Camera* camera, const Engine::Canvas* canvas) {
    if (!Enabled()) {
        if (ShowingCount() > 0) Clear();
        return;
    }
    const Engine::Vector2 size = canvas ? canvas->Size() : Engine::Vector2{};
    for (Number& n : numbers) {
        if (!n.live) continue;
        n.age += unscaledDt;
        if (n.age >= lifetime || !camera || !canvas) {
            // Without a camera or canvas a number is hidden but keeps ageing, and can reappear if
            // its lifetime has not run out.
            n.live = n.age < lifetime;
            n.shadow->active = false;
            continue;
        }
        Place(n, *camera, size);
    }
}

void UIDamageNumbers::Clear() {
    for (Number& n : numbers) {
        n.live = false;
        if (n.shadow) n.shadow->active = false;
    }
}

int32_t UIDamageNumbers::ShowingCount() const {
    return int32_t(std::count_if(numbers.begin(), numbers.end(), [](const Number& n) { return n.live; }));
}

std::vector<std::string> UIDamageNumbers::ShowingTexts() const {
    std::vector<const Number*> live;
    for (const Number& n : numbers)
        if (n.live) live.push_back(&n);
    // Entries are reused, so pool position says nothing about age; order does.
    std::sort(live.begin(), live.end(), [](const Number* a, const Number* b) { return a->order < b->order; });
    std::vector<std::string> texts;
    for (const Number* n : live)
        texts.push_back(n->text->Text());
    return texts;
}

} // namespace Wavecity
