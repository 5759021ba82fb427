/*
 * Takes the checks and name lookups that come before a mesh is loaded off the effect classes,
 * which go on with the file and model it fills in.
 */
#include "Objects/MeshLoad.h"

#include "KVRCore/DebugLog.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace effects {

bool BeginMeshLoad(const kvrcore::CRenderSystem* render, const TiXmlElement* properties, const wchar_t* sceneFile,
                   const wchar_t* noNameText, std::wstring& file, std::wstring& model) {
    if (!render) {
        KVR_LOG_ERROR(L"%s", kNullRender);
        return false;
    }
    if (!properties) {
        KVR_LOG_ERROR(L"%s", kNullXml);
        return false;
    }
    file = FileOr(properties, "NameFile", sceneFile);
    // With a null noNameText the attribute is not looked up, and model stays as the caller left
    // it.
    if (noNameText && !kvrxml::AttrW(properties, "NameModel", model)) {
        KVR_LOG_ERROR(L"%s", noNameText);
        return false;
    }
    return true;
}

} // namespace effects
