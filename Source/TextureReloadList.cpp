/*
 * Goes through the registered slots in the order they were added, reading each owner pointer at
 * the moment of the call, so a member that is null then is passed over.
 */
#include "TextureReloadList.h"

#include "KVRCore/DebugLog.h"

int CTextureReloadList::ReloadAll(unsigned long flag) {
    bool failed = false;
    for (const SSlot& slot : slots) {
        kvrgame::CBaseObject* object = slot.get(slot.address);
        if (!object) continue;
        if (object->Load(flag) <= 0) {
            KVR_LOG_ERROR(L"failed texture load");
            failed = true;
        }
    }
    return failed ? 0 : 1;
}

void CTextureReloadList::ReleaseAll() {
    for (const SSlot& slot : slots) {
        kvrgame::CBaseObject* object = slot.get(slot.address);
        if (!object) continue;
        // Clearing before the next slot is read means a member registered twice is deleted once.
        slot.clear(slot.address);
        delete object;
    }
}

void CTextureReloadList::Destroy() {
    ReleaseAll();
    slots.clear();
    slots.shrink_to_fit();
}
