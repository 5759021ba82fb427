#pragma once
// A mini-game frame: a named overlay that a MiniGame step, an episode or a scene runs. A darkening quad
// fades out, a small form offers close, skip and rules-hint buttons, and the rules hint opens in the third
// hint box. Known by its engine object name; the logic owns every frame for the whole run.
#include "KVRGame/BaseObject.h"
#include "TextureReloadList.h"

namespace kvrgame {
class CStaticObject3D;
class CGUIForm;
class CGUIBaseObject;
} // namespace kvrgame

class CBaseMiniGame : public kvrgame::CBaseObject {
public:
    explicit CBaseMiniGame(kvrgame::CGameCore* core);
    ~CBaseMiniGame() override;

    // ---- engine object
    // Starts the frame afresh (opening fade from 1.0) and reloads the registered textures; 1 when all did.
    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    // Draws the frame (RenderFrame); 0.
    long Render() override;
    // One frame (UpdateFrame), then a click on "BClose" or "BSkip" finishes the frame; 0.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Frees the buttons form's resources; 0.
    long Release(int flags) override;
    // Nothing to free: 1.
    int UnLoad(unsigned long flags) override;

    // ---- the frame's own operations
    // The frame takes the whole screen: the scene darkens before it and does nothing else while it runs.
    virtual bool IsModal();
    // The frame was left solved.
    virtual bool IsSolved();
    // The scene stands still (its ambient sounds fade) while the frame runs.
    virtual bool PausesScene();
    // Closes every hint of the third hint box; a ticked check box turns the tutorial hints off.
    virtual void CloseHint();
    // Form, third hint box, then the quad, with the depth test off; 0.
    virtual int RenderFrame();
    // Loads the quad and (with a file) the buttons form; 0, or a negative code when the quad fails.
    virtual int LoadButtons(const wchar_t* file);
    // One frame of the fade, the buttons and the rules hint; 0.
    virtual int UpdateFrame(float dt, kvrgame::CMouseCursor* cursor);
    // Loads the buttons form of the buttons type; always 0 (the frame stays listed).
    virtual int Init(int options);
    // The mini-game's start; the frame's own form does nothing. Negative is an error.
    virtual int OnStart();

    // Closes the rules hint and starts the closing fade.
    virtual void Finish();
    // True once Finish was called and the closing fade has settled.
    virtual bool IsFinished();
    // Nothing to rebuild after a device reset: 0.
    int ReInit();

    // ---- read-only views for callers' and tests' checks
    int GetPhase() const { return phase; }
    float GetFade() const { return fade; }
    int GetLoadFlag() const { return loadFlag; }
    int GetRulesHintFlag() const { return rulesHintFlag; }
    kvrgame::CStaticObject3D* GetQuad() const { return quad; }
    kvrgame::CGUIForm* GetForm() const { return form; }
    kvrgame::CGUIBaseObject* GetButton(int index) const;

protected:
    // Selects "<name>_Hint_01" in the third hint box and shows it; marks the rules hint as opened.
    void OpenRulesHint();
    // A click on "BClose" or "BSkip" finishes the frame; a settled frame without either finishes itself.
    void HandleClose();

    CTextureReloadList reloadList;
    int loadFlag = 3;
    int modelFlags = 8;
    int finishing = 0;
    int rulesHintFlag = 0;
    int phase = 0;
    int buttonsType = 0;
    float fade = 1.0f;
    kvrgame::CStaticObject3D* quad = nullptr;
    kvrgame::CGUIForm* form = nullptr;
    kvrgame::CGUIBaseObject* bClose = nullptr;
    kvrgame::CGUIBaseObject* bSkip = nullptr;
    kvrgame::CGUIBaseObject* bHint = nullptr;
};
