// The scene's files: the logic file with its Info section at game load, the "_anim" effect objects and the
// "_form" form at the first Load, and the resources of every object at each Load.
#include <tinyxml.h>

#include <memory>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "Levels/BaseBack.h"
#include "Levels/EffectRows.h"
#include "LoadProgress.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Oblaka.h"
#include "Objects/ROListopad.h"
#include "Objects/ROPlavaet.h"
#include "Objects/RORain.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "Xml/XmlUtil.h"

#include "Objects/Blesk.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROBliki.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"

namespace {

// Longest file name a logic file may give for its model files (the format's field holds 259 units).
constexpr size_t kMaxFileAttr = 259;

// Reads a required file attribute of the Level element; false (logged) when missing or too long.
bool ReadFileAttr(const TiXmlElement* level, const char* attr, std::wstring& out) {
    // The value is read into a local and copied to `out` at the end, so after a failure the
    // caller's string keeps what it had.
    std::wstring value;
    if (!kvrxml::AttrW(level, attr, value)) {
        KVR_LOG_ERROR(L"No find attribute %s", kvrcore::Utf8ToWide(attr).c_str());
        return false;
    }
    // The limit is inclusive: a name of 259 units passes and one of 260 is refused.
    if (value.size() > kMaxFileAttr) {
        KVR_LOG_ERROR(L"Attribute %s is longer than %d characters.", kvrcore::Utf8ToWide(attr).c_str(),
                      static_cast<int>(kMaxFileAttr));
        return false;
    }
    out = value;
    return true;
}

} // namespace

// Builds the name of a file that lies beside the logic file by putting the suffix between name and
// extension: "levels/room.xml" with "_anim" gives "levels/room_anim.xml".
std::wstring CBaseBack::CompanionName(const std::wstring& logicFile, const wchar_t* suffix) {
    wchar_t drive[MAX_PATH_UNITS], folder[MAX_PATH_UNITS], name[MAX_PATH_UNITS],
        ext[MAX_PATH_UNITS];
    SplitPath(logicFile.c_str(), drive, folder, name, ext);
    return std::wstring(drive) + folder + name + suffix + ext;
}

// ---- game-load stage

bool CBaseBack::LoadBack(const wchar_t* file) {
    // The qualified call runs this class's own Release, even where a derived class overrides it.
    // It comes before the new path is stored and read, so the reset cannot touch what this load
    // sets up.
    CBaseBack::Release(0);
    // A null path becomes an empty string. The path is kept because Load and the companion files
    // derive their names from it later.
    logicFile = file ? file : L"";
    // The sound managers are created after this check, so a logic file that cannot be read leaves
    // the function before any of them is allocated here.
    if (!LoadLogicInfo(logicFile.c_str())) {
        KVR_LOG_ERROR(L"Load object for back");
        return false;
    }
    if (g_loadProgress) g_loadProgress->Update(0);
    ambientManager = new kvrgame::CGManagerAmbientSound(m_core);
    musicManager = new kvrgame::CGManagerAmbientSound(m_core);
    effectsManager = new kvrgame::CGManagerSound(m_core);
    return true;
}

