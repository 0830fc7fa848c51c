#include "platform/save/BrowserStorage.h"

#include <emscripten.h>

namespace platform {
namespace {

// The copying itself is the start-up script's (web/pre.js), which owns the mount.
EM_JS(void, PersistSaveFolder, (), { Module.rexSave.persist(); });
EM_JS(bool, SaveHeldByThisPage, (), { return Module.rexSave.held; });

}  // namespace

void BrowserStorage::Persist() { PersistSaveFolder(); }

bool BrowserStorage::HeldByThisPage() { return SaveHeldByThisPage(); }

}  // namespace platform
