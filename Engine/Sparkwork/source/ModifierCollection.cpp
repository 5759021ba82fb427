/*
 * Owns an emitter's modifiers as raw pointers and runs them in list order, so a later one works on
 * what earlier ones wrote.
 */
#include "Sparkwork/source/ModifierCollection.h"

#include <algorithm>

#include "Sparkwork/source/Modifier.h"

namespace Sparkwork {

ModifierCollection::~ModifierCollection() {
    for (CModifier* m : m_modifiers) delete m;
}

// Takes ownership; an entry added twice would be deleted twice by the destructor.
void ModifierCollection::Add(CModifier* modifier) {
    m_modifiers.push_back(modifier);
}

void ModifierCollection::Remove(CModifier* modifier) {
    if (!modifier) return;
    m_modifiers.erase(std::remove(m_modifiers.begin(), m_modifiers.end(), modifier), m_modifiers.end());
    delete modifier;
}

void ModifierCollection::RunProcessors(float dt, CParticle* particle) {
    if (Count() < 1) return;
    for (int i = 0; i < Count(); ++i)
        if (m_modifiers[static_cast<size_t>(i)]) m_modifiers[static_cast<size_t>(i)]->Process(dt, particle);
}

} // namespace Sparkwork
