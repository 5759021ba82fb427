#pragma once
// Internal to the render system (RenderSystem.cpp, RenderResources.cpp, RenderText.cpp): the state model, the
// back end that executes it, the resources it keeps and the draw path they share.
#include <map>
#include <memory>
#include <string>

#include "KVRCore/RenderBackEnd.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/RenderSetingsManager.h"
#include "KVRCore/RenderState.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"

namespace kvrcore {

struct SBitmapFontDef {
    std::wstring fileFont, fileEffect, fileMetrik;
};

struct STtfLibrary;

struct SRenderSystemImpl {
    KVRHWND window = nullptr;
    SDevInitParams params;
    bool inFrame = false;
    CRenderSetingsManager setings;
    SRenderState state;
    std::unique_ptr<CRenderBackEnd> backEnd;
    unsigned drawCalls = 0;

    std::map<std::wstring, CTexture> textureCache;
    std::map<std::wstring, SBitmapFontDef, NoCaseLess> bitmapFonts;
    std::shared_ptr<STtfLibrary> ttf; // held while the system makes fonts; each face holds it too
    // Font files by name, read once while any font made from them lives (the menus make hundreds).
    std::map<std::wstring, std::weak_ptr<const std::vector<uint8_t>>> fontFiles;
    std::map<unsigned, unsigned> bufferHints;
    CVertexBufferManager bufferManager;
    CTextureManager textureManager;

    bool HasDevice() const { return backEnd && backEnd->Ready(); }
    // Hands a resolved draw to the back end; counts it when drawn.
    bool Execute(const SDrawCall& call) {
        if (!backEnd->Draw(call)) return false;
        ++drawCalls;
        return true;
    }
    // Refuses (logged) a buffer that is locked: its writes are not all made yet.
    static bool Drawable(const CVertexBuffer& b, const wchar_t* call);
};

// The fixed 24-byte mesh and text vertex layout ("XYZDiffuseTex1").
const SVertexDeclaration& MeshDeclaration();

} // namespace kvrcore
