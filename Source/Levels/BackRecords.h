#pragma once
// Records of a scene: its object entries, the task objects of its Info section and the small lists the
// scene keeps at run time.
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Interface/ScreenRect.h"
#include "KVRGame/GroupPathObject.h"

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

// A glint over a task object: a particle sparkle that switches on and off at random intervals.
struct SSparkle {
    int entry = -1;
    // 0 stays on 3 to 6 s, 1 exactly 3 s.
    int kind = 0;
    // 0 idle, 1 waiting to switch on, 2 on.
    int state = 0;
    float timer = 0.0f;
    // In the scene's lent particle system; -1 none.
    int emitter = -1;
};

// A highlighted object: its selection model fades in while hovered and pulses.
struct SHighlight {
    // 0 hidden, 1 fading in, 2 lit and pulsing, -1 fading out, -2 fading out and then removed.
    int phase = 0;
    float progress = 0.0f;
    float pulseClock = 0.0f;
    float fade = 0.0f;
    float pulse = 0.0f;
    // The object's own entry and the entry of its selection model.
    int key = -1;
    int model = -1;
    int hovered = 0;
    int flashCount = 0;
    float alpha = 1.0f;
    float pulseDirection = 1.0f;
    // Drawn once when the highlight is made; nothing reads it.
    float period = 0.0f;
    float scale = 1.0f;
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

// A queued camera move of mode 2: "start" (to the named object, else to the target) or "end"; endList
// fires when the mode ends.
struct SCameraMove {
    std::wstring kind;
    std::wstring targetName;
    float target[3] = {0.0f, 0.0f, 0.0f};
    float zoom = 0.0f;
    float overlayScale = 0.0f;
    float speed = 1.0f;
    int overlayFlag = 0;
    std::wstring endList;
};

// A random sound group: name + "_01" .. "_NN" played at random intervals between the two bounds.
struct SAmbientGroup {
    std::wstring name;
    int count = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float period = 0.0f;
    float timer = 0.0f;
};

// One object of a path group with what happens to it at the group's start and end (-1 leaves it alone).
struct SPathItem {
    int index = -1;
    int startVisible = -1;
    int endVisible = -1;
    int loadTransf = -1;
    int saveEndPos = -1;
    int startSmooth = -1;
    int endSmooth = -1;
};

// A path group of the scene: a copy of its definition bound to the scene's objects.
struct SPathGroup {
    std::wstring name;
    kvrgame::CGroupPathObject group;
    std::vector<SPathItem> items;
};

// A running path group; byMode 1 when it runs as mode 8.
struct SPathRun {
    int group = -1;
    std::wstring endList;
    int byMode = 0;
};

// A path group waiting for its mode 8.
struct SPathStartRequest {
    int group = -1;
    std::wstring endList;
};

// An entry waiting to be shown at full alpha.
struct SListedObject {
    int index = -1;
};