// Returns 1 on success and 0 on failure. The steps depend on each other: the entries must exist
// before Info can check its indices against them, and before the models and triangles can be
// loaded into them.
int CBaseBack::LoadLogicInfo(const wchar_t* path) {
    // Set before anything is read, so a file that fails here still counts as handled and Load does
    // not parse it again while the flag stands.
    logicLoaded = 1;
    modelNames.clear();
    triangleNames.clear();
    const std::wstring file = path ? path : L"";
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"No find xml file %s.", file.c_str());
        return 0;
    }
    TiXmlElement* level = kvrxml::FirstChildElementUpper(&doc, "Level");
    if (!level) {
        KVR_LOG_ERROR(L"No find teg <Level> file xml %s", file.c_str());
        return 0;
    }
    // Both file names are required, and both must be known before the model and triangle loaders
    // below use them. A missing one ends the load before any entry is added.
    if (!ReadFileAttr(level, "FileRender", renderFile)) return 0;
    if (!ReadFileAttr(level, "FileTriangle", triangleFile)) return 0;
    const TiXmlElement* list = kvrxml::FirstChildElementUpper(level, "RenderObject");
    // A level without a RenderObject list is accepted and adds no entries. The function returns
    // here, so Info is not read and no model is loaded.
    if (!list) return 1;
    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(list, "Object", nullptr); o;
         o = kvrxml::IterateChildrenElementUpper(list, "Object", o)) {
        SBackRenderObject entry;
        entry.nameModel = kvrxml::AttrW(o, "NameModel");
        entry.nameTriangle = kvrxml::AttrW(o, "TriangleModel");
        // An object with neither name gets no entry and uses up no index. Starting from an empty
        // list, if the second of three objects has no names, the third gets index 1, and the Info
        // section has to count the same way.
        if (entry.nameModel.empty() && entry.nameTriangle.empty()) continue;
        // Taken before the push_back below, so it is the position the entry is about to get: 0 for
        // an empty list. Both name maps point to this one position, which links a model with its
        // triangle object.
        const int32_t index = static_cast<int32_t>(entries.size());
        if (!entry.nameModel.empty()) modelNames.emplace(entry.nameModel, index);
        if (!entry.nameTriangle.empty()) triangleNames.emplace(entry.nameTriangle, index);
        entries.push_back(std::move(entry));
    }
    if (!LoadObjectsInfo(level)) {
        KVR_LOG_ERROR(L"Load logic info from xml = %s.", file.c_str());
        return 0;
    }
    if (!LoadStaticObjects(renderFile.c_str())) {
        KVR_LOG_ERROR(L"Load static objects from xml = %s.", file.c_str());
        return 0;
    }
    if (!LoadTriangleObjects(triangleFile.c_str())) {
        KVR_LOG_ERROR(L"Load triangle objects from xml = %s.", file.c_str());
        return 0;
    }
    return 1;
}

// Sorts the objects of the Info section by the tag that encloses them; the tag's name becomes the
// key in both maps. An object with its own "ind" is stored as a simple one, any other as a complex
// one made of "Kusok" pieces. Bad data is dropped item by item, and the function still returns 1.
int CBaseBack::LoadObjectsInfo(TiXmlNode* level) {
    if (!level) return 1;
    const TiXmlElement* info = kvrxml::FirstChildElementUpper(level, "Info");
    if (!info) return 1;
    // Indices are data: one outside the entries names nothing.
    auto checkedSel = [this](const TiXmlElement* e, const std::wstring& prefix, const std::wstring& name) {
        // -1 stands for "no selection index" and passes without a log line. With five entries,
        // ind_sel = 7 is logged and turned into -1, while the object that carries it is kept.
        const int sel = kvrxml::AttrInt(e, "ind_sel", -1);
        if (sel != -1 && !IsValidIndex(sel)) {
            KVR_LOG_ERROR(L"Invalid ind_sel prefix = %s object = %s index = %d", prefix.c_str(), name.c_str(), sel);
            return -1;
        }
        return sel;
    };
    for (const TiXmlElement* kind = info->FirstChildElement(); kind; kind = kind->NextSiblingElement()) {
        const std::wstring prefix = kvrcore::Utf8ToWide(kind->Value() ? kind->Value() : "");
        if (prefix.empty()) continue;
        for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(kind, "Object", nullptr); o;
             o = kvrxml::IterateChildrenElementUpper(kind, "Object", o)) {
            std::wstring name;
            // An object without a Name attribute is passed over silently, while one whose Name is
            // present but empty is logged just below.
            if (!kvrxml::AttrW(o, "Name", name)) continue;
            if (name.empty()) {
                KVR_LOG_ERROR(L"Empty name object. teg = %s", prefix.c_str());
                continue;
            }
            // The presence of the attribute decides the kind, not its value: an object with a bad
            // "ind" is dropped here and its pieces are not tried instead.
            if (kvrxml::HasAttr(o, "ind")) {
                SSimpleObjectInfo object{name, kvrxml::AttrInt(o, "ind"), -1};
                // Unlike ind_sel, the main index is required, so an invalid one drops the whole
                // object.
                if (!IsValidIndex(object.ind)) {
                    KVR_LOG_ERROR(L"Invalid ind prefix = %s object = %s index = %d", prefix.c_str(), name.c_str(),
                                  object.ind);
                    continue;
                }
                object.ind_sel = checkedSel(o, prefix, name);
                simpleObjects[prefix].push_back(std::move(object));
                continue;
            }
            SComplexObjectInfo object;
            object.name = name;
            for (const TiXmlElement* k = kvrxml::IterateChildrenElementUpper(o, "Kusok", nullptr); k;
                 k = kvrxml::IterateChildrenElementUpper(o, "Kusok", k)) {
                // A faulty piece is skipped on its own; the remaining pieces of the same object
                // are still collected.
                if (!kvrxml::HasAttr(k, "ind")) {
                    KVR_LOG_ERROR(L"No find attr <ind> prefix = %s object = %s", prefix.c_str(), name.c_str());
                    continue;
                }
                if (!kvrxml::HasAttr(k, "num")) {
                    KVR_LOG_ERROR(L"No find attr <num> prefix = %s object = %s", prefix.c_str(), name.c_str());
                    continue;
                }
                // The initializer follows the field order of the struct, num first and ind second,
                // the reverse of the order in which the attributes are checked above.
                SComplexPieceInfo piece{kvrxml::AttrInt(k, "num"), kvrxml::AttrInt(k, "ind"), -1};
                if (!IsValidIndex(piece.ind)) {
                    KVR_LOG_ERROR(L"Invalid ind prefix = %s object = %s index = %d", prefix.c_str(), name.c_str(),
                                  piece.ind);
                    continue;
                }
                piece.ind_sel = checkedSel(k, prefix, name);
                object.pieces.push_back(piece);
            }
            // An object left without a valid piece is not stored, and since the map is indexed
            // only in this case, it creates no empty list for its tag either.
            if (!object.pieces.empty()) complexObjects[prefix].push_back(std::move(object));
        }
    }
    return 1;
}

