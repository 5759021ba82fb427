/*
 * Walks a cycle of frame models along the points of a path model. Load reads the settings, builds
 * the frames and the path, and draws a random direction, pause and starting segment. Update counts
 * down the pause, picks the frame, advances m_t along the segment that starts at m_index, and
 * derives position, facing and scale from it; Render then draws the current frame. Frames and path
 * are owned here and may be null: without a path Update still cycles the frames and places the
 * current one at m_position.
 */
#include "Objects/ROMoveSpline.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// Seconds stored as a rate; no time (or a broken one) takes the default with a warning.
float Reciprocal(float seconds, float fallback, const wchar_t* name) {
    // A time of 0.2 s becomes a rate of 5 per second. Zero, negative, NaN and infinite times fail
    // this test and take the fallback.
    if (std::isfinite(seconds) && seconds > 0.0f) return 1.0f / seconds;
    KVR_LOG_WARNING(L"Move spline: %s %f is not a positive time; %f is used.", name, seconds, fallback);
    return 1.0f / fallback;
}

// Rand() values of 0 to 32767 map onto 0 to 1 with both ends included, so callers have to allow
// for a result of exactly 1.
float Random01() {
    return static_cast<float>(kvrcore::GameRandom().Rand()) / 32767.0f;
}

// Drops the height, so that facing and segment length ignore how steep the path is.
kvrmath::Vec3<float> Horizontal(kvrmath::Vec3<float> v) {
    v.y = 0.0f;
    return v;
}

} // namespace

