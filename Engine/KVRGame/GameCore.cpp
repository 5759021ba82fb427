/*
 * Builds the subsystems the core owns and takes them down in a fixed order; attached ones are left
 * to their owners.
 */
#include "KVRGame/GameCore.h"

#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/Core.h"
#include "KVRGame/ScriptFunctions.h"
#include "KVRGame/TextManager.h"

namespace kvrgame {

CGameCore::CGameCore()
    : m_core(std::make_unique<kvrcore::CCore>()), m_window(std::make_unique<kvrcore::CWindowSystem>()),
      m_input(std::make_unique<kvrcore::CInputSystem>()),
      m_render(std::make_unique<kvrcore::CRenderSystem>()), m_text(std::make_unique<CTextManager>()),
      m_script(std::make_unique<CScriptFunctions>()), m_fileSystem(&kvrfile::CFileSystem::Instance()) {}

CGameCore::~CGameCore() {
    // Scripts and text go while the render system still exists; render and input are released and
    // deleted before the window, and CCore goes last.
    m_script.reset();
    m_text.reset();
    if (m_render) m_render->Release();
    m_render.reset();
    if (m_input) m_input->Release();
    m_input.reset();
    m_window.reset();
    m_core.reset();
}

} // namespace kvrgame
