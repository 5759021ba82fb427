#pragma once
// A modifier changes every live particle of one emitter in every update, as a function of the particle's
// age and its own settings. Every kind derives from this class.
#include <cstddef>
#include <string>

#include <tinyxml.h>

#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/Sparkwork.h"
#include "Sparkwork/source/Types.h"

namespace Sparkwork {

class SPARKWORK_API CModifier {
public:
    CModifier() = default;
    virtual ~CModifier();
    CModifier(const CModifier&) = default;
    CModifier& operator=(const CModifier&) = default;

    // Reads ModifierName and Enabled; each kind then reads its own elements.
    virtual void LoadContent(TiXmlElement* element);
    // Does nothing unless the modifier is enabled and the particle alive.
    virtual void Process(float dt, CParticle* particle) = 0;
    // Process for each of n particles in order: one call per modifier and batch of particles.
    virtual void ProcessBatch(float dt, CParticle* const* particles, size_t n);
    // A new modifier of the same kind with the same settings; the caller owns it.
    virtual CModifier* Clone() = 0;
    virtual void CloneBaseSettings(CModifier* target);

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    ModifierTypes GetType() const { return m_type; }

protected:
    // True when Process should act on this particle.
    bool Acts(const CParticle* particle) const { return m_enabled && particle && particle->alive; }

    std::wstring m_name;
    bool m_enabled = true;
    ModifierTypes m_type = ColorModifierType;
};

// Process of T for each particle, called directly so that it can be inlined into the loop.
template <class T> void ProcessEach(T& modifier, float dt, CParticle* const* particles, size_t n) {
    for (size_t i = 0; i < n; ++i) modifier.T::Process(dt, particles[i]);
}

// Copies every setting of a modifier through its copy constructor, keeping the common settings.
template <class T> CModifier* CloneModifier(const T& source) {
    return new T(source);
}

} // namespace Sparkwork