// Gives a static model to the entries that have a model name and still carry the staticModel flag.
// This runs with the logic file, before the companion files are read, so effects and the form may
// later replace a model made here.
int CBaseBack::LoadStaticObjects(const wchar_t* renderModelFile) {
    for (SBackRenderObject& e : entries) {
        if (e.nameModel.empty() || !e.staticModel) continue;
        auto model = std::make_unique<kvrgame::CStaticObject3D>(m_core);
        // A model that fails to load is freed by the unique_ptr and its entry gets no object from
        // this pass. The loop goes on and the result stays 1, so one bad name does not stop the
        // level from loading.
        if (!model->LoadModel(renderModelFile, e.nameModel.c_str(), 8, 0)) {
            KVR_LOG_ERROR(L"Invalid name model.");
            continue;
        }
        model->SetRender2D(1);
        e.render2D = 1;
        // Ownership leaves the unique_ptr here, after the last step that can skip the entry.
        e.object = model.release();
    }
    return 1;
}

// Works like LoadStaticObjects for the triangle models. An entry may have a triangle and no render
// model, so the two loops test different names.
int CBaseBack::LoadTriangleObjects(const wchar_t* triggerFile) {
    for (SBackRenderObject& e : entries) {
        if (e.nameTriangle.empty()) continue;
        auto triangle = std::make_unique<kvrgame::CTriangleObject3D>(m_core);
        // Failure is a negative result here, whereas the static model's loader signals it with a
        // result that tests false. The two checks cannot be copied from one loop to the other.
        if (triangle->LoadModel(triggerFile, e.nameTriangle.c_str(), 8, 0) < 0) {
            KVR_LOG_ERROR(L"Invalid triangle model name.");
            continue;
        }
        e.triangle = triangle.release();
    }
    return 1;
}

// ---- enter and leave

int CBaseBack::LoadFormIfPresent() {
    // The form is optional: a scene without a "_form" file returns 1 here. A file that exists but
    // cannot be loaded returns 0, and that makes the scene's Load fail.
    const std::wstring formFile = CompanionName(logicFile, L"_form");
    if (!kvrfile::CFileSystem::Instance().FileExist(formFile.c_str(), nullptr, 1, 0x0FFFFFFF, 0)) return 1;
    if (LoadFormObjects(formFile.c_str(), renderFile.c_str(), triangleFile.c_str())) return 1;
    KVR_LOG_ERROR(L"Load form objects from xml = %s.", formFile.c_str());
    return 0;
}