CROMoveSpline::CROMoveSpline(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

CROMoveSpline::~CROMoveSpline() {
    // Release sets the pointers it deletes to null, so running it again here after an explicit
    // Release does no harm.
    CROMoveSpline::Release(0);
}

long CROMoveSpline::Release(int) {
    for (auto*& m : m_models) {
        delete m;
        m = nullptr;
    }
    delete m_path;
    m_path = nullptr;
    return 0;
}

int CROMoveSpline::Load(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->Load(flags);
    return 1;
}

int CROMoveSpline::UnLoad(unsigned long flags) {
    for (auto* m : m_models)
        if (m) m->UnLoad(flags);
    return 1;
}

void CROMoveSpline::SetAlpha(float alpha) {
    // The argument scales the configured Alpha and is not stored, so repeated calls do not
    // compound: Alpha 0.5 with an argument of 0.5 gives 0.25.
    for (auto* m : m_models)
        if (m) m->GetMesh().SetAlphaAll(alpha * m_alpha);
}

void CROMoveSpline::Stop(int mode) {
    // Mode 1 stops any object; other modes stop just those loaded with Infinity 0. A stopped
    // object keeps its place and is still drawn.
    if (mode == 1 || m_infinity == 0) m_state = STATE_STOPPED;
}

void CROMoveSpline::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // All loaded frames get the matrix, not just the current one, because Update can switch to
    // another frame at any time.
    for (auto* m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
}

void CROMoveSpline::GetModelNames(std::vector<std::wstring>& names) {
    names.clear();
    for (auto* m : m_models)
        if (m) names.push_back(m->GetMesh().GetNameModel());
}

long CROMoveSpline::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    m_seting = render ? render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_CULL_NONE") : -1;
    const TiXmlElement* model = properties ? kvrxml::FirstChildElementUpper(properties, "Model") : nullptr;
    const TiXmlElement* move = properties ? kvrxml::FirstChildElementUpper(properties, "Move") : nullptr;
    std::wstring fileModel = sceneFile ? sceneFile : L"";
    if (!kvrxml::AttrW(model, "Model", m_modelName)) {
        // Without a model name there is nothing to draw or to walk.
        KVR_LOG_WARNING(L"Move spline without a model name.");
        return 1;
    }
    kvrxml::AttrW(model, "FileModel", fileModel);
    std::wstring splineName = m_modelName;
    kvrxml::AttrW(model, "Spline", splineName);
    std::wstring fileSpline = fileModel;
    // By default the path file has the model file's name with the last character replaced by P; a
    // FileSpline attribute overrides this.
    if (!fileSpline.empty()) fileSpline.back() = L'P';
    kvrxml::AttrW(model, "FileSpline", fileSpline);
    // The upper limit keeps every frame index inside m_models.
    m_countKadr = std::clamp(kvrxml::AttrInt(model, "CountKadr", 1), 0, kMaxFrames);
    m_animRate = Reciprocal(kvrxml::AttrFloat(model, "TimeAnim", 1.0f), 1.0f, L"TimeAnim");
    m_alpha = kvrxml::AttrFloat(model, "Alpha", 1.0f);
    m_moveRate = Reciprocal(kvrxml::AttrFloat(move, "TimeMove", 0.2f), 0.2f, L"TimeMove");
    m_loop = kvrxml::AttrInt(move, "Loop", 0);
    m_rand = kvrxml::AttrInt(move, "Rand", 1);
    m_maxScale = kvrxml::AttrFloat(move, "MaxScale", 1.0f);
    m_minScale = kvrxml::AttrFloat(move, "MinScale", 1.0f);
    m_timeStop1 = kvrxml::AttrFloat(move, "TimeStop1", 1.0f);
    m_timeStop2 = kvrxml::AttrFloat(move, "TimeStop2", 1.0f);
    m_smoothDir = kvrxml::AttrInt(move, "SmoothDir", 0);
    m_upKoef = kvrxml::AttrInt(move, "UpKoef", 1);
    m_infinity = kvrxml::AttrInt(move, "Infinity", 1);

    for (int i = 1; i <= m_countKadr; ++i) {
        auto*& slot = m_models[static_cast<size_t>(i - 1)];
        delete slot;
        // Several frames are loaded under numbered names counted from 1; a single frame uses the
        // plain model name.
        slot = effects::LoadStaticModel(m_core, fileModel,
                                        m_countKadr > 1 ? effects::NumberedName(m_modelName, i) : m_modelName,
                                        flags | 8);
        if (slot) {
            slot->SetRender2D(0);
            slot->GetMesh().SetAllSmooth(0);
            slot->GetMesh().SetAlphaAll(m_alpha);
        }
    }

    delete m_path;
    m_path = new kvrgame::CPointObject3D(m_core);
    if (m_path->LoadModel(fileSpline.c_str(), splineName.c_str(), flags | 9, 0) != 0) {
        delete m_path;
        m_path = nullptr;
        return 1;
    }
    const int count = PointCount();
    if (count < 2) {
        // A path needs a segment: the object stands at its one point (if any) and only runs its frame cycle.
        KVR_LOG_WARNING(L"Move spline %s: the path %s has fewer than two points.", m_modelName.c_str(),
                        splineName.c_str());
        // Point reads through m_path, so the position has to be taken before the path is deleted.
        if (count == 1) m_position = Point(0);
        delete m_path;
        m_path = nullptr;
        return 1;
    }
    // The height range of the path points is what ScaleAt interpolates over.
    m_maxY = m_minY = Point(0).y;
    for (int i = 1; i < count; ++i) {
        m_maxY = std::max(m_maxY, Point(i).y);
        m_minY = std::min(m_minY, Point(i).y);
    }

    m_framePhase = 0.0f;
    m_frame = 0;
    m_t = 0.0f;
    m_index = 0;
    m_direction = 1;
    if (m_rand) RandomDirection();
    // A loop has no end to rest at, so the pause limits are zeroed before NewPause uses them.
    if (m_loop) m_timeStop1 = m_timeStop2 = 0.0f;
    NewPause();

    // A random place along the path (or in the pause before it).
    const float timeMove = m_moveRate > 0.0f ? 1.0f / m_moveRate : 0.0f;
    // The draw covers the pause plus timeMove for each point. With 5 points, 0.2 s per segment and
    // a pause of 1 s, c lies in 0 to 2: c = 1.5 ends the pause and gives index 2, while c = 0.4
    // leaves the whole pause still to run.
    const float c = Random01() * (static_cast<float>(count) * timeMove + m_pauseLength);
    if (c > m_pauseLength) m_pauseTimer = m_pauseLength;
    m_index = timeMove > 0.0f ? static_cast<int>((c - m_pauseLength) / timeMove) : 0;
    if (m_index < 0) m_index = 0;
    if (m_index > count - 1) m_index = count - 1;
    // The start must leave a segment ahead in the chosen direction: walking backwards needs at
    // least point 1, walking forwards at most point count - 2.
    if (m_index < 1 && m_direction == -1) m_index = 1;
    if (m_index >= count - 1 && m_direction == 1) m_index = count - 2;
    // Negative lengths mean that no segment has been walked yet, which keeps the easing in Update
    // off.
    m_prevLength = m_curLength = -1.0f;

    // A zero step sets position, facing and scale before the first real frame, if no pause holds
    // it back.
    Update(0.0f, nullptr);
    return 0;
}

