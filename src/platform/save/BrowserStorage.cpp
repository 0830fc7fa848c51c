#include "platform/save/BrowserStorage.h"

#include <emscripten.h>

namespace platform {
namespace {

// The copying itself is the start-up script's (web/pre.js), which owns the mount.
EM_JS(void, PersistSaveFolder, (), { Module.rexSave.persist(); });

}  // namespace

void BrowserStorage::Persist() { PersistSaveFolder(); }

}  // namespace platform
