// Fuzz target: the scene's interpreter. The input is cut into action records (verb, type, texts from a
// small name table, numbers) that fill four named lists; the lists are run in every phase, the scene runs
// its frames and finishes everything. Nothing may crash or hang, and no count may fall below 0.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "SceneFuzz.h"

namespace {

const wchar_t* const kNames[] = {L"",      L"A",    L"B",         L"C",           L"D",      L"TA",  L"L0",
                                 L"L1",    L"L2",   L"L3",        L"start",       L"end",    L"end2", L"Nothing",
                                 L"alpha+", L"alpha-_0.5", L"after_hog", L"predmet_menu", L"Clear", L"reg", L"Path.xml",
                                 L"camera", L"end_d"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// A scene whose lists are filled from the input.
class CFuzzBack : public CBaseBack {
public:
    using CBaseBack::CBaseBack;
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override {
        auto it = lists.find(name);
        list = it == lists.end() ? nullptr : &it->second;
        return list != nullptr;
    }
    std::map<std::wstring, SNamedActionList> lists;
};

// An episode that takes every call and does nothing.
class CFuzzEpisod : public CBaseEpisod {
public:
    void AddPredmet(const wchar_t*, const wchar_t*) override {}
    void SetInventoryCount(const wchar_t*) override {}
};

struct SReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int Int() { return static_cast<int8_t>(Byte()) * (Byte() % 4 == 0 ? 100 : 1); }
    float Float() { return static_cast<float>(static_cast<int8_t>(Byte())) / 8.0f; }
    const wchar_t* Name() { return kNames[Byte() % kNameCount]; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = scenefuzz::Core();
    scenefuzz::AddLogic(L"Data\\Level\\Script.xml",
                        "<find><Object Name=\"A\" ind=\"0\"/></find><push><Object Name=\"B\" ind=\"1\" ind_sel=\"3\"/></push>");
    g_profile = CPlayerProfile();
    CFuzzEpisod episode;
    CFuzzBack back(core);
    back.SetName(L"Script.xml");
    if (!back.LoadBack(L"Data\\Level\\Script.xml")) return 0;
    back.Init(&episode, nullptr);
    back.Load(1);
    back.Start(0);

    SReader in{data, size};
    for (int n = 0; n < 64 && in.at < size; ++n) {
        SActionInfo a;
        a.verb = in.Byte() % 16;
        a.kind = in.Byte() % 44;
        a.par1 = in.Name();
        a.par2 = in.Name();
        a.par3 = in.Name();
        a.par4 = in.Name();
        a.par_i1 = in.Int();
        a.par_i2 = in.Int();
        a.par_i3 = in.Int();
        a.par_i4 = in.Int();
        a.par_f1 = in.Float();
        a.par_f2 = in.Float();
        a.par_f3 = in.Float();
        a.time = static_cast<float>(in.Byte() % 8) / 4.0f;
        const std::wstring list = L"L" + std::to_wstring(in.Byte() % 4);
        SNamedActionList& l = back.lists[list];
        l.Name = list;
        l.Ref = 1 + in.Byte() % 3;
        l.Ret = in.Byte() % 2;
        l.actions.push_back(a);
    }
    for (int phase : {0, 1, 2, 4, 0}) {
        SActionInfo probe;
        probe.verb = 4;
        for (const wchar_t* name : {L"L0", L"L1", L"L2", L"L3"}) back.RunActionList(name, phase, &probe, 3);
        for (int frame = 0; frame < 6; ++frame) {
            back.Update(0.3f, nullptr);
            back.UpdateObjects(0.3f);
            if (back.busyCount < 0 || back.inputBlockCount < 0 || back.listDepth != 0) __builtin_trap();
        }
    }
    back.FinishAll();
    if (back.busyCount < 0 || back.inputBlockCount < 0) __builtin_trap();
    back.UnLoad(3);
    return 0;
}
