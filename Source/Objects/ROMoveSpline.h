/*
 * Holds the settings, walking state and owned models of a path walker. Load must run first to fill
 * the settings and create the models; after that Update changes the walking state and Render draws
 * the frame it selected. Scripts steer it through the state value, with StartMove, RestartMove and
 * Stop.
 */
#pragma once
// A small creature drawn as a cycle of frame models that walks the points of a point model segment by
// segment: eased speed where segment lengths change, facing its horizontal direction, scaled by height,
// pausing a random time before each run.
#include <array>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/PointObject3D.h"
#include "KVRGame/StaticObject3D.h"

class CROMoveSpline : public kvrgame::CBaseGeometryObject {
public:
    using Vec3f = kvrgame::Vec3f;
    static constexpr int kMaxFrames = 25;
    // STOPPED makes Update do nothing. ONE_RUN falls back to STOPPED at the path's end, at a
    // loop's wrap or on meeting a pause. RUNNING starts over after each run.
    enum EState { STATE_STOPPED = 0, STATE_ONE_RUN = 1, STATE_RUNNING = 2 };

    explicit CROMoveSpline(kvrgame::CGameCore* core);
    ~CROMoveSpline() override;

    int Load(unsigned long flags) override;
    // Never negative: 1 without a path, else 0.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;
    void Stop(int mode) override;
    void UpdateTempMatrix() override;
    virtual void GetModelNames(std::vector<std::wstring>& names);

    // Carries on from the current place, whereas RestartMove goes back to point 0 first.
    void StartMove() { m_state = STATE_ONE_RUN; }
    void RestartMove();
    void ResetToStart();
    Vec3f GetCurrentPosition() const { return m_position; }

    int GetState() const { return m_state; }
    int GetFrame() const { return m_frame; }
    int GetIndex() const { return m_index; }
    int GetDirection() const { return m_direction; }
    float GetSegmentT() const { return m_t; }
    // A timer equal to the length counts as finished, which Load relies on to skip the pause.
    bool IsPausing() const { return !m_loop && m_pauseLength > m_pauseTimer; }
    kvrgame::CStaticObject3D* GetFrameModel(int i) const { return m_models[static_cast<size_t>(i)]; }
    kvrgame::CPointObject3D* GetPath() const { return m_path; }

private:
    Vec3f Point(int i);
    Vec3f NextPoint();
    int PointCount();
    float ScaleAt(float y) const;
    void PlaceFrame(kvrgame::CStaticObject3D* model);
    void NewPause();
    void RandomDirection();

    // Owned, and deleted by Release; slots whose frame is not loaded stay null.
    std::array<kvrgame::CStaticObject3D*, kMaxFrames> m_models{};
    kvrgame::CPointObject3D* m_path = nullptr;
    std::wstring m_modelName;
    int m_countKadr = 1;
    float m_animRate = 1.0f;  // cycles per second
    float m_alpha = 1.0f;
    float m_moveRate = 5.0f;  // segments per second
    int m_loop = 0;
    int m_rand = 1;
    float m_maxScale = 1.0f, m_minScale = 1.0f;
    float m_timeStop1 = 1.0f, m_timeStop2 = 1.0f;
    int m_smoothDir = 0;
    int m_upKoef = 1;
    int m_infinity = 1;
    int m_seting = -1;

    // Position within the frame cycle, from 0 to 1.
    float m_framePhase = 0.0f;
    int m_frame = 0;
    // Fraction walked of the segment from m_index to the next point.
    float m_t = 0.0f;
    int m_index = 0;
    int m_direction = 1;
    Vec3f m_position{0, 0, 0};
    Vec3f m_facing{0, 0, 0};
    Vec3f m_prevFacing{0, 0, 0};
    // Horizontal segment lengths; a previous length of 0.1 or less turns the speed easing off.
    float m_prevLength = -1.0f, m_curLength = -1.0f;
    float m_pauseLength = 0.0f, m_pauseTimer = 0.0f;
    float m_maxY = 0.0f, m_minY = 0.0f;
    int m_state = STATE_RUNNING;
};
