/*
 * Builds a level as a list of section templates without instantiating anything. GenerateLevel
 * wraps the middle part in the progression's initial and final sections. That middle is either the
 * caller's forced list or the result of GetLevelSectionList, which calls DrawSection once per
 * remaining stage. The draws share one pool that shrinks as sections are taken, and one random
 * generator, so the order of draws decides the outcome.
 */
#include "levelgen/LevelGenerator.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/CoreDef.h"
#include "levelgen/Section.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <algorithm>

namespace Wavecity {

int32_t LevelGenerator::DifficultyOf(const Engine::TemplateRef& section) {
    if (!section) return 0;
    const Engine::SceneObject* root = section->Root().Get();
    const Section* s = root ? root->GetComponent<Section>() : nullptr;
    return s ? s->GetDifficulty() : 0;
}

LevelGenerator::SectionList LevelGenerator::GenerateLevel(const CoreDef& coreDef, int64_t levelIdx,
                                                          Toolkit::Random& random,
                                                          const SectionList* forceLevel,
                                                          const SectionList* previousSections,
                                                          bool levelDesign) {
    SectionList result;
    const ProgressionDef* progression = coreDef.GetProgression();
    if (progression && progression->initialSection) result.push_back(progression->initialSection);
    SectionList drawn;
    // A forced list takes no draws from `random`, and it still gets the initial and final sections
    // around it.
    if (forceLevel && !forceLevel->empty())
        drawn = *forceLevel;
    else
        drawn = GetLevelSectionList(coreDef, levelIdx, random, previousSections, levelDesign);
    result.insert(result.end(), drawn.begin(), drawn.end());
    if (progression && progression->finalSection) result.push_back(progression->finalSection);
    return result;
}

LevelGenerator::SectionList LevelGenerator::GetLevelSectionList(const CoreDef& coreDef, int64_t levelIdx,
                                                                Toolkit::Random& random,
                                                                const SectionList* sectionsToAvoid,
                                                                bool levelDesign) {
    const LevelDef* level = coreDef.GetLevel(levelIdx);
    const ProgressionDef* progression = coreDef.GetProgression();
    if (!level || !progression) return {};
    // Sections forced by the level definition replace the draw entirely: neither the stage count
    // nor `sectionsToAvoid` applies to them.
    if (!level->forcedSections.empty()) return level->forcedSections;

    // A working copy: the draws erase from it and refill it, and the progression's own list must
    // stay whole for that refill.
    SectionList pool = progression->Sections(levelDesign);
    if (sectionsToAvoid)
        std::erase_if(pool, [&](const Engine::TemplateRef& s) {
            return std::find(sectionsToAvoid->begin(), sectionsToAvoid->end(), s) != sectionsToAvoid->end();
        });

    SectionList result;
    // The initial and final sections each use up a stage. With 5 stages and both present, indices
    // 1 to 3 are drawn, and GenerateLevel ends up with 5 sections.
    const int32_t first = progression->initialSection ? 1 : 0;
    const int32_t end = int32_t(level->stages.size()) - (progression->finalSection ? 1 : 0);
    for (int32_t index = first; index < end; ++index)
        result.push_back(DrawSection(*level, coreDef, index, levelIdx, pool, random, levelDesign));
    return result;
}

Engine::TemplateRef LevelGenerator::DrawSection(const LevelDef& level, const CoreDef& coreDef, int32_t index,
                                                int64_t levelIdx, SectionList& pool, Toolkit::Random& random,
                                                bool levelDesign) {
    // The alternate difficulties serve odd stage indices only. With an initial section the first
    // drawn index is 1, so the alternate pool, when filled, comes first.
    const auto& diffPool =
        (!level.randomDiffPoolAlt.empty() && index % 2 == 1) ? level.randomDiffPoolAlt : level.randomDiffPool;
    const int32_t diff = Toolkit::RandomPoolUtils::DrawElementFromPool(random, diffPool);

    SectionList candidates;
    for (const auto& s : pool)
        if (DifficultyOf(s) == diff) candidates.push_back(s);

    if (candidates.empty()) {
        Engine::Log::Info("No more section with diff {0}", diff);
        const ProgressionDef* progression = coreDef.GetProgression();
        // The refill reads the progression's whole list, so sections removed through
        // `sectionsToAvoid` can come back once their difficulty runs out.
        const SectionList& all = progression ? progression->Sections(levelDesign) : pool;
        for (const auto& s : all)
            if (DifficultyOf(s) == diff) candidates.push_back(s);
        if (!candidates.empty()) {
            // Putting the whole difficulty back lets the following draws go through it again
            // without repeats.
            pool.insert(pool.end(), candidates.begin(), candidates.end());
        } else {
            Engine::Log::Warning("No section with difficulty {0} found, referenced in level {1}. Will use "
                                 "random other difficulty",
                                 diff, levelIdx);
            // This fallback leaves the pool as it is, so the section drawn from it may already
            // have been taken out.
            candidates = all;
        }
    }
    // Nothing to build a level from: an empty progression pool.
    if (candidates.empty()) return {};

    Engine::TemplateRef section = Toolkit::RandomExtensions::ListElem(random, candidates);
    // The search is needed because a fallback section may be absent from the pool. Only one entry
    // is erased, so a section listed twice can be drawn twice.
    if (auto it = std::find(pool.begin(), pool.end(), section); it != pool.end()) pool.erase(it);
    return section;
}

} // namespace Wavecity