// The form comes last because its controls replace whatever object an entry already has, including
// an effect made from the "_anim" file. The results of the first two calls are not used, so the
// form alone decides the outcome.
int CBaseBack::LoadCompanions() {
    LoadAnimObjects(CompanionName(logicFile, L"_anim").c_str(), renderFile.c_str());
    LoadPathObjects(CompanionName(logicFile, L"_path").c_str());
    return LoadFormIfPresent();
}

int CBaseBack::Load(unsigned long flags) {
    // After LoadBack the flag is already set and this is skipped. It reads the stored path again
    // when the flag has been cleared since.
    if (!logicLoaded) LoadLogicInfo(logicFile.c_str());
    // LoadAnimObjects sets companionsLoaded, so while the flag stands, later calls go straight to
    // the resources and keep the effect and form objects already made.
    if (!companionsLoaded && !LoadCompanions()) return 0;
    for (SBackRenderObject& e : entries) {
        // An entry may hold an object, a triangle, both or neither, hence the separate checks. The
        // results of these calls are not looked at.
        if (e.object) e.object->Load(flags);
        if (e.triangle) e.triangle->Load(flags);
    }
    return 1;
}

// The entries keep their pointers, so a later Load works on the same objects and does not have to
// create them again.
int CBaseBack::UnLoad(unsigned long flags) {
    EndCursorBurn();
    for (SBackRenderObject& e : entries) {
        if (e.object) e.object->UnLoad(flags);
        if (e.triangle) e.triangle->UnLoad(flags);
    }
    return 1;
}

// Ties the form to the entries in two passes. The first puts each control into the entry named by
// its first model; the second goes through the other model names the form lists and clears the
// static flag of their entries.
int CBaseBack::LoadFormObjects(const wchar_t* formFile, const wchar_t* renderModelFile, const wchar_t* triggerFile) {
    if (!form) return 0;
    if (form->Load(formFile, renderModelFile, triggerFile, L"", 0) < 0) {
        KVR_LOG_ERROR(L"LoadFormObjects. Name back = %s", GetName().c_str());
        return 0;
    }
    // Marks the entries bound in the first pass. Without it the second pass would reset formBound
    // on a control's own entry, since the form's list may contain that name too.
    std::vector<char> bound(entries.size(), 0);
    for (kvrgame::CGUIBaseObject* child = form->IterateChild(nullptr); child; child = form->IterateChild(child)) {
        const std::wstring& key = child->GetFirstNameModel();
        if (key.empty()) continue;
        const int index = FindEntry(key.c_str());
        if (index < 0) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(index)];
        // When the entry already holds this very control, deleting it would leave a dangling
        // pointer to be stored again on the next line.
        if (e.object != child) DeleteEntryObject(e);
        e.object = child;
        e.staticModel = 0;
        e.formBound = 1;
        e.cameraFollow = 0;
        bound[static_cast<size_t>(index)] = 1;
    }
    for (const std::wstring& name : form->GetListModelName()) {
        auto it = modelNames.find(name);
        if (it == modelNames.end() || !IsValidIndex(it->second) || bound[static_cast<size_t>(it->second)]) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(it->second)];
        // These entries change their flags but keep their object pointer: the form lists the
        // model, yet no control was bound to it by its first name.
        e.staticModel = 0;
        e.formBound = 0;
        e.cameraFollow = 0;
    }
    form->KorectOpornPoint2D(Vec3f(512.0f, 384.0f, 0.0f), 1, 1);
    return 1;
}

// ---- effect objects of the "_anim" file

