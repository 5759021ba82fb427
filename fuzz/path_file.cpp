// Fuzz target: the <GroupPath> elements of a scene's "_path" file, run to their ends.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/GroupPathObject.h"
#include "Xml/XmlUtil.h"

// Parses the input as XML and plays each top-level element that loads as a path group. One object
// is shared by all paths of a group, and it is a copy of the group that runs, so copying is
// covered too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    if (!kvrxml::ParseDocument(doc, text)) return 0;
    kvrgame::CBaseGeometryObject object(nullptr);
    for (TiXmlElement* g = doc.RootElement(); g; g = g->NextSiblingElement()) {
        kvrgame::CGroupPathObject group;
        if (!group.Load(g)) continue;
        for (const auto& p : group.GetPaths()) group.AddObject(p.Name.c_str(), &object);
        kvrgame::CGroupPathObject copy(group);
        copy.Start();
        // The cap of 8 steps, 5.6 in total, bounds a group that never stops playing.
        for (int i = 0; i < 8 && copy.IsPlaying(); ++i) copy.Update(0.7f);
        copy.GoToEnd();
    }
    return 0;
}
