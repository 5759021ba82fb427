// Fuzz target: emitter descriptions ("Emiters.xml") and a PARTICLE object's properties, then a few updates.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRCore/Text.h"
#include "KVRGame/ParticleSystem.h"

// Uses one text twice: as the descriptions the manager reads, and as a tree whose root gives the
// system its properties and whose child elements each add an emitter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kvrgame::CParticleEmiterStateManager manager;
    manager.LoadFromText(text, L"Emiters.xml");
    kvrgame::CParticleSystem system(nullptr);
    // The manager is declared first, so it outlives the system that is given its address.
    system.SetStateManager(&manager);
    system.Init(2000);
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    if (TiXmlElement* root = doc.RootElement()) {
        for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            kvrgame::CBaseParamInitEmiter record;
            if (const char* n = e->Attribute("Name")) record.m_Name = kvrcore::Utf8ToWide(n);
            // Only the presence of "Mode" counts: even Mode="1" gives 2.
            record.m_SettingG = e->Attribute("Mode") ? 2 : 1;
            system.AddEmiter(record, 1.0f);
        }
        system.Load(root, L"fuzz", 0);
    }
    for (int i = 0; i < 4; ++i) system.Update(0.25f, nullptr);
    return 0;
}
