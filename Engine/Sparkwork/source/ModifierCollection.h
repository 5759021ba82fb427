#pragma once
// An emitter's modifiers in run order; the collection owns them.
#include <cstddef>
#include <vector>

#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class CModifier;
class CParticle;

class SPARKWORK_API ModifierCollection {
public:
    ModifierCollection() = default;
    virtual ~ModifierCollection();
    ModifierCollection(const ModifierCollection&) = delete;
    ModifierCollection& operator=(const ModifierCollection&) = delete;

    void Add(CModifier* modifier);
    // Erases every entry equal to the modifier and destroys it, whether it was listed or not.
    void Remove(CModifier* modifier);
    int Count() const { return static_cast<int>(m_modifiers.size()); }
    CModifier*& operator[](int index) { return m_modifiers[static_cast<size_t>(index)]; }
    // Runs every modifier on the particle, first to last.
    void RunProcessors(float dt, CParticle* particle);

private:
    std::vector<CModifier*> m_modifiers;
};

} // namespace Sparkwork
