// LateDef's definition is deliberately not visible here.
#include "ForwardHolderDef.h"

namespace AssetsTest {

void ForwardHolderDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("late", late);
}

} // namespace AssetsTest
