#pragma once
// Automatic quality: while a run is played the frame rate is measured once a `refreshRate` of real
// time, and when the measured rate has been below `criticalFpsThreashold` more than
// `lowerQualityCriticalCount` times the quality steps down one level, to the lowest at most. Every
// launch starts at the best level. A debug choice forces a level (MANUAL, no measuring) until
// automatic mode is asked for again; the level-up panel stops the measurement while it is open.
//
// Applying a level sets the physics step and hands the level to `applyToPlatform` (the renderer's
// preset and the target frame rate, set by the host). Headless runs hold one level and keep the
// scene's step (`applyTimeStep` off), so that seeded runs repeat.
#include "engine/assets/Asset.h"
#include "engine/core/Event.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Wavecity {

// One authored level: the renderer's preset, the physics step and the frame rate aimed at.
struct QualityLevel {
    std::string name;
    Engine::RenderQuality engineQuality;
    float fixedTimeStep = 1.0f / 60.0f;
    int32_t targetFramerate = 60;

    void VisitFields(Engine::FieldVisitor& v);
};

struct QualityLevelsDef : Engine::Asset {
    WAVECITY_ASSET(QualityLevelsDef)
    // From the lowest (index 0) to the best (last).
    std::vector<QualityLevel> qualityLevels;
    float criticalFpsThreashold = 40;
    float refreshRate = 1;
    float lowerQualityCriticalCount = 5;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

enum class QualityLevelType : int32_t { AUTO = 0, MANUAL = 1 };

class PerformanceManager : public Toolkit::UniqueInstance<PerformanceManager> {
    WAVECITY_COMPONENT(PerformanceManager)
public:
    Engine::AssetRef<QualityLevelsDef> def;
    // Gives a level to the platform (renderer preset, target frame rate); none applies nothing more.
    std::function<void(const QualityLevel&)> applyToPlatform;
    // Off: the physics step stays as the scene has it (headless runs).
    bool applyTimeStep = true;

    Engine::Event<> OnQualityChange;
    Engine::Event<> OnRecordingChange;

    int32_t QualityIndex() const { return qualityIndex; }
    QualityLevelType LevelType() const { return levelType; }
    bool RecordPerformances() const { return recording; }
    float LastAverageFps() const { return lastAverageFps; }
    int32_t CriticalCount() const { return criticalCount; }
    // The applied level; null before any.
    const QualityLevel* CurrentLevel() const;
    int32_t LevelCount() const;

    void StartRecord();
    void StopRecord();
    void SetRecordPerformances(bool record);
    void ForceQuality(int32_t index);
    void SetAutoQuality();
    // One frame of `unscaledSeconds` of real time (Update passes the frame's own).
    void Measure(float unscaledSeconds);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;
    void Update() override;

private:
    void ApplyQuality(int32_t index);
    void ResetMeasure();

    int32_t qualityIndex = -1;
    QualityLevelType levelType = QualityLevelType::AUTO;
    bool recording = false;
    float lastAverageFps = 60;
    int32_t frameCount = 0;
    float timeAccum = 0;
    int32_t criticalCount = 0;
};

} // namespace Wavecity
