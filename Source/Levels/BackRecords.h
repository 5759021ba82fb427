#pragma once
// Records of a scene: its object entries, the task objects of its Info section and the small lists the
// scene keeps at run time.
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"

namespace kvrgame {
class CBaseGeometryObject;
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

// One scene object, held by value in logic-file order; its index is its position.
struct SBackRenderObject {
    // The drawn object: a static model, an effect object or a form child (owned unless formBound).
    kvrgame::CBaseGeometryObject* object = nullptr;
    // Drawn as a texture mask right before the object; not owned.
    kvrgame::CStaticObject3D* maskObject = nullptr;
    // The pick geometry; owned.
    kvrgame::CTriangleObject3D* triangle = nullptr;
    std::wstring nameModel;
    std::wstring nameTriangle;
    int enabled = 1;
    int interactive = 0;
    // 1 pickable, 3 found and kept shown, 0 closed.
    int pickState = 0;
    int staticModel = 1;
    int spare = 0;
    float rotationSpeed = 0.0f;
    int cameraFollow = 1;
    int render2D = 0;
    int depthTest = 0;
    int customRender = 0;
    int update = 1;
    // 0 normal and 1 highlighted in the main pass, 2 normal and 3 highlighted in the top pass.
    int renderKind = 0;
    int plainModel = 1;
    int alwaysPick = 0;
    // The object is a child of the scene's form: never deleted by the scene, never given its matrix.
    int formBound = 0;
};

struct SSimpleObjectInfo {
    std::wstring name;
    int ind = -1;
    int ind_sel = -1;
};

struct SComplexPieceInfo {
    int num = 0;
    int ind = -1;
    int ind_sel = -1;
};

struct SComplexObjectInfo {
    std::wstring name;
    std::vector<SComplexPieceInfo> pieces;
    // The pieces the story holds open: emptied at start, filled when the story opens the object.
    std::vector<SComplexPieceInfo> taskPieces;
};

using SSimpleObjectMap = std::map<std::wstring, std::vector<SSimpleObjectInfo>>;
using SComplexObjectMap = std::map<std::wstring, std::vector<SComplexObjectInfo>>;

// A glint over a found object.
struct SSparkle {
    int index = -1;
    int kind = 0;
    int state = 0;
    float timer = 0.0f;
    int emiter = -1;
};

// A highlighted object.
struct SHighlight {
    int phase = 0;
    int key = -1;
    int model = -1;
    float alpha = 1.0f;
    float timer = 0.0f;
    int state = 0;
};

// An object made transparent for the camera: kind "object", "simple" or "complex", the object-table prefix
// and the name.
struct SAlphaListEntry {
    std::wstring kind;
    std::wstring key;
    std::wstring name;
};

// A pause of the mode queue: the list fired when it runs out, and the seconds left.
struct SPauseEntry {
    std::wstring name;
    float time = 0.0f;
};

// A queued dialog; fade nonzero darkens the scene while it shows.
struct SDialogEntry {
    std::wstring name;
    int fade = 0;
};

// A running alpha fade of one entry.
struct SAlphaFade {
    int index = -1;
    // 0 fades in, 1 fades out.
    int direction = 0;
    float startAlpha = 0.0f;
    float timer = 0.0f;
    float duration = 1.0f;
    int state = 0;
    int active = 1;
};

// An entry waiting to be shown at full alpha.
struct SListedObject {
    int index = -1;
};