namespace {

// Gives every constructor the same signature, so that the table can hold them as plain function
// pointers. The caller owns the returned object.
template <class T> kvrgame::CBaseGeometryObject* Create(kvrgame::CGameCore* core) {
    return new T(core);
}

// The cast is unchecked, so a row must pair this with Create of the same T. The rows that have a
// names function do.
template <class T> void ModelNames(kvrgame::CBaseGeometryObject* object, std::vector<std::wstring>& names) {
    static_cast<T*>(object)->GetModelNames(names);
}

// In the order the names are compared; the first equal name wins.
constexpr SEffectRow kEffectRows[] = {
    {L"FIRE", Create<CFire>, 0, L"Load object fire name = %s"},
    {L"DEREVO", Create<CDerevo>, ROW_MODEL_LIST | ROW_KEEP_STATIC, L"Load object derevo name = %s",
     ModelNames<CDerevo>},
    {L"MOLNII_ELEKTR", Create<CMolniiElektr>, ROW_MODEL_LIST | ROW_KEEP_STATIC, L"Load object molnii elektr name = %s",
     ModelNames<CMolniiElektr>},
    {L"LUCHIPIL", Create<CLuchiPil>, 0, L"Load object luchi pil name = %s"},
    {L"PARTICLE", Create<kvrgame::CParticleSystem>, 0, L"Load object particle name = %s"},
    {L"STRUYA", Create<CStruya>, 0, L"Load object struya name = %s"},
    {L"MOVE_TEXTURE", Create<CROMoveTexture>, 0, L"Load object move texture name = %s"},
    {L"OBLAKA", Create<COblaka>, 0, L"Load object oblako name = %s"},
    {L"ANIMATION3D", Create<CAnimObject3D>, 0, L"Load object anim 3d name = %s"},
    {L"ANIMTEXTURE3D", Create<CAnimTexture3D>, ROW_RENDER2D, L"Load object anim texture 3d name = %s"},
    {L"LAMPA", Create<CLampa>, ROW_RENDER2D, L"Load object lampa name = %s"},
    {L"BLESK", Create<CBlesk>, 0, L"Load object blesk name = %s"},
    {L"ROTATE", nullptr, 0, L"%s"}, // never created: the entry stays empty, nothing is logged
    {L"KACHANIE", Create<CROSimpleDerevo>, 0, L"Load object kachanie name = %s"},
    {L"MOVE_SPLINE", Create<CROMoveSpline>, ROW_MODEL_LIST, L"Load object move spline name = %s",
     ModelNames<CROMoveSpline>},
    {L"ANIM_TEXTURE_LOOP", Create<CROAnimTextureLoop>, 0, L"Load object ROAnimTextureLoop name = %s"},
    {L"ROBLIKI", Create<CROBliki>, 0, L"Load object ROBliki name = %s"},
    {L"MODEL_ANIMATOIN_LIST", Create<CROModelAnimatoinList>, 0, L"Load object ROModelAnimatoinList name = %s"},
    {L"LUCHI", Create<CROLuchi>, 0, L"Load object ROLuchi name = %s"},
    {L"ANIM_MODEL_LOOP", Create<CROAnimModelLoop>, ROW_MODEL_LIST, L"Load object ROAnimModelLoop name = %s",
     ModelNames<CROAnimModelLoop>},
    {L"MOLNIA", Create<CROMolnia>, ROW_MODEL_LIST, L"Load object ROMolnia name = %s", ModelNames<CROMolnia>},
    {L"RAIN", Create<CRORain>, 0, L"Load object RORain name = %s"},
    {L"OTRAGENIE", Create<CROOtragenie>, 0, L"Load object ROOtragenie name = %s"},
    {L"FIRE_PART", Create<CFirePart>, 0, L"Load object FirePart name = %s"},
    {L"PLAVAET", Create<CROPlavaet>, 0, L"Load object ROPlavaet name = %s"},
    {L"LISTOPAD", Create<CROListopad>, 0, L"Load object ROListopad name = %s"},
    {L"MAX_ANIM", Create<CMaxAnim>, 0, L"Load object MaxAnim name = %s"},
    {L"VIDEO_OBJ", Create<kvrgame::CVideoObject3D>, ROW_RENDER2D, L"Load object video name = %s"},
    {L"PARTICLE_EFFECT", Create<Sparkwork::CParticleEffect>, ROW_RENDER2D, L"Load object video name = %s"},
    {L"MORFING", Create<CMorfing>, ROW_MODEL_LIST, L"Load object morfing name = %s", ModelNames<CMorfing>},
};

// Further names of rows.
const struct {
    const wchar_t* alias;
    const wchar_t* type;
} kEffectAliases[] = {
    {L"RPARTICLE", L"PARTICLE"},
    {L"RVIDEO_OBJ", L"VIDEO_OBJ"},
    {L"RPARTICLE_EFFECT", L"PARTICLE_EFFECT"},
};

} // namespace