int CROMoveSpline::PointCount() {
    return m_path ? m_path->GetMeshPoint().GetCountPoint() : 0;
}

// Needs a loaded path; callers check m_path or PointCount first.
kvrmath::Vec3<float> CROMoveSpline::Point(int i) {
    return m_path->GetMeshPoint().GetPoint(i, true);
}

// Gives the end of the current segment. Past the last point a loop closes onto the opposite end,
// while an open path is extended by m_facing.
kvrmath::Vec3<float> CROMoveSpline::NextPoint() {
    const int count = PointCount();
    const int n = m_index + m_direction;
    if (n >= 0 && n < count) return Point(n);
    if (m_loop) return n < 0 ? Point(count - 1) : Point(0);
    return Point(m_index) + m_facing;
}

// Odd draws walk forwards from the first point, even ones backwards from the last. The path must
// be loaded, since without one the backward start would be index -1.
void CROMoveSpline::RandomDirection() {
    m_direction = kvrcore::GameRandom().Rand() % 2 == 1 ? 1 : -1;
    m_index = m_direction == 1 ? 0 : PointCount() - 1;
}

void CROMoveSpline::NewPause() {
    m_pauseLength = effects::RandomPause(m_timeStop1, m_timeStop2);
    m_pauseTimer = 0.0f;
}

// Interpolates between MinScale at the lowest path point and MaxScale at the highest. With scales
// 0.5 and 1.5 and heights 0 to 10, y = 2.5 gives k = 0.25 and a scale of 0.75. A nearly level path
// uses the mean, which avoids dividing by a tiny range.
float CROMoveSpline::ScaleAt(float y) const {
    if (m_maxY - m_minY > 0.01f) {
        const float k = std::clamp((y - m_minY) / (m_maxY - m_minY), 0.0f, 1.0f);
        return (1.0f - k) * m_minScale + k * m_maxScale;
    }
    return (m_minScale + m_maxScale) / 2.0f;
}

void CROMoveSpline::PlaceFrame(kvrgame::CStaticObject3D* model) {
    if (!model) return;
    model->SetPosition3D(m_position);
    if (m_smoothDir) model->SetDirection3D(m_facing);
    // Walking backwards negates the up vector: UpKoef 1 gives y = -1 when the direction is -1.
    const float up = static_cast<float>(m_direction == -1 ? -m_upKoef : m_upKoef);
    model->SetUp3D({0.0f, up, 0.0f});
}

