#pragma once
// Chooses the chain of section templates of a level: the initial section, one drawn section per
// remaining stage (by the level's weighted difficulties, without repeats while a difficulty lasts),
// then the final section.
#include "engine/scene/Fields.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class CoreDef;
struct LevelDef;

struct LevelGenerator {
    using SectionList = std::vector<Engine::TemplateRef>;

    // `forceLevel`: when it holds a section, used instead of drawn sections. `previousSections`:
    // sections to leave out of the pool (may be null). `levelDesign` picks the section pool.
    static SectionList GenerateLevel(const CoreDef& coreDef, int64_t levelIdx, Toolkit::Random& random,
                                     const SectionList* forceLevel, const SectionList* previousSections,
                                     bool levelDesign);
    static SectionList GetLevelSectionList(const CoreDef& coreDef, int64_t levelIdx, Toolkit::Random& random,
                                           const SectionList* sectionsToAvoid, bool levelDesign);
    static Engine::TemplateRef DrawSection(const LevelDef& level, const CoreDef& coreDef, int32_t index,
                                           int64_t levelIdx, SectionList& pool, Toolkit::Random& random,
                                           bool levelDesign);
    // The difficulty of a section template (its root's Section), 0 when it has none.
    static int32_t DifficultyOf(const Engine::TemplateRef& section);
};

} // namespace Wavecity
