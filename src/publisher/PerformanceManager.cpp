/*
 * Lowers the quality when the frame rate keeps falling short. Update feeds each frame's real time
 * to Measure, which averages it over a window and counts the windows that were too slow. Waking,
 * forcing a level, returning to automatic and stepping down all go through ApplyQuality, which
 * checks the index, applies the level and tells the listeners. Measuring itself can only lower the
 * level.
 */
#include "publisher/PerformanceManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

void QualityLevel::VisitFields(Engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("renderScale", engineQuality.renderScale);
    v.Field("shadows", engineQuality.shadows);
    v.Field("particleDensity", engineQuality.particleDensity);
    v.Field("trails", engineQuality.trails);
    v.Field("fixedTimeStep", fixedTimeStep);
    v.Field("targetFramerate", targetFramerate);
}

void QualityLevelsDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("qualityLevels", qualityLevels);
    v.Field("criticalFpsThreashold", criticalFpsThreashold);
    v.Field("refreshRate", refreshRate);
    v.Field("lowerQualityCriticalCount", lowerQualityCriticalCount);
}

void QualityLevelsDef::Validate(Engine::FieldValidation& v) const {
    if (qualityLevels.empty()) v.Fail("qualityLevels", "at least one quality level is needed");
    for (const QualityLevel& level : qualityLevels) {
        // A step of 0 would stop physics; a long one would let bodies tunnel through walls.
        if (!(level.fixedTimeStep > 0 && level.fixedTimeStep <= 0.1f))
            v.Fail("qualityLevels", "fixedTimeStep must lie in (0, 0.1] seconds");
        if (level.targetFramerate <= 0) v.Fail("qualityLevels", "targetFramerate must be positive");
        // The ranges are written as negated conditions so that NaN, which fails every comparison,
        // is rejected too.
        if (!(level.engineQuality.renderScale > 0 && level.engineQuality.renderScale <= 1))
            v.Fail("qualityLevels", "renderScale must lie in (0, 1]");
        if (!(level.engineQuality.particleDensity >= 0 && level.engineQuality.particleDensity <= 1))
            v.Fail("qualityLevels", "particleDensity must lie in [0, 1]");
    }
    // Measuring more often than frames come would divide by nothing useful.
    if (!(refreshRate > 0)) v.Fail("refreshRate", "must be positive");
}

void PerformanceManager::VisitFields(Engine::FieldVisitor& v) {
    v.Field("def", def);
}

const QualityLevel* PerformanceManager::CurrentLevel() const {
    const QualityLevelsDef* d = def.Get();
    // Covers a missing definition, the starting index of -1, and a definition that now has fewer
    // levels than the stored index needs.
    if (!d || qualityIndex < 0 || qualityIndex >= int32_t(d->qualityLevels.size())) return nullptr;
    return &d->qualityLevels[size_t(qualityIndex)];
}

int32_t PerformanceManager::LevelCount() const {
    const QualityLevelsDef* d = def.Get();
    return d ? int32_t(d->qualityLevels.size()) : 0;
}

void PerformanceManager::AwakeInstance() {
    levelType = QualityLevelType::AUTO;
    // Three levels give index 2, the best. With none the index is -1, which ApplyQuality ignores.
    ApplyQuality(LevelCount() - 1);
}

void PerformanceManager::StartRecord() {
    recording = true;
    OnRecordingChange.Raise();
}

void PerformanceManager::StopRecord() {
    recording = false;
    OnRecordingChange.Raise();
    // Drops the unfinished window and the slow count, so the next recording starts from zero.
    // Listeners of the event above still see the old count.
    ResetMeasure();
}

void PerformanceManager::SetRecordPerformances(bool record) {
    if (record)
        StartRecord();
    else
        StopRecord();
}

void PerformanceManager::ForceQuality(int32_t index) {
    // Set before applying, so listeners of OnQualityChange already read MANUAL. It holds even when
    // the index is rejected or already current.
    levelType = QualityLevelType::MANUAL;
    ApplyQuality(index);
}

void PerformanceManager::SetAutoQuality() {
    levelType = QualityLevelType::AUTO;
    ApplyQuality(LevelCount() - 1);
}

void PerformanceManager::ApplyQuality(int32_t index) {
    // An index past the authored levels would read beyond them: it applies nothing, as a negative one.
    if (index < 0 || index == qualityIndex || index >= LevelCount()) return;
    // Stored before the calls below, so that CurrentLevel and any listener see the new level.
    qualityIndex = index;
    const QualityLevel& level = *CurrentLevel();
    if (applyTimeStep && IsAttached()) GetScene().GetTime().SetFixedDeltaTime(level.fixedTimeStep);
    if (applyToPlatform) applyToPlatform(level);
    OnQualityChange.Raise();
}

void PerformanceManager::ResetMeasure() {
    frameCount = 0;
    timeAccum = 0;
    criticalCount = 0;
}

void PerformanceManager::Update() {
    Measure(GetTime().UnscaledDeltaTime());
}

void PerformanceManager::Measure(float unscaledSeconds) {
    const QualityLevelsDef* d = def.Get();
    // At index 0 there is nothing lower to step to, and below 0 no level has been applied. Partial
    // counts are cleared so they cannot leak into a later measurement.
    if (!d || !recording || levelType == QualityLevelType::MANUAL || qualityIndex <= 0) {
        ResetMeasure();
        return;
    }
    frameCount += 1;
    timeAccum += unscaledSeconds;
    // With refreshRate 1 and frames of 0.03125 s, 32 frames add up to exactly 1 and do not close
    // the window; the 33rd does, giving 33 / 1.03125 = 32 fps.
    if (timeAccum <= d->refreshRate) return;
    lastAverageFps = float(frameCount) / timeAccum;
    frameCount = 0;
    timeAccum = 0;
    // A good window leaves criticalCount as it is, so slow windows add up without having to be
    // consecutive.
    if (lastAverageFps >= d->criticalFpsThreashold) return;
    criticalCount += 1;
    // The comparison is strict: with a limit of 5, the sixth slow window lowers the level.
    if (float(criticalCount) > d->lowerQualityCriticalCount) {
        ApplyQuality(qualityIndex - 1);
        Engine::Log::Info("Lower qulity to index {}", qualityIndex);
        criticalCount = 0;
    }
}

} // namespace Wavecity
