#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Sparkwork/source/Emitters/EmitterCore.h"
#include "Sparkwork/source/ParticleCollection.h"
#include "Sparkwork/source/ParticleListener.h"
#include "Sparkwork/source/ParticleTexture.h"
#include "SparkworkTestUtil.h"

namespace sparkwork_test {

// Records a copy of every particle it is told of.
class Recorder : public Sparkwork::CParticleListener {
public:
    void OnParticle(Sparkwork::CParticle* p) override {
        seen.push_back(*static_cast<Sparkwork::CParticleTexture*>(p));
    }
    std::vector<Sparkwork::CParticleTexture> seen;
};

// A texture emitter read from the given settings (children of an Emitter element).
inline std::unique_ptr<Sparkwork::CEmitterCore>
MakeEmitter(const std::string& settings, int count = 100,
            Sparkwork::EmitterTypes type = Sparkwork::BasicEmitterType, unsigned long flags = 11) {
    auto e = std::make_unique<Sparkwork::CEmitterCore>(nullptr, count, type);
    XmlDoc doc("<Emitter><ParticleType Value=\"Texture\"/><FileName Value=\"a.tga\"/>" + settings +
               "</Emitter>");
    EXPECT_EQ(e->LoadContent(doc.Root(), flags), 1);
    return e;
}

// One frame as the effect drives it: enabled, clock at time, then the update.
inline void Frame(Sparkwork::CEmitterCore& e, float time, float dt) {
    e.SetOwnerEnabled(true);
    e.SetTime(time);
    e.Update(dt);
}

} // namespace sparkwork_test
