#pragma once
// Reloads or deletes a set of engine objects in one call. The list holds the addresses of its owner's
// pointer members, so it sees the objects the owner holds at the moment of the call and clears the owner's
// pointers when it deletes them. It owns nothing.
#include <type_traits>
#include <vector>

#include "KVRGame/BaseObject.h"

class CTextureReloadList {
public:
    CTextureReloadList() = default;
    ~CTextureReloadList() = default;

    // Registers a pointer member of the owner (it may be null now and set later).
    template <class T> void Add(T** member) {
        static_assert(std::is_base_of_v<kvrgame::CBaseObject, T>);
        slots.push_back({member, [](void* s) -> kvrgame::CBaseObject* { return *static_cast<T**>(s); },
                         [](void* s) { *static_cast<T**>(s) = nullptr; }});
    }

    // Calls Load(flag) of every registered object; a failure is logged and the others still reload.
    // 1 when every object reloaded, else 0.
    int ReloadAll(unsigned long flag);
    // Deletes every registered object and clears its pointer.
    void ReleaseAll();
    // ReleaseAll, then forgets every slot.
    void Destroy();

    size_t GetCount() const { return slots.size(); }

private:
    struct SSlot {
        void* address;
        kvrgame::CBaseObject* (*get)(void*);
        void (*clear)(void*);
    };
    std::vector<SSlot> slots;
};
