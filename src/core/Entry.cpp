#include "core/Entry.h"

#include "core/VellGameManager.h"

void Entry::Awake() { Init(); }

void Entry::Init() { VellGameManager::Instance().Init(); }