// Returns null for an unknown type. Case is ignored: "rparticle" matches the alias RPARTICLE, is
// looked up as PARTICLE and yields that row. The pointer refers to a static table and stays valid.
const SEffectRow* FindEffectRow(const std::wstring& type) {
    const wchar_t* name = type.c_str();
    for (const auto& a : kEffectAliases)
        if (kvrcore::EqualsNoCase(type, a.alias)) name = a.type;
    for (const SEffectRow& row : kEffectRows)
        if (kvrcore::EqualsNoCase(name, row.type)) return &row;
    return nullptr;
}

// Returns 1 in every case: a missing file or one without an Objects element means a scene without
// effects. Errors in single objects skip just that object.
int CBaseBack::LoadAnimObjects(const wchar_t* animFile, const wchar_t*) {
    // Set before the file is opened, so a scene that has no such file also counts as done and is
    // not searched for companions on every Load.
    companionsLoaded = 1;
    TiXmlDocument doc;
    if (!animFile || !kvrxml::LoadDocument(doc, animFile)) return 1;
    const TiXmlElement* objects = kvrxml::FirstChildElementUpper(&doc, "Objects");
    if (!objects) return 1;
    for (const TiXmlElement* o = kvrxml::IterateChildrenElementUpper(objects, "Object", nullptr); o;
         o = kvrxml::IterateChildrenElementUpper(objects, "Object", o)) {
        std::wstring type, nameObj;
        if (!kvrxml::AttrW(o, "Type", type) || !kvrxml::AttrW(o, "NameObj", nameObj)) continue;
        auto it = modelNames.find(nameObj);
        if (it == modelNames.end() || !IsValidIndex(it->second)) {
            KVR_LOG_ERROR(L"No find object %s.", nameObj.c_str());
            continue;
        }
        SBackRenderObject& e = entries[static_cast<size_t>(it->second)];
        // Removes the static model loaded with the logic file. This happens before Properties is
        // looked up, so an object without that element leaves its entry empty.
        DeleteEntryObject(e);
        TiXmlElement* properties = kvrxml::FirstChildElementUpper(o, "Properties");
        if (!properties) continue;
        // Has to precede the creation. An effect's model list may contain its own entry's name,
        // and TakeOverModels would then delete the new effect if the entry still counted as a
        // plain model.
        e.plainModel = 0;
        CreateEffectObject(it->second, type, nameObj, properties);
    }
    return 1;
}

// Returns the row when an object has to be created and null when there is nothing to create: for
// an unknown type, for ROTATE, or for a row without a create function.
const SEffectRow* FindCreatingRow(const SEffectRow* row, const std::wstring& type, const std::wstring& nameObj,
                                  const TiXmlElement* properties, float& rotationSpeed) {
    if (!row) {
        KVR_LOG_WARNING(L"Unknown effect object type %s. NameObj = %s", type.c_str(), nameObj.c_str());
        return nullptr;
    }
    // Must come before the check for a missing create function, because the ROTATE row has none
    // and would be logged as not built. The speed is written straight into the entry through the
    // reference; without the attribute it keeps its value.
    if (kvrcore::EqualsNoCase(row->type, L"ROTATE")) {
        if (kvrxml::HasAttr(properties, "Speed")) rotationSpeed = kvrxml::AttrFloat(properties, "Speed");
        return nullptr;
    }
    if (!row->create) {
        KVR_LOG_WARNING(L"Effect object type %s is not built yet. NameObj = %s", type.c_str(), nameObj.c_str());
        return nullptr;
    }
    return row;
}

