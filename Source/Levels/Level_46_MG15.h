#pragma once
// The coin faces puzzle: twelve faces stand on twelve places of a circle. "BRotateLeft" and "BRotateRight"
// turn the circle by one place, "BChange" exchanges the faces at two fixed marks; faces glide to their places
// on a damped spring in fixed 0.01 s steps. With every face home the scene runs "a_end_minigame_b46mg15" and
// the faces turn one after another into coin animations.
#include <cstdint>

#include "Levels/BaseLevel.h"

namespace kvrgame {
class CGUIButton;
}
class CSimpleFrameAnim;

class CLevel_46_MG15 : public CBaseLevel {
public:
    static constexpr int kFaces = 12;
    static constexpr int kButtons = 3;
    enum EButton { kRotateLeft = 0, kRotateRight = 1, kChange = 2 };
    static constexpr const wchar_t* kButtonNames[kButtons] = {L"BRotateLeft", L"BRotateRight", L"BChange"};
    static constexpr const wchar_t* kGuiFile = L"Data\\Level\\Back_46_MG15_GUI.xml";
    static constexpr float kCentreX = 4.0f;
    static constexpr float kCentreZ = 52.0f;
    static constexpr float kRadius = 189.0f;
    static constexpr float kPlace = 0.5235988f;
    static constexpr float kStiffness = 600000.0f;
    static constexpr float kDamping = 0.79f;
    static constexpr float kStep = 0.01f;
    static constexpr float kKick = 5500000.0f;
    static constexpr float kTurnSpeed = 4.0f;
    static constexpr float kCoinRate = 5.0f;
    static constexpr float kMarkAX = -91.0f;
    static constexpr float kMarkBX = 99.0f;
    static constexpr float kMarkZ = -112.0f;
    // The scramble of every start: faces exchanged pairwise.
    static constexpr int kScramble[4][2] = {{0, 4}, {2, 10}, {3, 11}, {6, 8}};
    enum EFaceState { kUnset = 0, kResting = 1, kExchanging = 2, kCoin = 3 };

    struct SFace {
        int state = kUnset;
        float vx = 0.0f, vz = 0.0f;
        float wx = 0.0f, wz = 0.0f;
        Vec3f position{0.0f, 0.0f, 0.0f};
        Vec3f home{0.0f, 0.0f, 0.0f};
        int place = -1;
        kvrgame::CBaseGeometryObject* object = nullptr;
        CSimpleFrameAnim* coin = nullptr;
    };

    explicit CLevel_46_MG15(kvrgame::CGameCore* core);
    ~CLevel_46_MG15() override;

    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int OnActionEvent(const wchar_t* event, int phase) override;
    void RenderObjectCustom(SBackRenderObject& entry) override;
    void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) override;

    // Reads the three buttons from the GUI file: "Load %s" when the file or its "GUI" element is missing,
    // "Load %s from %s" for a button that is missing (that slot stays null) or does not load.
    static void LoadButtons(kvrgame::CGameCore* core, const wchar_t* path, kvrgame::CGUIButton* out[kButtons]);
    // Where place b stands with the circle at angle.
    static Vec3f PlacePosition(int b, float angle);

    void StartRingTurn(bool up);
    void SolveAll();
    void SwapSlots(int a, int b);
    // The first face whose object stands (y taken as 0) within 1 of the point; -1 none.
    int FindFaceAt(const Vec3f& point);
    void SwapAtMarks();
    void StepFace(SFace& face, float h);
    bool IsFaceHome(const SFace& face) const;
    void ComputeSlotTargets();

    kvrgame::CGUIButton* buttons[kButtons] = {};
    int busy = 0;
    SFace faces[kFaces];
    float turnProgress = 0.0f;
    float turnFrom = 0.0f;
    float angle = 0.0f;
    float turnTo = 0.0f;
    kvrgame::CBaseGeometryObject* board = nullptr;
    kvrgame::CBaseGeometryObject* furniture[2] = {};
    // Kept for the whole run (one puzzle object per run): not reset by a new entry.
    uint8_t started = 0;
    uint8_t solved = 0;
    uint8_t allCoinsShown = 0;
    uint8_t coinsHidden = 0;
    float coinDelay = 0.0f;
    Vec3f places[kFaces];
    float accumulator = kStep;

private:
    void PutOnPlace(SFace& face);
};
