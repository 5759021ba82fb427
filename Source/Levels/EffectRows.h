#pragma once
// The table of effect objects that scenes create by the `Type` names of their "_anim" files: one table for the
// playable scenes and the main menu's background.
#include <string>
#include <vector>

#include "KVRCore/WideFormat.h"

class TiXmlElement;

namespace kvrgame {
class CBaseGeometryObject;
class CGameCore;
} // namespace kvrgame

enum : unsigned {
    ROW_RENDER2D = 1,    // the entry is drawn in 2D whether the load worked or not
    ROW_KEEP_STATIC = 2, // the entry keeps its static-model flag
    ROW_MODEL_LIST = 4,  // the object draws further scene models itself
};

using FCreateEffect = kvrgame::CBaseGeometryObject* (*)(kvrgame::CGameCore*);
using FModelNames = void (*)(kvrgame::CBaseGeometryObject*, std::vector<std::wstring>&);

struct SEffectRow {
    const wchar_t* type;
    FCreateEffect create; // null: the class is not built yet
    unsigned flags;
    kvrcore::CWideFormat<const wchar_t*> failure; // logged with the object's name
    FModelNames modelNames = nullptr;             // the scene models a model-list object draws itself
};

// The row of a type name (aliases taken, case ignored); null for an unknown name.
const SEffectRow* FindEffectRow(const std::wstring& type);

// The row that creates an object for the type, or null: an unknown type (row null) and a class not built yet are
// logged with the object's name; ROTATE creates nothing and gives its "Speed" to rotationSpeed.
const SEffectRow* FindCreatingRow(const SEffectRow* row, const std::wstring& type, const std::wstring& nameObj,
                                  const TiXmlElement* properties, float& rotationSpeed);
