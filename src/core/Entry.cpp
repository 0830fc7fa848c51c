/*
 * Starts the game manager first, then opens the boot screen on the middle layer.
 */
#include "core/Entry.h"

#include "core/VellGameManager.h"
#include "ui/GlobalCanvas.h"

void Entry::Awake() {
    Init();
    Show();
}

void Entry::Init() { VellGameManager::Instance().Init(); }

void Entry::Show() { GlobalCanvas::Instance().OpenUI("BootUI", UILayer::Middle); }