// Creates, loads and stores one effect. The caller has checked the index and emptied the entry, so
// a failure at any step leaves the entry without an object.
void CBaseBack::CreateEffectObject(int index, const std::wstring& type, const std::wstring& nameObj,
                                   TiXmlElement* properties) {
    SBackRenderObject& e = entries[static_cast<size_t>(index)];
    const SEffectRow* row = FindCreatingRow(FindEffectRow(type), type, nameObj, properties, e.rotationSpeed);
    if (!row) return;
    std::unique_ptr<kvrgame::CBaseGeometryObject> object(row->create(m_core));
    // Done before loading, so the flag is also cleared when the effect then fails to load. Rows
    // with ROW_KEEP_STATIC, such as DEREVO, leave it as it is.
    if (!(row->flags & ROW_KEEP_STATIC)) e.staticModel = 0;
    // The cast succeeds for particle effects alone; they read their effect from Path before the
    // common Load below. Without a Path just that common step runs.
    if (auto* effect = dynamic_cast<Sparkwork::CParticleEffect*>(object.get())) {
        const int infinity = kvrxml::AttrInt(properties, "Infinity", 0);
        std::wstring path;
        if (kvrxml::AttrW(properties, "Path", path)) {
            effect->LoadEffect(path.c_str(), infinity, 11);
            effect->SetAlpha(0.1f);
            effect->SetName(nameObj);
        }
    }
    // A negative result means failure: the message's single %s takes the object name, and the
    // unique_ptr frees the object on return.
    if (object->Load(properties, renderFile.c_str(), 0) < 0) {
        KVR_LOG_ERROR(row->failure, nameObj.c_str());
    } else {
        e.object = object.release();
        // Reached after a successful load, so a failed effect does not take models away from other
        // entries. What triggers it is the row's function pointer, not its ROW_MODEL_LIST flag.
        if (row->modelNames) TakeOverModels(row->modelNames, e.object);
    }
    if (row->flags & ROW_RENDER2D) e.render2D = 1;
}

// Clears the way for an effect built from several named models: plain entries with those names
// lose their static flag and their own object. Names that have no entry are ignored.
void CBaseBack::TakeOverModels(void (*names)(kvrgame::CBaseGeometryObject*, std::vector<std::wstring>&),
                               kvrgame::CBaseGeometryObject* object) {
    std::vector<std::wstring> list;
    names(object, list);
    for (const std::wstring& name : list) {
        auto it = modelNames.find(name);
        if (it == modelNames.end() || !IsValidIndex(it->second)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(it->second)];
        // An entry that is an effect object itself keeps it, and its static flag (the tree's own entry).
        if (!e.plainModel) continue;
        e.staticModel = 0;
        if (e.object) DeleteEntryObject(e);
    }
}

void CBaseBack::AddOverlayParticles(unsigned index, int, int) {
    // The index is unsigned, so a negative number passed by a caller becomes a huge one and is
    // rejected here as well.
    if (index >= entries.size() || !levelParticles) return;
    kvrgame::CBaseGeometryObject* object = entries[index].object;
    if (!object) return;
    kvrgame::CBaseParamInitEmiter record;
    record.m_Name = L"pm_fv_part1";
    record.m_TextureName = L"E_part_01.tga";
    record.m_RenderSeting = L"MT_PARTICLE_OVERLAY";
    record.m_SettingG = 2;
    record.m_SettingC = 1;
    const kvrcore::SAABBox box = object->GetAABBox(0);
    // The area is the box in x and z, scaled by three. For x from -10 to 20 and z from -5 to 5 the
    // first six values are -30, -15, 60, 15, 90 and 30.
    record.m_Area = {3.0f * box.Min.x,
                     3.0f * box.Min.z,
                     3.0f * box.Max.x,
                     3.0f * box.Max.z,
                     3.0f * (box.Max.x - box.Min.x),
                     3.0f * (box.Max.z - box.Min.z),
                     1.0f,
                     1.0f};
    const Vec3f position = object->GetPosition3D();
    record.m_X = position.x;
    // The height is fixed; just x and z follow the object.
    record.m_Y = 100.0f;
    record.m_Z = position.z;
    levelParticles->AddEmiter(record, 1.0f);
}
