#pragma once
// A video cut-scene. Created once per entry of the cut-scene list; reads its description only when prepared.
#include <string>

#include "KVRGame/BaseObject.h"

namespace kvrgame {
class CVideoObject3D;
}

class CBaseRolik : public kvrgame::CBaseObject {
public:
    // The name becomes the engine object's name; file is the description under "Data\Roliki\".
    CBaseRolik(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file);
    ~CBaseRolik() override;

    // A cut-scene keeps nothing on the device: 1.
    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    int UnLoad(unsigned long flags) override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Render() override;

    // Reads the description file (a non-null file replaces the stored one); 0 when it cannot.
    virtual int LoadRolik(const wchar_t* file, unsigned long flags);
    // LoadRolik with the stored file.
    virtual int Prepare(unsigned long flags);
    virtual int Start();

    virtual bool IsFinished() const;
    bool IsLoaded() const { return loaded != 0; }
    virtual void UnPause();
    // Stops the clip, and with withSounds its sound and music.
    virtual void StopRolik(int withSounds);
    int GetHideOnLevel() const { return hideOnLevel; }
    const std::wstring& GetFile() const { return file; }

protected:
    int loaded = 0;
    // The clip; null until the description is read.
    kvrgame::CVideoObject3D* video = nullptr;
    std::wstring file;
    int hideOnLevel = 0;
};