long CROMoveSpline::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_state == STATE_STOPPED) return 0;
    dt = effects::SaneDt(dt);
    if (!m_loop && m_pauseLength > m_pauseTimer) {
        m_pauseTimer += dt;
        // A single run ends when it meets a pause instead of waiting it out.
        if (m_state == STATE_ONE_RUN) {
            m_state = STATE_STOPPED;
            return 0;
        }
        if (m_pauseLength > m_pauseTimer) return 0;
    }
    m_framePhase += dt * m_animRate;
    if (m_framePhase > 1.0f) {
        // As subtracting whole cycles would, also for a frame time no loop could count down.
        m_framePhase = std::fmod(m_framePhase, 1.0f);
        if (m_framePhase == 0.0f) m_framePhase = 1.0f;
    }
    // With 4 frames, phase 0.5 gives 1.999 and so frame 1. The small subtraction keeps phase 1.0
    // on the last frame, 3, instead of one past it.
    m_frame = std::clamp(static_cast<int>(static_cast<float>(m_countKadr) * m_framePhase - 0.001f), 0,
                         std::max(m_countKadr - 1, 0));

    if (m_path) {
        const int count = PointCount();
        const float base = m_moveRate;
        float speed = base;
        // Carries the ground speed over from the previous segment, then eases to the base rate by
        // m_t = 0.4. At base 5, going from length 2 to length 4 starts at rate 2.5, which is 10
        // units per second as before; at m_t = 0.2 the rate is 3.75. The cap of twice the base
        // limits the jump into a very short segment.
        if (m_prevLength > 0.1f) {
            float e = base;
            if (m_curLength > 0.1f) e = std::min(base * m_prevLength / m_curLength, 2.0f * base);
            const float g = std::min(m_t / 0.4f, 1.0f);
            speed = (1.0f - g) * e + g * base;
        }
        m_t += dt * speed;
        // At most one segment is finished per call, and the excess carries over: 1.2 becomes 0.2
        // on the next segment.
        if (m_t > 1.0f) {
            m_prevLength = m_curLength;
            m_prevFacing = m_facing;
            m_index += m_direction;
            m_t -= 1.0f;
            if (!m_loop) {
                if (m_index <= 0 || m_index >= count - 1) {
                    if (m_state == STATE_ONE_RUN) {
                        m_state = STATE_STOPPED;
                        return 0;
                    }
                    // A zero previous length keeps the first segment of the next run at the base
                    // rate.
                    m_prevLength = m_curLength = 0.0f;
                    m_index = 0;
                    if (m_rand) RandomDirection();
                    NewPause();
                    // Facing starts along the new run's first segment, so it does not blend from
                    // the old run's direction. The index and direction must be settled before
                    // this.
                    Vec3f d = NextPoint() - Point(m_index);
                    if (d.LengthSq() > 0.0f) d.Normalize();
                    m_prevFacing = d;
                }
            } else {
                bool wrapped = false;
                // Index count - 1 is still a valid segment start for a forward loop, because
                // NextPoint joins it to point 0; the wrap comes one step later.
                if (m_index > count - 1 && m_direction == 1) {
                    m_index = 0;
                    wrapped = true;
                } else if (m_index < 0 && m_direction == -1) {
                    m_index = count - 1;
                    wrapped = true;
                }
                if (wrapped && m_state == STATE_ONE_RUN) m_state = STATE_STOPPED;
            }
        }
        const Vec3f a = Point(m_index), b = NextPoint();
        m_position = a * (1.0f - m_t) + b * m_t;
        Vec3f d = Horizontal(b - a);
        m_curLength = d.Length();
        d.Normalize();
        const float p = std::min(m_t, 1.0f);
        // Turns gradually from the previous segment's facing at m_t = 0 to this segment's at m_t =
        // 1.
        m_facing = d * p + m_prevFacing * (1.0f - p);
        const float s = ScaleAt(m_position.y);
        if (auto* m = m_models[static_cast<size_t>(m_frame)]) m->SetScale({s, 1.0f, s});
    }
    PlaceFrame(m_models[static_cast<size_t>(m_frame)]);
    return 0;
}

// Puts the first frame at point 0, ready to walk forwards, and leaves m_state alone.
void CROMoveSpline::ResetToStart() {
    if (!m_path) return;
    m_t = 0.0f;
    m_index = 0;
    m_direction = 1;
    m_position = Point(0);
    Vec3f d = Horizontal(NextPoint() - m_position);
    m_curLength = d.Length();
    d.Normalize();
    m_facing = d;
    const float s = ScaleAt(m_position.y);
    m_frame = 0;
    m_framePhase = 0.0f;
    if (m_models[0]) m_models[0]->SetScale({s, 1.0f, s});
    PlaceFrame(m_models[0]);
    // Moving the timer past the pause length ends the pause; otherwise the pause branch of Update
    // would stop a run begun by RestartMove at once.
    m_pauseTimer = m_pauseLength + 0.001f;
}

void CROMoveSpline::RestartMove() {
    if (!m_path) return;
    m_state = STATE_ONE_RUN;
    ResetToStart();
}

long CROMoveSpline::Render() {
    const bool moving = m_state == STATE_ONE_RUN || m_state == STATE_RUNNING;
    // Hiding the object during a pause also hides its jump from the end of one run to the start of
    // the next.
    if (moving && IsPausing()) return 0;
    kvrgame::CStaticObject3D* model = m_models[static_cast<size_t>(m_frame)];
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!model || !render) return 0;
    if (moving) model->SetPosition3D(m_position);
    render->SetTransform(kvrcore::TS_WORLD, model->GetTempMatrix3D());
    render->BindRenderSeting(m_seting, 1, 0);
    render->RenderMeshEx(model->GetMesh(), 0, 1, 1, 1);
    return 0;
}
